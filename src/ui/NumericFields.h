#pragma once
#include <QString>

class QLineEdit;

// The numeric text routines that work on a field.
namespace Global {

// Sets the field to the default text when it is empty.
void ValorSiVacio(QLineEdit* field, const QString& defaultText);
// Rewrites the field when the text changes, with the caret one position left.
void LimpiarDecimal(QLineEdit* field);

} // namespace Global
