/*
 * Implements MailSession over SMTP with libcurl, which is loaded at the first sending. signOn
 * reloads the account and, when it needs the dialog, asks through MailPrompts and stores the
 * answer; compose and the setters only fill fields. send may let the user edit the message, checks
 * both addresses, builds a Transfer with URL, credentials and the full RFC 5322 message, and hands
 * it to runWithProgress, which runs it inside MailPrompts::wait with an atomic cancel flag. A
 * failed transfer becomes a MailError; a refused sign-on is also recorded so the next signOn shows
 * the account dialog. testSignOn runs the same connection without a message.
 */
#include "send/SmtpMailSession.h"

#include "send/MailAddress.h"
#include "send/MailPrompts.h"

#include <QDateTime>
#include <QFile>
#include <QSysInfo>
#include <QLibrary>
#include <QRegularExpression>
#include <QUuid>
#include <atomic>
#include <curl/curl.h>
#include <memory>

namespace {

// Not owned; nullptr means the static SMTP session is used.
MailSession* replaced = nullptr;

QString& trustedCertificates()
{
    // Empty unless set, in which case no CA file is passed and libcurl uses its default.
    static QString file;
    return file;
}

QString plainAddress(const QString& address)
{
    // Strips a case-insensitive "smtp:" prefix: "SMTP:a@b" gives "a@b"; any other text is returned
    // unchanged.
    return address.startsWith(QStringLiteral("smtp:"), Qt::CaseInsensitive) ? address.mid(5) : address;
}

QByteArray headerText(const QString& text)
{
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() > 126 || c.unicode() < 32)
            ascii = false;
    if (ascii)
        return text.toLatin1();
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

// A display name between double quotes.
QByteArray quotedName(const QString& name)
{
    QByteArray text = headerText(name);
    if (text.startsWith("=?"))
        return text; // an encoded word stands without quotes
    // Backslashes are doubled before quotes are escaped, so a"b becomes "a\"b" and the added
    // backslashes are not escaped again.
    text.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + text + '"';
}

// RFC 5322 date-time, in English whatever the locale: "Tue, 01 Apr 2025 14:05:09 -0300".
QByteArray rfc5322Date(const QDateTime& when)
{
    static const char* const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate date = when.date();
    const QTime time = when.time();
    // The offset is in minutes: -10800 seconds gives -180, written "-0300"; +330 is written
    // "+0530".
    const int offset = when.offsetFromUtc() / 60;
    const int magnitude = std::abs(offset);
    // dayOfWeek counts 1 for Monday to 7 for Sunday, hence the minus one; English names keep the
    // header independent of the locale.
    return QString::asprintf("%s, %02d %s %04d %02d:%02d:%02d %c%02d%02d", days[date.dayOfWeek() - 1], date.day(),
                             months[date.month() - 1], date.year(), time.hour(), time.minute(), time.second(),
                             offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60)
        .toLatin1();
}

// Refuses an address that could not stand alone between angle brackets.
void checkAddress(const QString& address, const QString& description)
{
    // Empty, without '@' or with a forbidden character: each gives BadAddress with the caller's
    // description.
    if (address.isEmpty() || !address.contains(u'@') || MailAddress::hasForbiddenCharacters(address))
        throw MailError{MailSession::BadAddress, description};
}

QString spanishDescription(CURLcode code, long reply)
{
    // A 530 reply is checked before the libcurl code, whichever code came with it.
    if (reply == 530)
        return QStringLiteral("El servidor de correo exige iniciar sesión con usuario y contraseña.");
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST: return QStringLiteral("No se encuentra el servidor de correo.");
    case CURLE_COULDNT_CONNECT: return QStringLiteral("No se pudo conectar con el servidor de correo.");
    case CURLE_OPERATION_TIMEDOUT: return QStringLiteral("El servidor de correo no respondió a tiempo.");
    case CURLE_LOGIN_DENIED: return QStringLiteral("El servidor de correo rechazó el usuario o la contraseña.");
    case CURLE_USE_SSL_FAILED: return QStringLiteral("El servidor de correo no ofrece una conexión segura (STARTTLS).");
    case CURLE_SSL_CONNECT_ERROR: return QStringLiteral("No se pudo establecer una conexión segura con el servidor de correo.");
    case CURLE_PEER_FAILED_VERIFICATION: return QStringLiteral("El certificado del servidor de correo no es válido.");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR: return QStringLiteral("El servidor de correo rechazó el mensaje.");
    default: return QStringLiteral("No se pudo enviar el mensaje.");
    }
}

