#include "company/CompanyLookups.h"

#include "data/Companies.h"

#include <QListWidget>

namespace CompanyLookups {

QString companyEntry(const QString& cuit, const QString& name)
{
    static const int width = Companies::cuitWidth();
    return cuit.leftJustified(width, u' ') + QStringLiteral(" | ") + name;
}

void fillCompanies(QListWidget* list)
{
    list->clear();
    for (const CompanyEntry& e : Companies::list()) {
        auto* item = new QListWidgetItem(companyEntry(e.cuit, e.razonsocial), list);
        item->setData(Qt::UserRole, e.id);
    }
    if (list->count() > 0)
        list->setCurrentRow(0);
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
