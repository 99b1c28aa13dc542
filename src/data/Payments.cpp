/*
 * Maps the liquidaciones table and its per-branch lines onto PaymentRow, PaymentLine and
 * PaymentEntry values through the Database helpers. A payment is either a period payment (extraord
 * 0, with month, year and percentages) or an acts payment (extraord -1, whose period columns are
 * written as 0). insert, overwrite and remove each run inside a Transaction, so the main row and
 * its lines in liquidaciones_suc change together. Lines are read back from liquidsuctot. Amounts
 * are bound as doubles and read back through Money::fromVariant, and nullable columns are kept as
 * std::optional.
 */
#include "data/Payments.h"

#include "data/Database.h"

#include <QSqlQuery>

namespace {

// Amounts are bound as numbers; they read back to the same four decimals.
QVariant amount(Money m)
{
    return m.toDouble();
}

QVariant amount(const std::optional<Money>& m)
{
    // An empty optional binds a null QVariant, so the column stores NULL, and row() reads it back
    // as nullopt.
    return m ? QVariant(m->toDouble()) : QVariant();
}

QVariant number(const std::optional<double>& d)
{
    return d ? QVariant(*d) : QVariant();
}

std::optional<Money> optionalAmount(const QVariant& v)
{
    // A NULL column gives nullopt instead of a zero Money.
    if (v.isNull())
        return std::nullopt;
    return Money::fromVariant(v);
}

std::optional<double> optionalNumber(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toDouble();
}

// The idColumn parameter lets the grouped query in listDeletable supply its IDMax alias as the id.
PaymentEntry entryOf(const QSqlQuery& q, const QString& idColumn)
{
    PaymentEntry e;
    e.id = q.value(idColumn).toInt();
    e.mes = q.value(QStringLiteral("mes")).toInt();
    e.anio = q.value(QStringLiteral("anio")).toInt();
    e.rectificativa = q.value(QStringLiteral("Rectificativa")).toInt();
    return e;
}

// Expects an executed query with id, mes, anio, Rectificativa, extraord and numerador columns, and
// walks it from before its first row.
QList<PaymentEntry> entries(QSqlQuery q)
{
    QList<PaymentEntry> out;
    while (q.next()) {
        PaymentEntry e = entryOf(q, QStringLiteral("id"));
        // Any nonzero extraord, such as -1, marks an acts payment.
        e.extraord = q.value(QStringLiteral("extraord")).toInt() != 0;
        e.numerador = q.value(QStringLiteral("numerador")).toInt();
        out << e;
    }
    return out;
}

int insertPeriod(const PaymentRow& r, int numerador)
{
    // Period payment: tipoboleta and SAC_REMUNERACION are always written as 1, which is why insert
    // sets sac_remuneracion to 1 on the caller's row. extraord is not in the column list.
    return Database::query(
               QStringLiteral("insert into liquidaciones (idmatriz, mes, anio, tipoboleta, totalempleados, porcentaje, "
                              "importeapagar05, importepagado05, acta_nro, acta_cuota, importeacta, otros_conceptos, "
                              "otros_importeapagar, porcentaje2, total_remuneracion, importeapagar2, importepagado2, orig_rect, "
                              "otros_conceptos_credito, OTROS_IMPORTEAPAGAR_CREDITO, numerador, SAC_REMUNERACION, Coef, PagadoCoef) "
                              "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {r.idmatriz, r.mes, r.anio, 1, r.totalempleados, r.porcentaje, amount(r.importeapagar05),
                amount(r.importepagado05), r.acta_nro, r.acta_cuota, amount(r.importeacta), r.otros_conceptos,
                amount(r.otros_importeapagar), r.porcentaje2, amount(r.total_remuneracion), amount(r.importeapagar2),
                amount(r.importepagado2), r.orig_rect, r.otros_conceptos_credito, amount(r.otros_importeapagar_credito),
                numerador, 1, number(r.coef), number(r.pagadocoef)})
        .lastInsertId()
        .toInt();
}

// The period columns of an acts payment are written as 0.
int insertActs(const PaymentRow& r, int numerador)
{
    // Acts payment: month, year and every period figure are 0, extraord is -1 (the value the list
    // queries filter on), and SAC_REMUNERACION is not written.
    return Database::query(
               QStringLiteral("insert into liquidaciones (idmatriz, mes, anio, tipoboleta, totalempleados, porcentaje, "
                              "importeapagar05, importepagado05, acta_nro, acta_cuota, importeacta, otros_conceptos, "
                              "otros_importeapagar, porcentaje2, total_remuneracion, importeapagar2, importepagado2, orig_rect, "
                              "otros_conceptos_credito, OTROS_IMPORTEAPAGAR_CREDITO, numerador, extraord, coef, pagadocoef) "
                              "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {r.idmatriz, 0, 0, 1, 0, 0, 0, 0, r.acta_nro, r.acta_cuota, amount(r.importeacta), r.otros_conceptos,
                amount(r.otros_importeapagar), 0, 0, 0, 0, 0, r.otros_conceptos_credito,
                amount(r.otros_importeapagar_credito), numerador, -1, number(r.coef), number(r.pagadocoef)})
        .lastInsertId()
        .toInt();
}

void insertLines(int payment, const QList<PaymentLine>& lines)
{
    // An empty list returns before any statement is prepared.
    if (lines.isEmpty())
        return;
    // Prepared once and then run once per line; each line is tied to payment through
    // idliquidacion.
    Statement insert(QStringLiteral("insert into liquidaciones_suc (idliquidacion, idsucursal, totalempleados, "
                                    "totalremuneraciones, importeapagar05, importepagado05, importeapagar2, "
                                    "importepagado2) values(?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const PaymentLine& l : lines)
        insert.exec({payment, l.idsuc, l.totalempleados, amount(l.totalremuneraciones), amount(l.importeapagar05),
                     amount(l.importepagado05), amount(l.importeapagar2), amount(l.importepagado2)});
}

void replaceLines(int payment, const QList<PaymentLine>& lines)
{
    // Every existing line is deleted first, so an empty list leaves the payment with no lines.
    Database::exec(QStringLiteral("delete from liquidaciones_suc where idliquidacion = ?"), {payment});
    insertLines(payment, lines);
}

} // namespace

namespace Payments {

int countFor(int company)
{
    QSqlQuery q = Database::query(QStringLiteral("select count(id) from liquidaciones where idmatriz = ?"), {company});
    return q.next() ? q.value(0).toInt() : 0;
}

QList<PaymentEntry> listAll(int company)
{
    // "extraord desc" with yes as -1 puts the period payments first.
    return entries(Database::query(
        QStringLiteral("select id, mes, anio, orig_rect as Rectificativa, extraord, numerador from liquidaciones "
                       "where idmatriz = ? order by extraord desc, anio, mes, orig_rect, numerador"),
        {company}));
}

QList<PaymentEntry> listDeletable(int company)
{
    QList<PaymentEntry> out;
    // Gives one entry per month of period payments, carrying that month's largest id and largest
    // orig_rect, each maximum taken separately over the month's rows. The acts payments follow,
    // one entry each.
    QSqlQuery q = Database::query(
        QStringLiteral("select mes, anio, max(id) as IDMax, max(orig_rect) as Rectificativa from liquidaciones "
                       "where idmatriz = ? and extraord = 0 group by mes, anio order by anio, mes"),
        {company});
    // These entries keep numerador 0 and extraord false, because entryOf sets neither.
    while (q.next())
        out << entryOf(q, QStringLiteral("IDMax"));
    out << entries(Database::query(
        QStringLiteral("select id, mes, anio, orig_rect as Rectificativa, extraord, numerador from liquidaciones "
                       "where idmatriz = ? and extraord = -1 order by extraord desc, anio, mes, orig_rect, numerador"),
        {company}));
    return out;
}

bool isActs(int id)
{
    QSqlQuery q = Database::query(QStringLiteral("select extraord from liquidaciones where id = ?"), {id});
    // An id that does not exist gives false, the same answer as for a period payment.
    return q.next() && q.value(0).toInt() != 0;
}

QList<PeriodEntry> periodEntries(int company, int mes, int anio)
{
    QList<PeriodEntry> out;
    // Returns only the period payments (extraord 0) of that month and year, lowest id first, with
    // each id paired with its orig_rect.
    QSqlQuery q = Database::query(QStringLiteral("select id, orig_rect from liquidaciones where idmatriz = ? and mes = ? "
                                                 "and anio = ? and extraord = 0 order by id"),
                                  {company, mes, anio});
    while (q.next())
        out << PeriodEntry{q.value(0).toInt(), q.value(1).toInt()};
    return out;
}

std::optional<PeriodEntry> periodEntry(int id)
{
    QSqlQuery q = Database::query(QStringLiteral("select id, orig_rect from liquidaciones where id = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return PeriodEntry{q.value(0).toInt(), q.value(1).toInt()};
}

int lineCount(int id)
{
    // Counts rows in liquidaciones_suc, the table that insertLines writes, not liquidsuctot, which
    // lines() reads.
    QSqlQuery q = Database::query(QStringLiteral("select count(id) from liquidaciones_suc where idliquidacion = ?"), {id});
    return q.next() ? q.value(0).toInt() : 0;
}

std::optional<PaymentRow> row(int id)
{
    QSqlQuery q = Database::query(QStringLiteral("select * from liquidaciones where id = ?"), {id});
    if (!q.next())
        return std::nullopt;
    // Columns are looked up by name, so the column order that select * returns does not matter.
    auto value = [&](const char* column) { return q.value(QString::fromLatin1(column)); };
    auto money = [&](const char* column) { return Money::fromVariant(value(column)); };
    PaymentRow r;
    r.id = value("id").toInt();
    r.idmatriz = value("idmatriz").toInt();
    r.mes = value("mes").toInt();
    r.anio = value("anio").toInt();
    r.totalempleados = value("totalempleados").toInt();
    r.porcentaje = value("porcentaje").toDouble();
    // Required amounts go straight through Money::fromVariant, while importeacta and
    // otros_importeapagar use optionalAmount so that a NULL stays distinct from zero.
    r.importeapagar05 = money("importeapagar05");
    r.importepagado05 = money("importepagado05");
    r.acta_nro = value("acta_nro").toString();
    r.acta_cuota = value("acta_cuota").toString();
    r.importeacta = optionalAmount(value("importeacta"));
    r.otros_conceptos = value("otros_conceptos").toString();
    r.otros_importeapagar = optionalAmount(value("otros_importeapagar"));
    r.porcentaje2 = value("porcentaje2").toDouble();
    r.total_remuneracion = money("total_remuneracion");
    r.importeapagar2 = money("importeapagar2");
    r.importepagado2 = money("importepagado2");
    r.orig_rect = value("orig_rect").toInt();
    r.otros_conceptos_credito = value("otros_conceptos_credito").toString();
    r.otros_importeapagar_credito = money("otros_importeapagar_credito");
    r.numerador = value("numerador").toInt();
    // insertPeriod writes 1 here; insertActs does not write this column.
    r.sac_remuneracion = value("sac_remuneracion").toInt();
    r.extraord = value("extraord").toInt() != 0;
    r.coef = optionalNumber(value("coef"));
    r.pagadocoef = optionalNumber(value("pagadocoef"));
    return r;
}

QList<PaymentLine> lines(int id)
{
    QList<PaymentLine> out;
    // Lines are read from liquidsuctot, keyed by idliquid, which also supplies the branch name,
    // address and town that liquidaciones_suc is not given on insert.
    QSqlQuery q = Database::query(QStringLiteral("select * from liquidsuctot where idliquid = ?"), {id});
    while (q.next()) {
        auto value = [&](const char* column) { return q.value(QString::fromLatin1(column)); };
        auto money = [&](const char* column) { return Money::fromVariant(value(column)); };
        PaymentLine l;
        l.idsuc = value("idsuc").toInt();
        l.suc = value("suc").toString();
        l.domicilio = value("domicilio").toString();
        l.localidad = value("localidad").toString();
        l.totalempleados = value("totalempleados").toInt();
        l.totalremuneraciones = money("totalremuneraciones");
        l.importeapagar05 = money("importeapagar05");
        l.importepagado05 = money("importepagado05");
        l.importeapagar2 = money("importeapagar2");
        l.importepagado2 = money("importepagado2");
        out << l;
    }
    return out;
}

std::optional<Payment> load(int id)
{
    std::optional<PaymentRow> r = row(id);
    if (!r)
        return std::nullopt;
    // A payment whose row exists but has no lines loads with an empty list.
    return Payment{*r, lines(id)};
}

int nextNumerador(int company)
{
    QSqlQuery q = Database::query(QStringLiteral("select max(numerador) from liquidaciones where idmatriz = ?"), {company});
    // max over no rows is NULL, so a company's first payment gets 1; otherwise the result is one
    // past the highest, so 3 and 7 give 8. Numbers count per company.
    return q.next() && !q.value(0).isNull() ? q.value(0).toInt() + 1 : 1;
}

int insert(PaymentRow& r, const std::optional<QList<PaymentLine>>& lines)
{
    Transaction transaction;
    // Taken inside the transaction, so the number and the row go together.
    const int numerador = nextNumerador(r.idmatriz);
    const int id = r.extraord ? insertActs(r, numerador) : insertPeriod(r, numerador);
    // nullopt inserts no lines, and an engaged empty list inserts none either.
    if (lines)
        insertLines(id, *lines);
    // commit is reached only when every statement above has returned; an exception thrown earlier
    // skips it.
    transaction.commit();
    // The caller's row is updated only after commit, so a failed insert leaves r as it was.
    r.id = id;
    r.numerador = numerador;
    if (!r.extraord)
        r.sac_remuneracion = 1;
    return id;
}

void overwrite(const PaymentRow& r, const std::optional<QList<PaymentLine>>& lines)
{
    Transaction transaction;
    // An update of a deleted row would change nothing and report no error.
    QSqlQuery exists = Database::query(QStringLiteral("select count(id) from liquidaciones where id = ?"), {r.id});
    // Throws error 3021 with the id in its message, before any update runs and without a commit.
    if (!exists.next() || exists.value(0).toInt() == 0)
        throw DbError(3021, QStringLiteral("La liquidación %1 ya no existe.").arg(r.id));
    // An acts payment's period columns are written as 0, as on insert.
    if (r.extraord)
        Database::exec(
            QStringLiteral("update liquidaciones set tipoboleta = 1, totalempleados = ?, porcentaje = ?, "
                           "importeapagar05 = ?, importepagado05 = ?, acta_nro = ?, acta_cuota = ?, importeacta = ?, "
                           "otros_conceptos = ?, otros_importeapagar = ?, porcentaje2 = ?, total_remuneracion = ?, "
                           "importeapagar2 = ?, pagadocoef = ?, coef = ?, importepagado2 = ?, "
                           "otros_conceptos_credito = ?, otros_importeapagar_credito = ? where id = ?"),
            {0, 0, 0, 0, r.acta_nro, r.acta_cuota, amount(r.importeacta), r.otros_conceptos,
             amount(r.otros_importeapagar), 0, 0, 0, number(r.pagadocoef), number(r.coef), 0,
             r.otros_conceptos_credito, amount(r.otros_importeapagar_credito), r.id});
    else
        Database::exec(
            QStringLiteral("update liquidaciones set tipoboleta = 1, totalempleados = ?, porcentaje = ?, "
                           "importeapagar05 = ?, importepagado05 = ?, acta_nro = ?, acta_cuota = ?, importeacta = ?, "
                           "otros_conceptos = ?, otros_importeapagar = ?, porcentaje2 = ?, total_remuneracion = ?, "
                           "coef = ?, pagadocoef = ?, importeapagar2 = ?, importepagado2 = ?, "
                           "otros_conceptos_credito = ?, otros_importeapagar_credito = ? where id = ?"),
            {r.totalempleados, r.porcentaje, amount(r.importeapagar05), amount(r.importepagado05), r.acta_nro,
             r.acta_cuota, amount(r.importeacta), r.otros_conceptos, amount(r.otros_importeapagar), r.porcentaje2,
             amount(r.total_remuneracion), number(r.coef), number(r.pagadocoef), amount(r.importeapagar2),
             amount(r.importepagado2), r.otros_conceptos_credito, amount(r.otros_importeapagar_credito), r.id});
    // nullopt keeps the stored lines, while an engaged list, even an empty one, replaces all of
    // them.
    if (lines)
        replaceLines(r.id, *lines);
    transaction.commit();
}

void remove(int id)
{
    Transaction transaction;
    // Lines are deleted before the payment row, so once committed no liquidaciones_suc row refers
    // to the removed payment.
    Database::exec(QStringLiteral("delete from liquidaciones_suc where idliquidacion = ?"), {id});
    Database::exec(QStringLiteral("delete from liquidaciones where id = ?"), {id});
    transaction.commit();
}

} // namespace Payments
