/*
 * Reads one company's empresas row by id into a CompanyRow and joins its address columns into the
 * slip's one-line address.
 */
#include "print/CompanyRow.h"

#include "data/Database.h"

#include <QSqlQuery>

CompanyRow CompanyRow::load(int id)
{
    CompanyRow row;
    QSqlQuery q = Database::query(QStringLiteral("select * from empresas where id = ?"), {id});
    // An id with no row gives a row with empty texts and fisica false. Only the first matching row
    // is read.
    if (!q.next())
        return row;
    auto text = [&](const char* column) { return q.value(QString::fromLatin1(column)).toString(); };
    row.cuit = text("cuit");
    row.razonsocial = text("razonsocial");
    // Any non-zero value counts as a natural person.
    row.fisica = q.value(QStringLiteral("fisica")).toInt() != 0;
    row.calle = text("calle");
    row.numero = text("numero");
    row.dpto = text("dpto");
    row.piso = text("piso");
    row.oficina = text("oficina");
    row.codpost = text("codpost");
    row.localidad = text("localidad");
    row.codprov = text("codprov");
    return row;
}

QString CompanyRow::address() const
{
    // The captions "DPTO.", "PISO", "OFICINA", the parentheses and the comma are always included,
    // even when their columns are empty.
    return calle + u' ' + numero + QStringLiteral(" DPTO. ") + dpto + QStringLiteral(" PISO ") + piso +
           QStringLiteral(" OFICINA ") + oficina + QStringLiteral(" (") + codpost + QStringLiteral(") ") + localidad +
           QStringLiteral(", ") + codprov;
}
