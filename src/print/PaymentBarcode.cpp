#include "print/PaymentBarcode.h"

#include "print/PrintError.h"
#include "util/Money.h"
#include "util/NumericText.h"

namespace {

[[noreturn]] void typeMismatch(const QString& what)
{
    throw PrintError(13, QStringLiteral("No coinciden los tipos (%1).").arg(what));
}

// The decimal integer a field's text holds: surrounding blanks and leading
// zeros do not count, so they never lengthen the data; empty is 0.
QString integerOf(const QString& text)
{
    const QString t = text.trimmed();
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            typeMismatch(QStringLiteral("\"%1\" no es un número entero").arg(text));
    qsizetype first = 0;
    while (first < t.size() - 1 && t.at(first) == u'0')
        ++first;
    return t.isEmpty() ? QStringLiteral("0") : t.mid(first);
}

QString finish(const QString& digits59)
{
    return digits59 + QString::number(PaymentBarcode::checkDigit(digits59));
}

} // namespace

namespace PaymentBarcode {

QString field(const QString& digits, int width)
{
    return digits.size() >= width ? digits : QString(width - digits.size(), u'0') + digits;
}

QString hundredths(const QString& amountText)
{
    const auto amount = Money::fromText(amountText);
    if (!amount)
        typeMismatch(amountText);
    const QString text = amount->format(QStringLiteral("0.00")).remove(Global::SeparadorDecimal());
    // Below one peso the text starts with "0": the field holds the integer.
    return text.startsWith(u'-') ? text : integerOf(text);
}

QString cuitDigits(const QString& cuit)
{
    const qsizetype dash = cuit.indexOf(u'-');
    return cuit.left(2) + cuit.mid(dash + 1, 8) + cuit.right(1);
}

int checkDigit(const QString& digits)
{
    int sum = 0;
    int weight = 3;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        const QChar c = digits.at(i);
        if (c < u'0' || c > u'9')
            typeMismatch(QStringLiteral("dígito \"%1\"").arg(c));
        sum += (c.unicode() - u'0') * weight;
        weight = weight == 3 ? 1 : 3;
    }
    const int r = sum % 10;
    return r == 0 ? 0 : 10 - r;
}

QString periodData(const PeriodFields& f)
{
    const QString digits = QStringLiteral("4093") + cuitDigits(f.cuit) + field(hundredths(f.montoTotal), 9) +
                           field(integerOf(f.mes), 2) + field(integerOf(f.anio), 4) +
                           field(integerOf(f.empleados), 5) + field(hundredths(f.aPagar05), 8) +
                           field(hundredths(f.aPagar2), 9) + field(hundredths(f.cuotaSindical), 6) + u'8';
    return finish(digits);
}

QString actsData(const ActsFields& f)
{
    if (f.nroActa->isEmpty())
        *f.nroActa = QStringLiteral("0");
    // A surcharge below zero (a coefficient under 1) lowers the instalment:
    // the instalment field carries the net amount and the surcharge field
    // zero, so the digits stay digits and the two still add up to the deposit.
    QString instalment = f.aPagarActa;
    QString surcharge = f.pagadoRecargo;
    const std::optional<Money> acta = Money::fromText(f.aPagarActa);
    const std::optional<Money> recargo = Money::fromText(f.pagadoRecargo);
    if (acta && recargo && *recargo < Money()) {
        instalment = (*acta + *recargo).format(QStringLiteral("0.00"));
        surcharge = Money().format(QStringLiteral("0.00"));
    }
    const QString digits = QStringLiteral("4093") + cuitDigits(f.cuit) + field(hundredths(f.montoTotal), 9) +
                           QStringLiteral("99") + QStringLiteral("9999") + QStringLiteral("00000") +
                           field(hundredths(instalment), 8) + field(hundredths(surcharge), 9) +
                           field(integerOf(*f.nroActa), 6) + u'3';
    return finish(digits);
}

} // namespace PaymentBarcode
