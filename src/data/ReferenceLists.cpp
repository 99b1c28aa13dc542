/*
 * Reads the reference tables through Database::query and copies each result into plain value
 * lists; addLocality is the only function here that writes. Each list comes back in the order its
 * SQL names.
 */
#include "data/ReferenceLists.h"

#include "data/Database.h"

#include <QSqlQuery>

namespace ReferenceLists {

// The select puts descripcion first, so column 1 fills codigo and column 0 fills descripcion.
QList<Category> categoriesByDescription()
{
    QList<Category> out;
    QSqlQuery q = Database::query(QStringLiteral("select descripcion, codigo from rubros order by descripcion"));
    while (q.next())
        out << Category{q.value(1).toString(), q.value(0).toString()};
    return out;
}

QList<Category> categoriesForList(bool byCode)
{
    QList<Category> out;
    // select * is read by column name, so the column order of rubros does not matter.
    QSqlQuery q = Database::query(byCode ? QStringLiteral("select * from rubros ORDER BY CODIGO")
                                         : QStringLiteral("select * from rubros ORDER BY DESCRIPCION"));
    while (q.next())
        out << Category{q.value(QStringLiteral("codigo")).toString(), q.value(QStringLiteral("descripcion")).toString()};
    return out;
}

QList<Locality> localitiesFor(const QString& digits)
{
    QList<Locality> out;
    // Empty digits return an empty list without running any query.
    if (digits.isEmpty())
        return out;
    QSqlQuery q = Database::query(
        QStringLiteral("select localidad, idprovincia from localidades indexed by Codigo where codigo = ? order by codigo"),
        {digits});
    while (q.next())
        out << Locality{q.value(0).toString(), q.value(1).toInt()};
    return out;
}

QString provinceName(int idProvincia)
{
    QSqlQuery q = Database::query(QStringLiteral("select provincia from provincias where idprovincia = ?"), {idProvincia});
    // A province id with no row gives an empty name rather than an error.
    return q.next() ? q.value(0).toString() : QString();
}

QList<Province> provinces()
{
    QList<Province> out;
    QSqlQuery q = Database::query(QStringLiteral("select idprovincia, provincia from provincias order by idprovincia"));
    while (q.next())
        out << Province{q.value(0).toInt(), q.value(1).toString()};
    return out;
}

void addLocality(const QString& digits, const QString& name, int idProvincia)
{
    Database::exec(QStringLiteral("insert into localidades (codigo, localidad, idprovincia) values (?, ?, ?)"),
                   {digits, name, idProvincia});
}

} // namespace ReferenceLists
