#pragma once
#include <QString>
#include <QStringList>

namespace Global {

// The amount (text in the system's number format) in upper-case Spanish
// words followed by the cents as "CON ( n/100)"; "CERO" for zero.
QString NumeroEnLetras(const QString& text);

// The same result as the pieces that are joined, in order.
QStringList NumeroEnLetrasPiezas(const QString& text);

} // namespace Global
