/*
 * Builds the federation's information e-mail from the period window's data and sends it.
 * composeInformation turns each branch row whose amount to pay is positive into a "|"-separated
 * line, and sums the row count, employees and three amounts into a header line placed above those
 * lines. sendInformation sends subject and body to the current federation address without the
 * client's dialog and returns the window's message text.
 */
#include "send/InformationMessage.h"

#include "base/BusyCursor.h"
#include "send/Correo.h"
#include "send/FederationAddress.h"
#include "util/Money.h"

namespace {

// An amount as shown, with two decimals and a point.
Money shown(const QString& text)
{
    // A text that is not a number counts as zero, so such a row is later skipped as having nothing
    // to pay.
    return Money::fromText(text).value_or(Money()).roundedTo(2);
}

QString fourDigits(int n)
{
    // Zero-padded to four digits: 7 gives "0007"; a number over 9999 keeps all its digits.
    return QStringLiteral("%1").arg(n, 4, 10, QChar(u'0'));
}

} // namespace

InformationMessage composeInformation(const InformationData& data)
{
    const QString crlf = QStringLiteral("\r\n");
    QString lines;
    int count = 0;
    qint64 employees = 0;
    Money payroll, dues, second;
    for (const BranchRow& row : data.rows) {
        const Money toPay = shown(row.aPagar2);
        // Written as a negated comparison, so a zero or negative amount is left out.
        if (!(toPay > Money()))
            continue;
        // A branch missing from the hash gets an empty postal code.
        const QString postcode = data.codigosPostales.value(row.idSucursal);
        const Money rowDues = shown(row.cuotaSindical);
        const Money rowPayroll = shown(row.remuneracion);
        lines += QStringList{rowDues.toSql(), toPay.toSql(), row.codigo, row.sucursal, postcode, row.empleados,
                             rowPayroll.toSql()}
                     .join(u'|') +
                 crlf;
        ++count;
        // An employee text that is not a whole number adds 0.
        employees += row.empleados.trimmed().toLongLong();
        payroll += rowPayroll;
        dues += rowDues;
        second += toPay;
    }
    InformationMessage message;
    // The subject puts year before month and trims them: anioText "2024", mesText "03" and
    // position 1 give cuit + ".2024030001"; the body below uses month then year, untrimmed.
    message.subject = data.cuit + u'.' + data.anioText.trimmed() + data.mesText.trimmed() + fourDigits(data.rectifPosition);
    message.body = QStringList{data.cuit, data.mesText + data.anioText, fourDigits(data.rectifNumber),
                               fourDigits(data.rectifPosition), QString::number(count), QString::number(employees),
                               payroll.toSql(), dues.toSql(), second.toSql()}
                       .join(u'|') +
                   crlf + lines;
    return message;
}

QString sendInformation(const InformationMessage& message)
{
    BusyCursor busy;
    const QString result = Global::EnviarCorreo(Global::CorreoTalven(), message.subject, message.body, true);
    busy.release();
    // EnviarCorreo returns an empty text only on success; the busy cursor is already released
    // here.
    if (!result.isEmpty())
        return QStringLiteral("Se ha producido un error al enviar el mensaje. -\r\n") + result;
    return QStringLiteral("El mensaje ha sido enviado. - ");
}
