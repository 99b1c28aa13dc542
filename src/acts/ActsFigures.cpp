/*
 * Turns the text of an act's payment fields into exact Money figures and back, refusing text
 * shaped like a number that Money cannot hold by throwing std::overflow_error. Multiplication goes
 * through a 128-bit product and is rounded to Money's scale, half to even, before the range check;
 * surcharges build on it and are rounded to two decimals. total and deposit give no value when any
 * field they read is not a number, while rowOf reads every field and returns nothing if any
 * failed; fieldsOf goes the other way, showing amounts with two decimals.
 */
#include "acts/ActsFigures.h"

#include "util/NumericText.h"

#include <QLocale>
#include <limits>
#include <stdexcept>

namespace {

const QString TwoDecimals = QStringLiteral("0.00");

[[noreturn]] void outOfRange()
{
    throw std::overflow_error("money out of range");
}

Money checked(__int128 units)
{
    // Any result outside qint64 throws instead of wrapping.
    if (units > std::numeric_limits<qint64>::max() || units < std::numeric_limits<qint64>::min())
        outOfRange();
    return Money::fromUnits(static_cast<qint64>(units));
}

// To two decimals, half away from zero, as the fields show it.
Money twoDecimals(Money m)
{
    return m.roundedTo(2);
}

// Digits with at most one decimal separator and a leading sign: a number
// by its form, whatever its size.
bool numberShaped(const QString& text)
{
    const QString s = text.trimmed();
    const QChar separator = Global::SeparadorDecimal();
    const QString group = QLocale().groupSeparator();
    // One leading sign is allowed; the locale's group separator is accepted only before the
    // decimal separator, so with ',' as decimal and '.' as group "1.234,5" passes and "1,2.3" does
    // not.
    qsizetype i = (!s.isEmpty() && (s.at(0) == u'-' || s.at(0) == u'+')) ? 1 : 0;
    bool digit = false, fraction = false;
    for (; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c.isDigit() && c.unicode() < 128)
            digit = true;
        else if (c == separator && !fraction)
            fraction = true;
        else if (fraction || group.isEmpty() || c != group.at(0))
            return false;
    }
    // At least one digit is needed, so "-" or a separator alone is not a number.
    return digit;
}

} // namespace

namespace ActsFigures {

std::optional<Money> number(const QString& text)
{
    const std::optional<Money> m = Money::fromText(text);
    // Text that Money rejects but that has a number's form is taken to be too large; any other
    // rejected text simply gives no value.
    if (!m && numberShaped(text))
        outOfRange();
    return m;
}

Money add(Money a, Money b)
{
    return a + b;
}

Money subtract(Money a, Money b)
{
    return a - b;
}

Money times(Money amount, Money coefficient)
{
    const __int128 product = __int128(amount.units()) * coefficient.units();
    const __int128 scale = Money::Scale;
    __int128 quotient = product / scale;
    const __int128 remainder = product % scale; // same sign as the product
    // Ties round to even: with a remainder of exactly half the scale, a quotient of 3 becomes 4
    // while 2 stays 2; more than half rounds away from zero.
    const __int128 twice = (remainder < 0 ? -remainder : remainder) * 2;
    if (twice > scale || (twice == scale && quotient % 2 != 0))
        quotient += product < 0 ? -1 : 1;
    return checked(quotient);
}

Money cappedCoefficient(Money coefficient)
{
    // Coefficients above 100 are cut to 100; smaller and negative values pass unchanged.
    const Money ceiling = Money::fromInteger(100);
    return coefficient > ceiling ? ceiling : coefficient;
}

Money surchargeForAmount(Money amount, Money coefficient)
{
    return twoDecimals(times(amount, coefficient));
}

Money proposedSurcharge(Money amount, Money coefficient)
{
    // A zero coefficient gives no surcharge rather than minus the amount; otherwise amount 1000
    // with coefficient 1.05 gives 50.00.
    if (coefficient.isZero())
        return Money();
    return twoDecimals(subtract(times(amount, coefficient), amount));
}

Money keptSurcharge(Money typed, Money amount, Money coefficient)
{
    // typed > product / 100, without the division's rounding
    const Money product = times(amount, coefficient);
    // When typed exceeds this bound the proposed surcharge replaces it; otherwise the typed figure
    // is kept unchanged.
    if (__int128(typed.units()) * 100 > product.units())
        return twoDecimals(subtract(product, amount));
    return typed;
}

std::optional<Money> total(const ActsFields& f)
{
    const auto acta = number(f.aPagarActa);
    const auto otros = number(f.otrosImporte);
    const auto credito = number(f.creditoImporte);
    const auto recargo = number(f.pagadoRecargo);
    if (!acta || !otros || !credito || !recargo)
        return std::nullopt;
    // The total is act amount plus other concepts, minus the credit, plus the surcharge paid.
    return add(subtract(add(*acta, *otros), *credito), *recargo);
}

std::optional<Money> deposit(const ActsFields& f)
{
    const auto acta = number(f.aPagarActa);
    const auto recargo = number(f.pagadoRecargo);
    if (!acta || !recargo)
        return std::nullopt;
    return add(*recargo, *acta);
}

std::optional<PaymentRow> rowOf(const ActsFields& f, int company, int id)
{
    // Every figure is checked before any of them is used.
    bool valid = true;
    // Blank text reads as zero; bad or too large text marks the row invalid but returns zero, so
    // every field is still read.
    auto read = [&valid](const QString& text) -> Money {
        if (text.trimmed().isEmpty())
            return Money();
        std::optional<Money> m;
        try {
            m = number(text);
        } catch (const std::overflow_error&) {
            m.reset();
        }
        if (!m)
            valid = false;
        return m.value_or(Money());
    };
    PaymentRow r;
    r.id = id;
    r.idmatriz = company;
    r.extraord = true;
    r.acta_nro = f.nroActa;
    r.acta_cuota = f.nroCuota;
    r.importeacta = read(f.aPagarActa);
    r.otros_conceptos = f.otrosConceptos;
    r.otros_importeapagar = read(f.otrosImporte);
    r.otros_conceptos_credito = f.creditoConceptos;
    r.otros_importeapagar_credito = read(f.creditoImporte);
    // The coefficient and the surcharge paid are stored as doubles, unlike the other amounts.
    r.coef = read(f.coef).toDouble();
    r.pagadocoef = read(f.pagadoRecargo).toDouble();
    if (!valid)
        return std::nullopt;
    return r;
}

ActsFields fieldsOf(const PaymentRow& r)
{
    // A missing amount is shown as 0.00.
    auto amount = [](const std::optional<Money>& m) { return m.value_or(Money()).format(TwoDecimals); };
    ActsFields f;
    f.otrosConceptos = r.otros_conceptos;
    f.creditoConceptos = r.otros_conceptos_credito;
    f.creditoImporte = r.otros_importeapagar_credito.format(TwoDecimals);
    f.nroActa = r.acta_nro;
    f.nroCuota = r.acta_cuota;
    f.aPagarActa = amount(r.importeacta);
    f.otrosImporte = amount(r.otros_importeapagar);
    // The coefficient and surcharge fields are filled only when the row holds them; the
    // coefficient gets four decimals.
    if (r.coef)
        f.coef = formatNumber(*r.coef, QStringLiteral("0.0000"));
    if (r.pagadocoef)
        f.pagadoRecargo = amount(Money::fromDouble(*r.pagadocoef));
    return f;
}

} // namespace ActsFigures