// Everything one transfer needs, owned, so that it runs on another thread.
struct Transfer {
    // All fields are owned byte arrays copied from the account and message, so the worker thread
    // reads nothing the session can change meanwhile.
    QByteArray url, user, password, caFile;
    bool startTls = false;
    bool signOnOnly = false; // connect, encrypt and sign on; no message
    QByteArray from, rcpt, payload;
};

struct Outcome {
    CURLcode code = CURLE_OK;
    long reply = 0;  // the server's last reply code
    QString detail;  // libcurl's own words
};

struct Upload {
    QByteArray data;
    // The offset of the next byte handed to libcurl.
    qsizetype at = 0;
};

size_t readPayload(char* buffer, size_t size, size_t count, void* user)
{
    auto* upload = static_cast<Upload*>(user);
    const size_t room = size * count;
    const size_t left = size_t(upload->data.size() - upload->at);
    // Copies at most the buffer's room: 100 bytes with room for 64 go as 64, then 36, then 0,
    // which libcurl takes as the end of the upload.
    const size_t n = std::min(room, left);
    std::memcpy(buffer, upload->data.constData() + upload->at, n);
    upload->at += qsizetype(n);
    return n;
}

// libcurl with the TLS, Kerberos and LDAP libraries it draws in would double
// the program's start-up; it is loaded when the first message goes out.
struct CurlLibrary {
    // Pointers typed by hand; setopt and getinfo are variadic as in curl.h, so each value passed
    // must have the type that option expects, as in the long casts below.
    CURL* (*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
    void (*slistFreeAll)(curl_slist*) = nullptr;
    bool ready = false;
};

const CurlLibrary& curlLibrary()
{
    static const CurlLibrary loaded = [] {
        CurlLibrary c;
        // With version 4, QLibrary looks for libcurl.so.4 on Unix.
        QLibrary library(QStringLiteral("curl"), 4);
        if (!library.load())
            return c;
        // curl_global_init is used only here and called only when every other function resolved;
        // its failure leaves ready false for the whole run.
        auto globalInit = reinterpret_cast<CURLcode (*)(long)>(library.resolve("curl_global_init"));
        c.easyInit = reinterpret_cast<decltype(c.easyInit)>(library.resolve("curl_easy_init"));
        c.easySetopt = reinterpret_cast<decltype(c.easySetopt)>(library.resolve("curl_easy_setopt"));
        c.easyPerform = reinterpret_cast<decltype(c.easyPerform)>(library.resolve("curl_easy_perform"));
        c.easyCleanup = reinterpret_cast<decltype(c.easyCleanup)>(library.resolve("curl_easy_cleanup"));
        c.easyGetinfo = reinterpret_cast<decltype(c.easyGetinfo)>(library.resolve("curl_easy_getinfo"));
        c.slistAppend = reinterpret_cast<decltype(c.slistAppend)>(library.resolve("curl_slist_append"));
        c.slistFreeAll = reinterpret_cast<decltype(c.slistFreeAll)>(library.resolve("curl_slist_free_all"));
        c.ready = globalInit && c.easyInit && c.easySetopt && c.easyPerform && c.easyCleanup && c.easyGetinfo && c.slistAppend &&
                  c.slistFreeAll && globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        return c;
    }();
    return loaded;
}


// libcurl asks about once a second even while the server is silent.
int stopWhenCancelled(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A non-zero return makes libcurl stop the transfer with CURLE_ABORTED_BY_CALLBACK; the flag
    // is atomic because the user-interface thread sets it.
    return static_cast<const std::atomic_bool*>(flag)->load() ? 1 : 0;
}

// The transfer itself, on the worker thread: no Qt object but its own data.
Outcome perform(const Transfer& transfer, const std::atomic_bool* cancelled)
{
    Outcome outcome;
    const CurlLibrary& lib = curlLibrary();
    // A library that did not load and a failed handle both end as CURLE_FAILED_INIT.
    CURL* curl = lib.ready ? lib.easyInit() : nullptr;
    if (!curl) {
        outcome.code = CURLE_FAILED_INIT;
        return outcome;
    }
    Upload upload{transfer.payload};
    // Zeroed so detail stays empty when libcurl writes no message.
    char detail[CURL_ERROR_SIZE] = {0};
    curl_slist* recipients = nullptr;

    lib.easySetopt(curl, CURLOPT_URL, transfer.url.constData());
    lib.easySetopt(curl, CURLOPT_ERRORBUFFER, detail);
    // TimeoutSeconds bounds the whole transfer, the 10 seconds only the connection.
    lib.easySetopt(curl, CURLOPT_TIMEOUT, SmtpMailSession::TimeoutSeconds);
    lib.easySetopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    // No signals are used for timeouts, as the transfer runs off the main thread.
    lib.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Progress must be on for the transfer-info callback, and with it cancellation, to be called.
    lib.easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib.easySetopt(curl, CURLOPT_XFERINFOFUNCTION, stopWhenCancelled);
    lib.easySetopt(curl, CURLOPT_XFERINFODATA, cancelled);
    if (!transfer.caFile.isEmpty())
        lib.easySetopt(curl, CURLOPT_CAINFO, transfer.caFile.constData());
    if (transfer.startTls)
        lib.easySetopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    // The user is empty unless the account signs on, so no credentials are set for an unencrypted
    // account.
    if (!transfer.user.isEmpty()) {
        lib.easySetopt(curl, CURLOPT_USERNAME, transfer.user.constData());
        lib.easySetopt(curl, CURLOPT_PASSWORD, transfer.password.constData());
    }
    if (transfer.signOnOnly) {
        // Only the connection is made; no sender, recipients or upload are set.
        lib.easySetopt(curl, CURLOPT_CONNECT_ONLY, 1L);
    } else {
        recipients = lib.slistAppend(nullptr, transfer.rcpt.constData());
        lib.easySetopt(curl, CURLOPT_MAIL_FROM, transfer.from.constData());
        lib.easySetopt(curl, CURLOPT_MAIL_RCPT, recipients);
        lib.easySetopt(curl, CURLOPT_UPLOAD, 1L);
        lib.easySetopt(curl, CURLOPT_READFUNCTION, readPayload);
        lib.easySetopt(curl, CURLOPT_READDATA, &upload);
        // The size is given in advance, so libcurl knows when the read callback has delivered the
        // whole message.
        lib.easySetopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.data.size()));
    }
    outcome.code = lib.easyPerform(curl);
    // Read even after a failure; it stays 0 when the server sent no reply.
    lib.easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &outcome.reply);
    outcome.detail = QString::fromUtf8(detail).trimmed();
    // recipients is null on the connect-only path, which curl_slist_free_all accepts.
    lib.slistFreeAll(recipients);
    lib.easyCleanup(curl);
    return outcome;
}

