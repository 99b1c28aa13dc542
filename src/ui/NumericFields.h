#pragma once
#include <QString>

class QLineEdit;

// The numeric text routines that work on a field.
namespace Global {

// Sets the field to the default text when it is empty.
void ValorSiVacio(QLineEdit* field, const QString& defaultText);
// Rewrites the field when the text changes, with the caret one position left;
// true when it did (the field's own change handler has then run again).
bool LimpiarDecimal(QLineEdit* field);

} // namespace Global
