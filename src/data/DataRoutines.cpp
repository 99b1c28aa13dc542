/*
 * Upgrades an older file in place by giving its payments table the COEF and PAGADOCOEF columns.
 */
#include "data/DataRoutines.h"

#include "data/Database.h"
#include "data/ResultTable.h"

#include <QSqlQuery>

namespace Global {

void ActualizarEstructura()
{
    QString table;
    {
        // Table definitions in the order they were made.
        QSqlQuery tables = Database::query(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"));
        while (tables.next()) {
            // The table name is matched case-insensitively and kept as the file spells it.
            if (tables.value(0).toString().toUpper() == QStringLiteral("LIQUIDACIONES")) {
                table = tables.value(0).toString();
                break;
            }
        }
    }
    // A file without the payments table is left untouched.
    if (table.isEmpty())
        return;
    {
        QSqlQuery columns = Database::query(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"),
                                            {table});
        while (columns.next()) {
            const QString name = columns.value(0).toString().toUpper();
            // If either column is already present the upgrade stops, so a table holding only one
            // of them gets neither.
            if (name == QStringLiteral("COEF") || name == QStringLiteral("PAGADOCOEF"))
                return;
        }
    }
    // The name comes from the file itself; quoted as an identifier.
    const QString quoted = u'"' + QString(table).replace(u'"', QStringLiteral("\"\"")) + u'"';
    // Both columns are added in one transaction, so if the second fails, the first is rolled back
    // too.
    Transaction transaction;
    Database::exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN COEF DOUBLE").arg(quoted));
    Database::exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN PAGADOCOEF DOUBLE").arg(quoted));
    transaction.commit();
}

} // namespace Global