// Runs the transfer off the user-interface thread while the prompts wait
// with the user, so the windows keep painting and "Cancelar" can stop a silent server.
Outcome runWithProgress(const Transfer& transfer, const QString& label)
{
    // Loaded and initialised here, on the user-interface thread: not thread safe.
    if (!curlLibrary().ready)
        return Outcome{CURLE_FAILED_INIT, 0, QString()};
    // Both the flag and outcome live in this frame; the worker writes outcome and it is read only
    // after wait has returned.
    std::atomic_bool cancelled{false};
    Outcome outcome;
    mailPrompts().wait(label, [&] { outcome = perform(transfer, &cancelled); }, [&] { cancelled = true; });
    return outcome;
}

bool refusedSignOn(const Outcome& outcome)
{
    // Login denied, or any failure whose last reply was 530, 534 or 535: a send error with reply
    // 535 counts as refused.
    return outcome.code == CURLE_LOGIN_DENIED ||
           (outcome.code != CURLE_OK && (outcome.reply == 530 || outcome.reply == 534 || outcome.reply == 535));
}

MailError failureOf(const Outcome& outcome, const QString& cancelDescription)
{
    // A cancel gives UserAbort with the caller's text; any other failure uses the libcurl code as
    // its number, with libcurl's detail in parentheses after the description.
    if (outcome.code == CURLE_ABORTED_BY_CALLBACK)
        return MailError{MailSession::UserAbort, cancelDescription};
    QString description = spanishDescription(outcome.code, outcome.reply);
    if (!outcome.detail.isEmpty())
        description += QStringLiteral(" (") + outcome.detail + u')';
    return MailError{int(outcome.code), description};
}

