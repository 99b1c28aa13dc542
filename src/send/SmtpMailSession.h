#pragma once
#include "send/MailAccount.h"
#include "send/MailSession.h"

#include <QString>


// Mail submission by SMTP through libcurl, to the account of the logon
// dialog. Sending with the dialog first shows our own compose window. The
// transfer runs off the user-interface thread behind a progress dialog whose
// "Cancelar" stops it.
class SmtpMailSession : public MailSession {
public:
    void signOn(bool allowLogonDialog) override;
    void compose() override;
    void setRecipient(const QString& displayName, const QString& address) override;
    void setSubject(const QString& subject) override;
    void setText(const QString& text) override;
    void send(bool withDialog) override;
    void signOff() override;

    // The message as it goes out: headers and the text, CR LF line ends.
    QByteArray message() const;

    // Connects and signs on with the account as "Probar" does, sending no
    // message; throws MailError.
    static void testSignOn(const MailAccount& account);

    // Certificates trusted instead of the system's (a PEM file; empty: the
    // system's), for a private certificate authority such as the tests' own.
    static void setTrustedCertificates(const QString& pemFile);

    // Seconds a send may take at most.
    static constexpr long TimeoutSeconds = 30;

private:
    MailAccount account_;
    QString recipientName_, recipientAddress_, subject_, text_;
};
