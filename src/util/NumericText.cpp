/*
 * Keeps typed numbers in the default QLocale's form and checks CUIT numbers: the key filters turn
 * ',' and '.' into that locale's separator, let digits and code 8 through and answer 0 otherwise.
 */
#include "util/NumericText.h"

#include <QLocale>

namespace Global {

QChar SeparadorDecimal()
{
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.at(0);
}

QString ComaAPunto(QString text)
{
    return text.replace(u',', u'.');
}

int FiltroTeclaDecimal(int code)
{
    if (code == ',' || code == '.')
        return SeparadorDecimal().unicode();
    if ((code >= '0' && code <= '9') || code == 8)
        return code;
    return 0;
}

int FiltroTeclaEntero(int code)
{
    return ((code >= '0' && code <= '9') || code == 8) ? code : 0;
}

QString LimpiarDecimalTexto(const QString& text, QChar separator)
{
    QString out = text;
    const QString pair = QString(2, separator);
    while (out.contains(pair))
        out.replace(pair, QString(separator));
    const qsizetype last = out.lastIndexOf(separator);
    if (last < 0)
        return out;
    QString kept;
    kept.reserve(out.size());
    // Example: "1,,2,3" becomes "1,2,3" by merging, then "12,3" once only the rightmost separator
    // is kept.
    for (qsizetype i = 0; i < out.size(); ++i)
        if (out.at(i) != separator || i == last)
            kept += out.at(i);
    return kept;
}

bool ValidarCuit(const QString& text)
{
    const qsizetype n = qMin(text.trimmed().size(), text.size());
    int sum = 0;
    int weight = 1; // 1 until the check digit has been read
    int check = -1;
    // Reading right to left, the first digit read is the check digit and the others take weights 2
    // to 7, repeating; a dash is skipped and any other character counts as 0.
    for (qsizetype i = n - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (c == u'_')
            return false;
        if (c == u'-')
            continue;
        const int digit = (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : 0;
        if (check < 0) {
            check = digit;
            weight = 2;
            continue;
        }
        sum += digit * weight;
        weight = weight == 7 ? 2 : weight + 1;
    }
    const int r = sum % 11;
    // For "20-00000002-8" the sum is 2·2 + 2·5 = 14 with remainder 3, so 8 is expected; a
    // remainder of 1 asks for 10, which no digit matches.
    const int expected = r == 0 ? 0 : 11 - r;
    return check == expected && text != QStringLiteral("00-00000000-0");
}

} // namespace Global
