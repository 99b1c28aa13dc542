#pragma once
#include <QChar>
#include <QString>

// The shared routines that keep numeric text well formed, and the CUIT check.
namespace Global {

// The system's decimal separator (the locale's).
QChar SeparadorDecimal();
// Every "," replaced by ".".
QString ComaAPunto(QString text);
// Key filters on a typed character code: the code to let through, or 0.
int FiltroTeclaDecimal(int code);
int FiltroTeclaEntero(int code);

// The text LimpiarDecimal leaves: doubled separators merged, then only the
// rightmost separator kept.
QString LimpiarDecimalTexto(const QString& text, QChar separator);

// The CUIT as typed (dashes and "_" included); true when valid.
bool ValidarCuit(const QString& text);

} // namespace Global