// The connection and sign-on part of a transfer for the account.
Transfer transferFor(const MailAccount& account)
{
    // Characters that would change the URL's meaning (/ ? # @ \) are refused, as well as blanks
    // and control characters.
    if (account.server.isEmpty() || MailAddress::hasForbiddenCharacters(account.server) ||
        account.server.contains(QRegularExpression(QStringLiteral("[/?#@\\\\]"))))
        throw MailError{MailSession::Failure, QStringLiteral("El nombre del servidor de correo no es válido.")};
    QString host = account.server;
    // Any colon not already inside brackets is taken for an IPv6 address: "fe80::1" becomes
    // "[fe80::1]".
    if (host.contains(u':') && !host.startsWith(u'['))
        host = u'[' + host + u']'; // an IPv6 address
    Transfer transfer;
    transfer.url = QStringLiteral("%1://%2:%3")
                       .arg(account.security == MailAccount::Tls ? QStringLiteral("smtps") : QStringLiteral("smtp"), host)
                       .arg(account.port)
                       .toUtf8();
    transfer.startTls = account.security == MailAccount::StartTls;
    // Without encryption the user and password never leave the machine.
    if (account.signsOn()) {
        transfer.user = account.user.toUtf8();
        transfer.password = account.password.toUtf8();
    }
    // An empty file name encodes to an empty array, and perform then sets no CA file.
    transfer.caFile = QFile::encodeName(trustedCertificates());
    return transfer;
}

} // namespace

MailSession& mailSession()
{
    // The real session is built at the first call and used whenever no replacement is set.
    static SmtpMailSession real;
    return replaced ? *replaced : real;
}

MailSession* setMailSession(MailSession* replacement)
{
    MailSession* previous = replaced;
    replaced = replacement;
    return previous;
}

void SmtpMailSession::setTrustedCertificates(const QString& pemFile)
{
    trustedCertificates() = pemFile;
}

void SmtpMailSession::signOn(bool allowLogonDialog)
{
    // Reloaded on every sign-on, so account changes stored since the last sending are used.
    account_ = MailAccount::load();
    if (!account_.needsLogonDialog())
        return;
    // Without permission for the dialog, an account that needs it fails with LoginFailure and a
    // description chosen by whether it is configured.
    if (!allowLogonDialog)
        throw MailError{LoginFailure, account_.isConfigured()
                                          ? QStringLiteral("La cuenta de correo necesita una contraseña o una revisión.")
                                          : QStringLiteral("No hay una cuenta de correo configurada.")};
    QString notice;
    // The notice stays empty for an account that is not configured.
    if (account_.reviewNeeded)
        notice = QString::fromUtf8(RefusedSignOnNotice);
    else if (account_.isConfigured())
        notice = QStringLiteral("Introduzca la contraseña de la cuenta de correo.");
    if (!mailPrompts().askAccount(account_, notice))
        throw MailError{UserAbort, QStringLiteral("El usuario canceló el inicio de sesión.")};
    // Storing also clears the review flag, so an accepted dialog ends the refused state.
    account_.store();
}

void SmtpMailSession::compose()
{
    recipientName_.clear();
    recipientAddress_.clear();
    subject_.clear();
    text_.clear();
}

