/*
 * Sends one message through the shared MailSession and asks the user for the federation's address.
 * EnviarCorreo signs on only when the session is not marked signed on, composes, fills the given
 * parts, sends and signs off, turning a MailError into the returned text. PedirCorreo repeats an
 * input dialog until the answer passes MailAddress::acceptEntered, then writes it to settings and
 * makes it the current address.
 */
#include "send/Correo.h"

#include "base/Installation.h"
#include "base/Settings.h"
#include "base/Twips.h"
#include "base/UserDialogs.h"
#include "send/FederationAddress.h"
#include "send/MailAddress.h"
#include "send/MailSession.h"

namespace Global {

QString EnviarCorreo(const QString& address, const QString& subject, const QString& text, bool withoutDialog)
{
    MailSession& session = mailSession();
    try {
        // signedOn is set only after signOn returns, so a sign-on that throws leaves it false and
        // the next call tries again.
        if (!session.signedOn) {
            session.signOn(true);
            session.signedOn = true;
        }
        session.compose();
        // Empty parts are not set and keep what compose() cleared; the "smtp:" form is the address
        // and the plain text the display name.
        if (!address.isEmpty())
            session.setRecipient(address, QStringLiteral("smtp:") + address);
        if (!subject.isEmpty())
            session.setSubject(subject);
        if (!text.isEmpty())
            session.setText(text);
        // All three parts are needed for a quiet send: with withoutDialog true but an empty
        // subject, the client's dialog is still shown.
        const bool quiet = withoutDialog && !address.isEmpty() && !subject.isEmpty() && !text.isEmpty();
        session.send(!quiet);
        session.signOff();
        // Cleared after a full sending, so the next call signs on again and reloads the account.
        session.signedOn = false;
    } catch (const MailError& e) {
        // The session stays marked as signed on: the next call reuses it.
        return QStringLiteral("Error No: %1\r\nDescripción: %2").arg(e.number).arg(e.description);
    }
    return QString();
}

void PedirCorreo()
{
    const QString key = QString::fromLatin1(Settings::MailKey);
    for (;;) {
        // Read on each pass, so a rejected answer is followed by the stored value again, not by
        // the rejected text.
        QString stored = Settings::read(key);
        if (stored.isEmpty())
            stored = QString::fromUtf8(Installation::SoftwareMailbox);
        QString answer = dialogs().input(QStringLiteral("Correo Electrónico"),
                                         QStringLiteral("Introduzca la nueva dirección de correo electrónico de TALVEN"),
                                         stored, QPoint(Twips::toPixelsX(2500), Twips::toPixelsY(2500)));
        // An empty answer keeps the stored address, or the software mailbox when nothing is
        // stored.
        if (answer.isEmpty())
            answer = stored;
        // acceptEntered has already shown why the address was refused.
        if (!MailAddress::acceptEntered(answer))
            continue;
        Settings::write(key, answer);
        SetCorreoTalven(answer);
        return;
    }
}

} // namespace Global
