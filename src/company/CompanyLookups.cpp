/*
 * Builds and parses the fixed-width texts of the company and category lists, and pulls the digits
 * out of postal codes.
 */
#include "company/CompanyLookups.h"

#include "data/Companies.h"

namespace CompanyLookups {

QString companyEntry(const QString& cuit, const QString& name)
{
    // leftJustified pads but does not cut, so a CUIT longer than the width keeps its full length.
    return cuit.leftJustified(cuitWidth(), u' ') + QStringLiteral(" | ") + name;
}

int cuitWidth()
{
    // A static local whose initialiser throws is tried again on the next call, so the width is
    // read on the first call that succeeds.
    static const int width = Companies::cuitWidth();
    return width;
}

QString categoryEntry(const QString& description, const QString& code)
{
    // Always 58 characters before the separator: "PESCA" is followed by 53 blanks, then " - " and
    // the code.
    return description.left(58).leftJustified(58, u' ') + QStringLiteral(" - ") + code;
}

QString categoryCode(const QString& entry)
{
    // The description may itself contain " - "; the code never does.
    const QString separator = QStringLiteral(" - ");
    const qsizetype at = entry.lastIndexOf(separator);
    return at < 0 ? QString() : entry.mid(at + separator.size());
}

QString postalDigits(const QString& text)
{
    QString digits;
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    return digits;
}

bool wellFormedPostal(const QString& text)
{
    // "B1900CDA" gives "1900" and passes; "12345" has five digits and fails.
    return postalDigits(text).size() == 4;
}

} // namespace CompanyLookups