void SmtpMailSession::setRecipient(const QString& displayName, const QString& address)
{
    recipientName_ = displayName;
    recipientAddress_ = address;
}

void SmtpMailSession::setSubject(const QString& subject)
{
    subject_ = subject;
}

void SmtpMailSession::setText(const QString& text)
{
    text_ = text;
}

QByteArray SmtpMailSession::message() const
{
    // The To header uses the plain address; the display name is quoted or encoded by quotedName.
    const QString to = plainAddress(recipientAddress_);
    QByteArray out;
    out += "Date: " + rfc5322Date(QDateTime::currentDateTime()) + "\r\n";
    out += "From: <" + account_.sender.toUtf8() + ">\r\n";
    out += "To: " + (recipientName_.isEmpty() ? QByteArray() : quotedName(recipientName_) + ' ') + "<" + to.toUtf8() +
           ">\r\n";
    out += "Subject: " + headerText(subject_) + "\r\n";
    // A new UUID at the machine's host name gives each message its own identifier.
    out += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@" +
           QSysInfo::machineHostName().toLatin1() + ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: text/plain; charset=UTF-8\r\n";
    out += "Content-Transfer-Encoding: 8bit\r\n";
    out += "\r\n";
    out += text_.toUtf8(); // exactly as composed
    return out;
}

void SmtpMailSession::send(bool withDialog)
{
    if (withDialog) {
        QString to = plainAddress(recipientAddress_);
        // The dialog edits recipient, subject and text in place; the recipient is then rebuilt in
        // the "smtp:" form, and an empty display name becomes the address.
        if (!mailPrompts().confirmMessage(to, subject_, text_))
            throw MailError{UserAbort, QStringLiteral("El usuario canceló el envío del mensaje.")};
        recipientAddress_ = QStringLiteral("smtp:") + to;
        if (recipientName_.isEmpty())
            recipientName_ = to;
    }
    const QString to = plainAddress(recipientAddress_);
    if (to.isEmpty())
        throw MailError{Failure, QStringLiteral("El mensaje no tiene destinatario.")};
    // Checked again here: whatever the source, nothing may add an SMTP command.
    checkAddress(to, QStringLiteral("La dirección del destinatario no es válida."));
    checkAddress(account_.sender, QStringLiteral("La dirección del remitente no es válida; corríjala en Utilidades, "
                                                 "Cuenta de Correo Saliente..."));

    // transferFor throws before anything is sent when the server name is refused.
    Transfer transfer = transferFor(account_);
    // Envelope addresses go between angle brackets, which the address checks above keep intact.
    transfer.from = "<" + account_.sender.toUtf8() + ">";
    transfer.rcpt = "<" + to.toUtf8() + ">";
    transfer.payload = message();
    const Outcome outcome = runWithProgress(transfer, QStringLiteral("Enviando la información a TALVEN..."));
    if (outcome.code == CURLE_OK)
        return;
    if (refusedSignOn(outcome)) {
        // The next sending asks for the account again, also after a restart.
        MailAccount::markRefused();
        account_.reviewNeeded = true;
        // Cleared so that EnviarCorreo's next call runs signOn, which then shows the account
        // dialog.
        signedOn = false;
    }
    throw failureOf(outcome, QStringLiteral("El usuario canceló el envío del mensaje."));
}

void SmtpMailSession::signOff()
{
    // Only the message fields are cleared; the loaded account stays until the next signOn.
    recipientName_.clear();
    recipientAddress_.clear();
    subject_.clear();
    text_.clear();
}

void SmtpMailSession::testSignOn(const MailAccount& account)
{
    // Uses the account passed in, not the loaded one, and neither stores it nor marks it refused
    // on failure.
    Transfer transfer = transferFor(account);
    transfer.signOnOnly = true;
    const Outcome outcome = runWithProgress(transfer, QStringLiteral("Conectando con el servidor de correo..."));
    if (outcome.code != CURLE_OK)
        throw failureOf(outcome, QStringLiteral("El usuario canceló la prueba de la cuenta."));
}
