#pragma once
#include <QString>

// The outgoing mail account. All but the password live in the settings
// store (section PARAMETROS); the password lives in the desktop keyring or,
// where none answers, in memory for this run only.
struct MailAccount {
    enum Security { None = 0, StartTls = 1, Tls = 2 };

    QString server;
    int port = 25;
    Security security = None;
    QString user;
    QString password;
    QString sender;

    bool isConfigured() const { return !server.isEmpty() && !sender.isEmpty(); }

    // Reads the stored account and its password.
    static MailAccount load();
    // Stores the account; the password goes to the keyring or memory only.
    void store() const;
};
