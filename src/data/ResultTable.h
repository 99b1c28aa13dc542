#pragma once
#include <QList>
#include <QStringList>
#include <QVariant>

class QSqlQuery;

// A query result held as plain data: the column names as the engine gives
// them and the rows in order (null values stay null).
struct ResultTable {
    QStringList columns;
    QList<QVariantList> rows;

    // Reads the rest of the result, the row it stands on included.
    static ResultTable read(QSqlQuery& result);
};
