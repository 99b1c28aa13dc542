/*
 * Maps one empresas row to CompanyRow and back, and supplies the shorter entries that the company
 * lists use. values() fixes the column order that insert and update share, while load reads
 * columns by name, so the two only have to agree on column names. A start date is stored as ISO
 * text or null, and yes/no columns as -1 or 0. remove deletes the company's branches and then the
 * company inside one Transaction.
 */
#include "data/Companies.h"

#include "data/Database.h"

#include <QDateTime>
#include <QSqlQuery>

namespace {

// Columns in the order of the insert and update statements.
QVariantList values(const CompanyRow& r)
{
    // An invalid start date becomes a null value rather than empty text; each bool becomes -1 for
    // yes and 0 for no.
    return {r.cuit, r.razonsocial, r.fantasia, r.calle, r.numero, r.piso, r.dpto, r.oficina, r.telefonos,
            r.codpost, r.localidad, r.codprov, r.email,
            r.fechainicio.isValid() ? QVariant(r.fechainicio.toString(Qt::ISODate)) : QVariant(),
            r.sucursales ? -1 : 0, r.fisica ? -1 : 0, r.codrubro};
}

// A stored start date, with or without a time; invalid when null or unreadable.
QDate startDate(const QString& stored)
{
    // Tries a plain date first, then a date with a time, keeping only its date part; when both
    // fail, the result stays invalid.
    const QDate date = QDate::fromString(stored, Qt::ISODate);
    return date.isValid() ? date : QDateTime::fromString(stored, Qt::ISODate).date();
}

} // namespace

QString CompanyRow::address() const
{
    // The fixed labels are always written, so calle "Calle" and numero "10" with every other
    // column empty give "Calle 10 DPTO.  PISO  OFICINA  () , ".
    return calle + u' ' + numero + QStringLiteral(" DPTO. ") + dpto + QStringLiteral(" PISO ") + piso +
           QStringLiteral(" OFICINA ") + oficina + QStringLiteral(" (") + codpost + QStringLiteral(") ") + localidad +
           QStringLiteral(", ") + codprov;
}

namespace Companies {

std::optional<CompanyRow> load(int id)
{
    QSqlQuery q = Database::query(QStringLiteral("select * from empresas where id = ?"), {id});
    if (!q.next())
        return std::nullopt;
    // Reads each column by name as text, so the column order of select * does not matter.
    auto text = [&](const char* column) { return q.value(QString::fromLatin1(column)).toString(); };
    CompanyRow row;
    row.id = q.value(QStringLiteral("id")).toInt();
    row.cuit = text("cuit");
    row.razonsocial = text("razonsocial");
    row.fantasia = text("fantasia");
    row.calle = text("calle");
    row.numero = text("numero");
    row.piso = text("piso");
    row.dpto = text("dpto");
    row.oficina = text("oficina");
    row.telefonos = text("telefonos");
    row.codpost = text("codpost");
    row.localidad = text("localidad");
    row.codprov = text("codprov");
    row.email = text("email");
    row.fechainicio = startDate(text("fechainicio"));
    // Any nonzero value, -1 included, reads as yes.
    row.sucursales = q.value(QStringLiteral("sucursales")).toInt() != 0;
    row.fisica = q.value(QStringLiteral("fisica")).toInt() != 0;
    row.codrubro = text("codrubro");
    return row;
}

int insert(const CompanyRow& row)
{
    QSqlQuery q = Database::query(
        QStringLiteral("insert into empresas (cuit, razonsocial, fantasia, calle, numero, piso, dpto, oficina, telefonos, "
                       "codpost, localidad, codprov, email, fechainicio, sucursales, fisica, codrubro) "
                       "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        values(row));
    // The id the engine assigned to the inserted row.
    return q.lastInsertId().toInt();
}

void update(const CompanyRow& row)
{
    QVariantList withId = values(row);
    // The id goes last, so it fills the where placeholder after the seventeen column values.
    withId << row.id;
    Database::exec(QStringLiteral("update empresas set cuit = ?, razonsocial = ?, fantasia = ?, calle = ?, numero = ?, "
                                  "piso = ?, dpto = ?, oficina = ?, telefonos = ?, codpost = ?, localidad = ?, "
                                  "codprov = ?, email = ?, fechainicio = ?, sucursales = ?, fisica = ?, codrubro = ? "
                                  "where id = ?"),
                   withId);
}

void remove(int id)
{
    Transaction transaction;
    // The branch rows are deleted first; if either delete throws, the Transaction's destructor
    // rolls back both.
    Database::exec(QStringLiteral("delete from sucursales where idmatriz = ?"), {id});
    Database::exec(QStringLiteral("delete from empresas where id = ?"), {id});
    transaction.commit();
}

QList<CompanyEntry> list()
{
    QList<CompanyEntry> out;
    QSqlQuery q = Database::query(QStringLiteral("select id, cuit, razonsocial from empresas order by razonsocial"));
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

int count()
{
    QSqlQuery q = Database::query(QStringLiteral("select count(*) from empresas"));
    return q.next() ? q.value(0).toInt() : 0;
}

std::optional<CompanyEntry> first()
{
    // Without an order by, the engine decides which row comes first; cuit is left empty.
    QSqlQuery q = Database::query(QStringLiteral("select id, razonsocial from empresas"));
    if (!q.next())
        return std::nullopt;
    return CompanyEntry{q.value(0).toInt(), QString(), q.value(1).toString()};
}

std::optional<CompanyEntry> nameAndCuit(int id)
{
    QSqlQuery q = Database::query(QStringLiteral("select razonsocial, cuit from empresas where id = ?"), {id});
    if (!q.next())
        return std::nullopt;
    // The select returns razonsocial first, so the indexes are swapped to fill the entry's cuit
    // and razonsocial.
    return CompanyEntry{id, q.value(1).toString(), q.value(0).toString()};
}

int cuitWidth()
{
    // 0 when the column declares no width.
    return Database::declaredWidth(QStringLiteral("empresas"), QStringLiteral("cuit"));
}

} // namespace Companies
