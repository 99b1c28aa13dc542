#include "company/CompanyLookups.h"

#include "data/Database.h"

#include <QListWidget>
#include <QSqlQuery>

namespace CompanyLookups {

QString companyEntry(const QString& cuit, const QString& name)
{
    static const int width = Database::declaredWidth(QStringLiteral("empresas"), QStringLiteral("cuit"));
    return cuit.leftJustified(width, u' ') + QStringLiteral(" | ") + name;
}

void fillCompanies(QListWidget* list)
{
    list->clear();
    QSqlQuery q = Database::query(QStringLiteral("select id, cuit, razonsocial from empresas order by razonsocial"));
    while (q.next()) {
        auto* item = new QListWidgetItem(companyEntry(q.value(1).toString(), q.value(2).toString()), list);
        item->setData(Qt::UserRole, q.value(0).toInt());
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

QList<Locality> localitiesFor(const QString& digits)
{
    QList<Locality> out;
    if (digits.isEmpty())
        return out;
    QSqlQuery q = Database::query(
        QStringLiteral("select localidad, idprovincia from localidades indexed by Codigo where codigo = ? order by codigo"),
        {digits});
    while (q.next())
        out << Locality{q.value(0).toString(), q.value(1).toInt()};
    return out;
}

QString provinceName(int idProvincia)
{
    QSqlQuery q = Database::query(QStringLiteral("select provincia from provincias where idprovincia = ?"), {idProvincia});
    return q.next() ? q.value(0).toString() : QString();
}

} // namespace CompanyLookups
