#pragma once
#include <QString>

// A failure of the mail session: a number and a description.
struct MailError {
    int number = 0;
    QString description;
};

// The mail client as the sending uses it: sign on (a logon dialog
// allowed), compose, recipient, subject, text, send with or without the
// client's own dialog, sign off. Operations throw MailError.
class MailSession {
public:
    // Numbers of our own failures (the transport's are its own).
    static constexpr int UserAbort = 32001;
    static constexpr int Failure = 32002;
    static constexpr int LoginFailure = 32003;
    static constexpr int BadAddress = 32004;

    virtual ~MailSession() = default;

    virtual void signOn(bool allowLogonDialog) = 0;
    virtual void compose() = 0;
    // The address in the "smtp:" form; the message goes to the plain address.
    virtual void setRecipient(const QString& displayName, const QString& address) = 0;
    virtual void setSubject(const QString& subject) = 0;
    virtual void setText(const QString& text) = 0;
    virtual void send(bool withDialog) = 0;
    virtual void signOff() = 0;

    // Whether the session counts as signed on (kept after an error).
    bool signedOn = false;
};

// The session held for the run (the real SMTP one unless replaced).
MailSession& mailSession();
MailSession* setMailSession(MailSession* replacement); // nullptr: the real one
