#pragma once
#include <QChar>
#include <QString>

class QLineEdit;

// The shared routines that keep numeric text well formed, and the CUIT check.
namespace Global {

// The system's decimal separator (the locale's).
QChar SeparadorDecimal();
// Every "," replaced by ".".
QString ComaAPunto(QString text);
// Key filters on a typed character code: the code to let through, or 0.
int FiltroTeclaDecimal(int code);
int FiltroTeclaEntero(int code);
// Sets the field to the default text when it is empty.
void ValorSiVacio(QLineEdit* field, const QString& defaultText);

// The text LimpiarDecimal leaves: doubled separators merged, then only the
// rightmost separator kept.
QString LimpiarDecimalTexto(const QString& text, QChar separator);
// Rewrites the field when the text changes, with the caret one position left.
void LimpiarDecimal(QLineEdit* field);

// The CUIT as typed (dashes and "_" included); true when valid.
bool ValidarCuit(const QString& text);

} // namespace Global
