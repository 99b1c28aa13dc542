/*
 * Runs the statements on the sucursales table through Database::query and Database::exec, each one
 * limited to a company through idmatriz or to one branch through its id. Yes/no values are read as
 * nonzero and written as -1 or 0. The three counting checks share countOf. Any DbError raised by
 * Database passes straight to the caller.
 */
#include "data/Branches.h"

#include "data/Database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

namespace {

// Reads the first column of the first row as an int; a statement that yields no row gives 0.
int countOf(const QString& sql, const QVariantList& values)
{
    QSqlQuery q = Database::query(sql, values);
    return q.next() ? q.value(0).toInt() : 0;
}

} // namespace

namespace Branches {

ResultTable listFor(int company)
{
    // The case expression gives active rows -1 and inactive rows 0, so an active code 5 sorts
    // before an inactive code 2, and each group then runs by suc.
    QSqlQuery result = Database::query(QStringLiteral("select suc as CODIGO, DOMICILIO,  CODPOST, LOCALIDAD, "
                                                      "ACTIVA, ID, IDMATRIZ FROM Sucursales where idmatriz = ? "
                                                      "order by (case when activa <> 0 then -1 else 0 end), suc"),
                                       {company});
    return ResultTable::read(result);
}

bool hasActive(int company)
{
    QSqlQuery q = Database::query(
        QStringLiteral("select exists (select 1 from sucursales where idmatriz = ? and activa <> 0)"), {company});
    return q.next() && q.value(0).toInt() != 0;
}

QList<Branch> activeFor(int company)
{
    QList<Branch> out;
    QSqlQuery rows = Database::query(
        QStringLiteral("select id, suc, DOMICILIO, Localidad, codpost, 0 from sucursales where idmatriz = ? "
                       "and activa <> 0 order by suc"),
        {company});
    // The select lists Localidad before codpost, so value(4) fills codpost and value(3) fills
    // localidad in the Branch's field order.
    while (rows.next())
        out.append({rows.value(0).toInt(), company, rows.value(1).toInt(), rows.value(2).toString(),
                    rows.value(4).toString(), rows.value(3).toString(), true});
    return out;
}

int countFor(int company)
{
    return countOf(QStringLiteral("select count(*) from sucursales where idmatriz = ?"), {company});
}

bool codeTaken(int company, qint32 suc)
{
    // Counts every row of the company with that code, so any match makes the result true, the row
    // of the branch being edited included.
    return countOf(QStringLiteral("select count(*) from sucursales where suc = ? and idmatriz = ?"), {suc, company}) != 0;
}

int add(const Branch& branch)
{
    // The new row is always stored active (-1), whatever branch.activa holds.
    QSqlQuery q = Database::query(QStringLiteral("insert into sucursales (suc, domicilio,codpost,idmatriz, activa, localidad) "
                                                 "values (?, ?, ?, ?, -1, ?)"),
                                  {branch.suc, branch.domicilio, branch.codpost, branch.idmatriz, branch.localidad});
    return q.lastInsertId().toInt();
}

void modify(const Branch& branch)
{
    Database::exec(QStringLiteral("update sucursales set suc = ?, domicilio = ?, codpost = ? , localidad = ? where id = ?"),
                   {branch.suc, branch.domicilio, branch.codpost, branch.localidad, branch.id});
}

void setActive(int id, bool active)
{
    Database::exec(QStringLiteral("update sucursales set activa = ? where id = ?"), {active ? -1 : 0, id});
}

bool isInUse(int id)
{
    // Counts the settlement branch lines in liquidaciones_suc that point at the id.
    return countOf(QStringLiteral("select count(*) from liquidaciones_suc where idsucursal = ?"), {id}) != 0;
}

void remove(int id)
{
    Database::exec(QStringLiteral("delete from sucursales where id = ?"), {id});
}

QHash<int, QString> postalCodes(const QList<int>& ids)
{
    QHash<int, QString> out;
    // An empty list returns at once, without running a statement.
    if (ids.isEmpty())
        return out;
    // The ids travel as one JSON array, so one statement serves any number of them.
    QJsonArray array;
    for (int id : ids)
        array.append(id);
    // json_each turns the text array, e.g. "[3,7]", into one row per element, and the value column
    // of those rows feeds the in list.
    QSqlQuery q = Database::query(
        QStringLiteral("select id, codpost from sucursales where id in (select value from json_each(?))"),
        {QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact))});
    while (q.next())
        out.insert(q.value(0).toInt(), q.value(1).toString());
    return out;
}

} // namespace Branches
