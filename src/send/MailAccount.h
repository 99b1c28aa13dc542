#pragma once
#include <QString>

// The outgoing mail account. All but the password live in the settings
// store (section PARAMETROS); the password lives in the desktop keyring or,
// where none answers, in memory for this run only.
struct MailAccount {
    enum Security { None = 0, StartTls = 1, Tls = 2 };

    QString server;
    int port = 587;
    Security security = StartTls;
    QString user;
    QString password;
    QString sender;
    // Set after the server refused the sign-on, until the account is stored again.
    bool reviewNeeded = false;

    bool isConfigured() const { return !server.isEmpty() && !sender.isEmpty(); }
    // A user and password are sent only over an encrypted connection.
    bool signsOn() const { return security != None && !user.isEmpty(); }
    // The account must be shown to the user before the next sending.
    bool needsLogonDialog() const { return !isConfigured() || reviewNeeded || (signsOn() && password.isEmpty()); }

    static int defaultPort(Security security);

    // Reads the stored account and its password.
    static MailAccount load();
    // Stores the account; the password goes to the keyring or memory only.
    void store() const;
    // Remembers that the server refused the stored account's sign-on.
    static void markRefused();
};

// Why the account is shown after the server refused its sign-on.
inline constexpr char RefusedSignOnNotice[] =
    "El servidor de correo rechazó el último inicio de sesión. Revise los datos de la cuenta y la contraseña.";
