/*
 * Reads the two contribution percentages from the parametros table; if the query yields no row,
 * both stay zero.
 */
#include "settlement/Parametros.h"

#include "data/Database.h"

#include <QSqlQuery>

Parametros Parametros::leer()
{
    Parametros p;
    QSqlQuery row = Database::query(QStringLiteral("select porcentaje, porcentaje2 from parametros"));
    if (row.next()) {
        p.porcentaje = row.value(QStringLiteral("porcentaje")).toDouble();
        p.porcentaje2 = row.value(QStringLiteral("porcentaje2")).toDouble();
    }
    return p;
}
