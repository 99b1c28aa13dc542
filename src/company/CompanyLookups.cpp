#include "company/CompanyLookups.h"

#include "data/Companies.h"

namespace CompanyLookups {

QString companyEntry(const QString& cuit, const QString& name)
{
    return cuit.leftJustified(cuitWidth(), u' ') + QStringLiteral(" | ") + name;
}

int cuitWidth()
{
    static const int width = Companies::cuitWidth();
    return width;
}

QString categoryEntry(const QString& description, const QString& code)
{
    return description.left(58).leftJustified(58, u' ') + QStringLiteral(" - ") + code;
}

QString categoryCode(const QString& entry)
{
    return entry.section(QStringLiteral(" - "), 1, 1);
}

QString postalDigits(const QString& text)
{
    QString digits;
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    return digits;
}

} // namespace CompanyLookups
