#pragma once
#include <QList>
#include <QString>

// An activity category (rubros).
struct Category {
    QString codigo;
    QString descripcion;
};

// A locality of a postal code, with its province.
struct Locality {
    QString name;
    int idProvincia = 0;
};

// A province of the provinces list.
struct Province {
    int idProvincia = 0;
    QString name;
};

// The reference tables: categories, localities, provinces. Only localities
// are ever added to. Every function throws DbError.
namespace ReferenceLists {

// The categories by description, for the company window's list.
QList<Category> categoriesByDescription();
// The categories for the printed list: by code, or by description.
QList<Category> categoriesForList(bool byCode);

// Every locality of the postal code's digits, in the order of the Codigo index.
QList<Locality> localitiesFor(const QString& digits);
// The province's name, empty when there is none.
QString provinceName(int idProvincia);
// Every province, in the order of idprovincia.
QList<Province> provinces();
// Adds a locality under the postal code's digits.
void addLocality(const QString& digits, const QString& name, int idProvincia);

} // namespace ReferenceLists
