#pragma once
#include <QString>

// Texts shared by the company, branch and selection windows.
namespace CompanyLookups {

// A company list entry: the CUIT padded with blanks to the declared width
// of the cuit column, " | ", the name.
QString companyEntry(const QString& cuit, const QString& name);
// That width, read from the database once (throws DbError until it is read).
int cuitWidth();

// A category list entry: the description cut or padded to 58, " - ", code.
QString categoryEntry(const QString& description, const QString& code);
// The code of an entry: what follows its last " - " (empty without one).
QString categoryCode(const QString& entry);

// The digits of a postal code, in order.
QString postalDigits(const QString& text);
// A postal code whose digits have the shape of the listed codes (four),
// whatever letters surround them: one that may be added to the list.
bool wellFormedPostal(const QString& text);

} // namespace CompanyLookups
