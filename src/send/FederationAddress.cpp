/*
 * Keeps the federation's address for this run in a file-local string, read by CorreoTalven and
 * replaced from a given text, from settings (empty when nothing is stored) or from the
 * contributions mailbox, which FijarCorreo also writes back to settings.
 */
#include "send/FederationAddress.h"

#include "base/Installation.h"
#include "base/Settings.h"

namespace {
QString current;
}

namespace Global {

QString CorreoTalven()
{
    return current;
}

void SetCorreoTalven(const QString& address)
{
    current = address;
}

void LeerCorreoGuardado()
{
    current = Settings::read(QString::fromLatin1(Settings::MailKey));
}

void FijarCorreo()
{
    current = QString::fromUtf8(Installation::ContributionsMailbox);
    Settings::write(QString::fromLatin1(Settings::MailKey), current);
}

} // namespace Global
