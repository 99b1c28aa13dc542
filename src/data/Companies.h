#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// One row of empresas, as the company window edits it and the printed forms
// read it. Yes/no columns are stored as -1 and 0.
struct CompanyRow {
    int id = 0;
    QString cuit, razonsocial, fantasia;
    QString calle, numero, piso, dpto, oficina, telefonos;
    QString codpost, localidad, codprov, email;
    QDate fechainicio;       // invalid when none (stored as null)
    bool sucursales = false; // declared branch by branch
    bool fisica = false;     // natural person
    QString codrubro;        // empty when none

    // The slip's address: every column and fixed part, empty columns adding nothing.
    QString address() const;
};

// An entry of the company lists.
struct CompanyEntry {
    int id = 0;
    QString cuit, razonsocial;
};

// The statements on empresas. Every function throws DbError.
namespace Companies {

// "select * from empresas where id = ?"; nothing when there is no such row.
std::optional<CompanyRow> load(int id);
// Inserts the row (its id ignored) and returns the new id.
int insert(const CompanyRow& row);
// Overwrites every column of the row row.id.
void update(const CompanyRow& row);
// Deletes the company and its branch rows, in one transaction.
void remove(int id);

// Every company by name, for the company lists.
QList<CompanyEntry> list();
int count();
// The first company the engine returns: id and razonsocial only.
std::optional<CompanyEntry> first();
// razonsocial and cuit of one company, for the settlement.
std::optional<CompanyEntry> nameAndCuit(int id);

// The declared width of the cuit column (list entries are padded to it).
int cuitWidth();

} // namespace Companies
