/*
 * Turns the period window's figures, read as on-screen texts, into a payment row with branch lines
 * and writes them. rows() reads every text that becomes a number first and gives nothing if any
 * fails, so the caller can refuse the save before save() runs a statement. save() inserts when the
 * figures carry no payment id and overwrites that payment otherwise, passing the branch lines only
 * for a payment by branches.
 */
#include "period/PeriodPayment.h"

#include "util/Money.h"
#include "util/NumericText.h"

namespace {

// An amount text as the statement would read it: every "," a point.
std::optional<Money> amount(const QString& text)
{
    return Money::fromText(Global::ComaAPunto(text), u'.', QChar());
}

// The same, first formatted with two decimals.
std::optional<Money> formatted(const QString& text)
{
    const std::optional<Money> value = amount(text);
    return value ? std::optional<Money>(value->roundedTo(2)) : std::nullopt;
}

std::optional<int> whole(const QString& text)
{
    bool ok = false;
    // The text is trimmed, so " 12 " gives 12; an empty text or "12,5" gives nothing.
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

namespace PeriodPayment {

std::optional<Payment> rows(const Figures& f, const QList<BranchCells>& branches)
{
    const auto mes = whole(f.mes), anio = whole(f.anio), empleados = whole(f.empleados);
    const auto calculado05 = amount(f.calculado05), aPagar05 = amount(f.aPagar05);
    const auto actaImporte = amount(f.actaImporte), remuneracion = amount(f.remuneracion);
    const auto cuotaInformada = formatted(f.cuotaInformada), cuotaAPagar = formatted(f.cuotaAPagar);
    const auto coef = amount(f.coef), pagadoRecargo = formatted(f.pagadoRecargo);
    // The 2 % is written only for a payment by branches; otherwise 0.
    const auto calculado2 = f.usaSucurs ? amount(f.calculado2) : std::optional<Money>(Money());
    const auto aPagar2 = f.usaSucurs ? amount(f.aPagar2) : std::optional<Money>(Money());
    // One unreadable text refuses the whole payment.
    if (!mes || !anio || !empleados || !calculado05 || !aPagar05 || !actaImporte || !remuneracion || !cuotaInformada ||
        !cuotaAPagar || !coef || !pagadoRecargo || !calculado2 || !aPagar2)
        return std::nullopt;

    Payment p;
    PaymentRow& r = p.row;
    r.id = f.idLiquid;
    r.idmatriz = f.company;
    r.mes = *mes;
    r.anio = *anio;
    r.totalempleados = *empleados;
    r.porcentaje = f.porcentaje;
    r.importeapagar05 = *calculado05;
    r.importepagado05 = *aPagar05;
    r.acta_nro = f.actaNro;
    r.acta_cuota = f.actaCuota;
    r.importeacta = *actaImporte;
    // The fields below that are not taken from f get the same fixed values on every save.
    r.otros_conceptos = QStringLiteral("0");
    r.otros_importeapagar = *cuotaInformada;
    r.porcentaje2 = f.porcentaje2;
    r.total_remuneracion = *remuneracion;
    r.importeapagar2 = *calculado2;
    r.importepagado2 = *aPagar2;
    r.orig_rect = f.rectificativa;
    r.otros_conceptos_credito = QStringLiteral("0");
    r.otros_importeapagar_credito = *cuotaAPagar;
    r.sac_remuneracion = 1;
    r.extraord = false;
    r.coef = coef->toDouble();
    r.pagadocoef = pagadoRecargo->toDouble();

    // Without branches the grid's cells are ignored; with them, one unreadable cell refuses the
    // whole payment.
    if (f.usaSucurs) {
        for (const BranchCells& b : branches) {
            const auto e = whole(b.empleados);
            const auto rem = amount(b.remuneracion), cuota = amount(b.cuotaSindical), pagar05 = amount(b.aPagar05);
            const auto calc2 = amount(b.calculado2), pagar2 = amount(b.aPagar2);
            if (!e || !rem || !cuota || !pagar05 || !calc2 || !pagar2)
                return std::nullopt;
            PaymentLine l;
            l.idsuc = b.idSuc;
            l.totalempleados = *e;
            l.totalremuneraciones = *rem;
            l.importeapagar05 = *cuota; // this layout keeps the branch's union dues here
            l.importepagado05 = *pagar05;
            l.importeapagar2 = *calc2;
            l.importepagado2 = *pagar2;
            p.lines << l;
        }
    }
    return p;
}

int save(const Figures& f, const Payment& payment)
{
    // Only a payment by branches touches its lines.
    const std::optional<QList<PaymentLine>> lines =
        f.usaSucurs ? std::optional<QList<PaymentLine>>(payment.lines) : std::nullopt;
    if (f.idLiquid == 0) {
        // A copy, since payment is const and insert writes into the row it gets.
        PaymentRow row = payment.row; // insert writes its new id and number into it
        return Payments::insert(row, lines);
    }
    Payments::overwrite(payment.row, lines); // rows() gave it the id f.idLiquid
    return f.idLiquid;
}

} // namespace PeriodPayment
