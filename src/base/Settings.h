#pragma once
#include <QString>

// The per-user settings store: owner = the application title, section
// "PARAMETROS". A key never written reads as empty text.
namespace Settings {

inline constexpr char PrinterKey[] = "IMPRESORA";
inline constexpr char DriverKey[] = "DRIVERIMP";
inline constexpr char MailKey[] = "CORREO";
// "1": each printed document is shown in a preview first.
inline constexpr char PreviewKey[] = "VISTAPREVIA";

QString read(const QString& key);
void write(const QString& key, const QString& value);

} // namespace Settings
