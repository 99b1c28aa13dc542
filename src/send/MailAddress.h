#pragma once
#include <QString>

// Addresses travel inside SMTP commands between angle brackets: a character
// that could end the command or start another one is never accepted.
namespace MailAddress {

// Control characters (line breaks included), blanks of any kind, '<' or '>'.
bool hasForbiddenCharacters(const QString& address);

// What the user is told when an entered address has one of them.
inline constexpr char ForbiddenMessage[] =
    "La dirección de correo electrónico no puede contener espacios, saltos de línea ni otros caracteres de "
    "control, ni los signos < y >.";

// Checks an address the user entered; when it cannot be used, tells why
// (warning, title "ERROR") and answers false.
bool acceptEntered(const QString& address);

} // namespace MailAddress
