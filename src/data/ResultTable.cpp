/*
 * Copies a query result into plain lists: column names first, then rows from the current one on. A
 * result not yet on a row is first advanced; an empty result gives no rows.
 */
#include "data/ResultTable.h"

#include <QSqlQuery>
#include <QSqlRecord>

ResultTable ResultTable::read(QSqlQuery& result)
{
    ResultTable table;
    const QSqlRecord record = result.record();
    for (int i = 0; i < record.count(); ++i)
        table.columns << record.fieldName(i);
    bool more = result.isValid() || result.next();
    while (more) {
        QVariantList row;
        row.reserve(table.columns.size());
        for (int i = 0; i < record.count(); ++i)
            row << result.value(i);
        table.rows << row;
        more = result.next();
    }
    return table;
}
