/*
 * Reads and writes the two contribution percentages held in the parametros table, using the shared
 * Database helpers.
 */
#include "data/Parameters.h"

#include "data/Database.h"

#include <QSqlQuery>

namespace Parameters {

Parametros read()
{
    Parametros p;
    QSqlQuery row = Database::query(QStringLiteral("select * from parametros"));
    // Columns are read by name, and only the first row counts.
    if (row.next()) {
        p.porcentaje = row.value(QStringLiteral("porcentaje")).toDouble();
        p.porcentaje2 = row.value(QStringLiteral("porcentaje2")).toDouble();
    }
    return p;
}

void write(const Parametros& percentages)
{
    // With no where clause, every row of parametros is set.
    Database::exec(QStringLiteral("update parametros set porcentaje = ?, porcentaje2 = ?"),
                   {percentages.porcentaje, percentages.porcentaje2});
}

} // namespace Parameters
