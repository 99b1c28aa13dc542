#pragma once
#include <QString>

namespace Global {

// Sends one message through the mail session. The empty text on success,
// otherwise "Error No: " number CR LF "Descripción: " description.
// Without the client's dialog only when asked and all three are given.
QString EnviarCorreo(const QString& address = QString(), const QString& subject = QString(),
                     const QString& text = QString(), bool withoutDialog = false);

// Asks for the federation's address (menu "Correo Electrónico TALVEN").
void PedirCorreo();

} // namespace Global
