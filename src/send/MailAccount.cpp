/*
 * Loads and stores the outgoing mail account. Every field but the password is kept in Settings
 * under the SMTP_ keys; the password goes to a QtKeychain entry keyed by user and server, plus a
 * static in-memory copy for this run. load prefers that copy and reads the keyring only when the
 * copy is empty and the account signs on. store writes all fields, clears the review flag and
 * writes the keyring only when there is a user; markRefused sets the flag read back into
 * reviewNeeded.
 */
#include "send/MailAccount.h"

#include "base/Installation.h"
#include "base/Settings.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {

const QString serverKey = QStringLiteral("SMTP_SERVIDOR");
const QString portKey = QStringLiteral("SMTP_PUERTO");
const QString securityKey = QStringLiteral("SMTP_SEGURIDAD");
const QString userKey = QStringLiteral("SMTP_USUARIO");
const QString senderKey = QStringLiteral("SMTP_REMITENTE");
const QString reviewKey = QStringLiteral("SMTP_REVISAR");

// The password for this run when no keyring keeps it.
QString& passwordInMemory()
{
    static QString password;
    return password;
}

QString keyringKey(const MailAccount& account)
{
    // The entry is "smtp:user@server", so changing the user or server looks up a different keyring
    // entry.
    return QStringLiteral("smtp:%1@%2").arg(account.user, account.server);
}

// Runs a keyring job to its end (a few seconds at most); false on failure.
bool runJob(QKeychain::Job& job)
{
    QEventLoop loop;
    bool finished = false;
    // The job may finish inside start(), so the flag is checked before entering the loop.
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    // After 5000 ms the loop quits with finished still false, and the job counts as failed.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    // The job lives on the caller's stack, so it must not delete itself when finished.
    job.setAutoDelete(false);
    job.start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return finished && job.error() == QKeychain::NoError;
}

} // namespace

int MailAccount::defaultPort(Security security)
{
    return security == Tls ? 465 : (security == StartTls ? 587 : 25);
}

MailAccount MailAccount::load()
{
    MailAccount account;
    account.server = Settings::read(serverKey);
    // A new account encrypts; "None" is only ever a stored choice.
    const QString security = Settings::read(securityKey);
    // A stored value is clamped to the enum: "7" gives Tls, "-1" gives None, and text that is not
    // a number reads as 0, None.
    account.security = security.isEmpty() ? StartTls : Security(qBound(0, security.toInt(), 2));
    account.port = Settings::read(portKey).toInt();
    // A missing or out-of-range port falls back to the security's default, so an empty setting
    // with StartTls gives 587.
    if (account.port <= 0 || account.port > 65535)
        account.port = defaultPort(account.security);
    account.user = Settings::read(userKey);
    account.sender = Settings::read(senderKey);
    account.reviewNeeded = Settings::read(reviewKey) == QStringLiteral("1");
    // The in-memory password wins, so a password entered this run is used even when the keyring
    // could not keep it.
    account.password = passwordInMemory();
    if (account.password.isEmpty() && account.signsOn()) {
        QKeychain::ReadPasswordJob job(QString::fromUtf8(Installation::AppTitle));
        job.setKey(keyringKey(account));
        if (runJob(job))
            account.password = job.textData();
    }
    return account;
}

void MailAccount::store() const
{
    Settings::write(serverKey, server);
    Settings::write(portKey, QString::number(port));
    Settings::write(securityKey, QString::number(int(security)));
    Settings::write(userKey, user);
    Settings::write(senderKey, sender);
    // Writing an empty value clears the review flag, since load treats only "1" as set.
    Settings::write(reviewKey, QString());
    // Updated before the keyring write, so the password survives this run even when that write
    // fails.
    passwordInMemory() = password;
    if (user.isEmpty())
        return;
    QKeychain::WritePasswordJob job(QString::fromUtf8(Installation::AppTitle));
    job.setKey(keyringKey(*this));
    job.setTextData(password);
    runJob(job); // without a keyring the password stays in memory only
}

void MailAccount::markRefused()
{
    Settings::write(reviewKey, QStringLiteral("1"));
}
