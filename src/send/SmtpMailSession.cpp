#include "send/SmtpMailSession.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSysInfo>
#include <QUuid>
#include <QVBoxLayout>
#include <curl/curl.h>

namespace {

MailSession* replaced = nullptr;

QString plainAddress(const QString& address)
{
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

QString spanishDescription(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST: return QStringLiteral("No se encuentra el servidor de correo.");
    case CURLE_COULDNT_CONNECT: return QStringLiteral("No se pudo conectar con el servidor de correo.");
    case CURLE_OPERATION_TIMEDOUT: return QStringLiteral("El servidor de correo no respondió a tiempo.");
    case CURLE_LOGIN_DENIED: return QStringLiteral("El servidor de correo rechazó el usuario o la contraseña.");
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR: return QStringLiteral("No se pudo establecer una conexión segura con el servidor de correo.");
    case CURLE_PEER_FAILED_VERIFICATION: return QStringLiteral("El certificado del servidor de correo no es válido.");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR: return QStringLiteral("El servidor de correo rechazó el mensaje.");
    default: return QStringLiteral("No se pudo enviar el mensaje.");
    }
}

struct Upload {
    QByteArray data;
    qsizetype at = 0;
};

size_t readPayload(char* buffer, size_t size, size_t count, void* user)
{
    auto* upload = static_cast<Upload*>(user);
    const size_t room = size * count;
    const size_t left = size_t(upload->data.size() - upload->at);
    const size_t n = std::min(room, left);
    std::memcpy(buffer, upload->data.constData() + upload->at, n);
    upload->at += qsizetype(n);
    return n;
}

// libcurl with the TLS, Kerberos and LDAP libraries it draws in would double
// the program's start-up; it is loaded when the first message goes out.
struct CurlLibrary {
    CURL* (*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
    void (*slistFreeAll)(curl_slist*) = nullptr;
    bool ready = false;
};

const CurlLibrary& curlLibrary()
{
    static const CurlLibrary loaded = [] {
        CurlLibrary c;
        QLibrary library(QStringLiteral("curl"), 4);
        if (!library.load())
            return c;
        auto globalInit = reinterpret_cast<CURLcode (*)(long)>(library.resolve("curl_global_init"));
        c.easyInit = reinterpret_cast<decltype(c.easyInit)>(library.resolve("curl_easy_init"));
        c.easySetopt = reinterpret_cast<decltype(c.easySetopt)>(library.resolve("curl_easy_setopt"));
        c.easyPerform = reinterpret_cast<decltype(c.easyPerform)>(library.resolve("curl_easy_perform"));
        c.easyCleanup = reinterpret_cast<decltype(c.easyCleanup)>(library.resolve("curl_easy_cleanup"));
        c.slistAppend = reinterpret_cast<decltype(c.slistAppend)>(library.resolve("curl_slist_append"));
        c.slistFreeAll = reinterpret_cast<decltype(c.slistFreeAll)>(library.resolve("curl_slist_free_all"));
        c.ready = globalInit && c.easyInit && c.easySetopt && c.easyPerform && c.easyCleanup && c.slistAppend &&
                  c.slistFreeAll && globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        return c;
    }();
    return loaded;
}

} // namespace

MailSession& mailSession()
{
    static SmtpMailSession real;
    return replaced ? *replaced : real;
}

MailSession* setMailSession(MailSession* replacement)
{
    MailSession* previous = replaced;
    replaced = replacement;
    return previous;
}

void SmtpMailSession::signOn(bool allowLogonDialog)
{
    account_ = MailAccount::load();
    if (!account_.isConfigured()) {
        if (!allowLogonDialog)
            throw MailError{LoginFailure, QStringLiteral("No hay una cuenta de correo configurada.")};
        if (!askMailAccount(account_, QApplication::activeWindow()))
            throw MailError{UserAbort, QStringLiteral("El usuario canceló el inicio de sesión.")};
        account_.store();
    }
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
    const QString to = plainAddress(recipientAddress_);
    const QDateTime now = QDateTime::currentDateTime();
    const int offset = now.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? u'-' : u'+')
                             .arg(std::abs(offset) / 60, 2, 10, QChar(u'0'))
                             .arg(std::abs(offset) % 60, 2, 10, QChar(u'0'));
    QByteArray out;
    out += "Date: " + QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1() +
           zone.toLatin1() + "\r\n";
    out += "From: <" + account_.sender.toUtf8() + ">\r\n";
    out += "To: " + (recipientName_.isEmpty() ? QByteArray() : "\"" + headerText(recipientName_) + "\" ") + "<" +
           to.toUtf8() + ">\r\n";
    out += "Subject: " + headerText(subject_) + "\r\n";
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
        if (!confirmMessage(to, subject_, text_, QApplication::activeWindow()))
            throw MailError{UserAbort, QStringLiteral("El usuario canceló el envío del mensaje.")};
        recipientAddress_ = QStringLiteral("smtp:") + to;
        if (recipientName_.isEmpty())
            recipientName_ = to;
    }
    const QString to = plainAddress(recipientAddress_);
    if (to.isEmpty())
        throw MailError{Failure, QStringLiteral("El mensaje no tiene destinatario.")};

    const CurlLibrary& lib = curlLibrary();
    CURL* curl = lib.ready ? lib.easyInit() : nullptr;
    if (!curl)
        throw MailError{Failure, QStringLiteral("No se pudo iniciar el envío de correo.")};

    const bool implicitTls = account_.security == MailAccount::Tls;
    const QByteArray url = QStringLiteral("%1://%2:%3")
                               .arg(implicitTls ? QStringLiteral("smtps") : QStringLiteral("smtp"), account_.server)
                               .arg(account_.port)
                               .toUtf8();
    const QByteArray from = "<" + account_.sender.toUtf8() + ">";
    const QByteArray rcpt = "<" + to.toUtf8() + ">";
    const QByteArray user = account_.user.toUtf8();
    const QByteArray password = account_.password.toUtf8();
    Upload upload{message()};
    char detail[CURL_ERROR_SIZE] = {0};
    curl_slist* recipients = lib.slistAppend(nullptr, rcpt.constData());

    lib.easySetopt(curl, CURLOPT_URL, url.constData());
    lib.easySetopt(curl, CURLOPT_MAIL_FROM, from.constData());
    lib.easySetopt(curl, CURLOPT_MAIL_RCPT, recipients);
    lib.easySetopt(curl, CURLOPT_UPLOAD, 1L);
    lib.easySetopt(curl, CURLOPT_READFUNCTION, readPayload);
    lib.easySetopt(curl, CURLOPT_READDATA, &upload);
    lib.easySetopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.data.size()));
    lib.easySetopt(curl, CURLOPT_ERRORBUFFER, detail);
    lib.easySetopt(curl, CURLOPT_TIMEOUT, TimeoutSeconds);
    lib.easySetopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    lib.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (account_.security == MailAccount::StartTls)
        lib.easySetopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    if (!user.isEmpty()) {
        lib.easySetopt(curl, CURLOPT_USERNAME, user.constData());
        lib.easySetopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    const CURLcode result = lib.easyPerform(curl);
    lib.slistFreeAll(recipients);
    lib.easyCleanup(curl);
    if (result != CURLE_OK) {
        QString description = spanishDescription(result);
        const QString reason = QString::fromUtf8(detail).trimmed();
        if (!reason.isEmpty())
            description += QStringLiteral(" (") + reason + u')';
        throw MailError{int(result), description};
    }
}

void SmtpMailSession::signOff()
{
    recipientName_.clear();
    recipientAddress_.clear();
    subject_.clear();
    text_.clear();
}

bool askMailAccount(MailAccount& account, QWidget* parent)
{
    QDialog dialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog.setObjectName(QStringLiteral("frmCuentaCorreo"));
    dialog.setWindowTitle(QStringLiteral("Cuenta de correo electrónico"));
    dialog.setModal(true);
    auto* intro = new QLabel(QStringLiteral("Indique la cuenta con la que el sistema enviará los correos a TALVEN."), &dialog);
    intro->setWordWrap(true);
    auto* server = new QLineEdit(account.server, &dialog);
    server->setObjectName(QStringLiteral("txtServidor"));
    auto* port = new QSpinBox(&dialog);
    port->setObjectName(QStringLiteral("txtPuerto"));
    port->setRange(1, 65535);
    port->setValue(account.port);
    auto* security = new QComboBox(&dialog);
    security->setObjectName(QStringLiteral("cboSeguridad"));
    security->addItems({QStringLiteral("Ninguna"), QStringLiteral("STARTTLS"), QStringLiteral("TLS")});
    security->setCurrentIndex(int(account.security));
    auto* user = new QLineEdit(account.user, &dialog);
    user->setObjectName(QStringLiteral("txtUsuario"));
    auto* password = new QLineEdit(account.password, &dialog);
    password->setObjectName(QStringLiteral("txtClave"));
    password->setEchoMode(QLineEdit::Password);
    auto* sender = new QLineEdit(account.sender, &dialog);
    sender->setObjectName(QStringLiteral("txtRemitente"));
    QObject::connect(security, &QComboBox::currentIndexChanged, port, [port](int index) {
        port->setValue(index == MailAccount::Tls ? 465 : (index == MailAccount::StartTls ? 587 : 25));
    });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Servidor de salida (SMTP):"), server);
    form->addRow(QStringLiteral("Puerto:"), port);
    form->addRow(QStringLiteral("Seguridad:"), security);
    form->addRow(QStringLiteral("Usuario:"), user);
    form->addRow(QStringLiteral("Contraseña:"), password);
    form->addRow(QStringLiteral("Dirección del remitente:"), sender);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Aceptar"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdAceptar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancelar"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancelar"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        if (server->text().trimmed().isEmpty() || !sender->text().contains(u'@'))
            return; // both are needed to send
        dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    account.server = server->text().trimmed();
    account.port = port->value();
    account.security = MailAccount::Security(security->currentIndex());
    account.user = user->text().trimmed();
    account.password = password->text();
    account.sender = sender->text().trimmed();
    return true;
}

bool confirmMessage(QString& recipient, QString& subject, QString& text, QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("frmRedactar"));
    dialog.setWindowTitle(QStringLiteral("Mensaje de correo electrónico"));
    dialog.setModal(true);
    auto* to = new QLineEdit(recipient, &dialog);
    to->setObjectName(QStringLiteral("txtPara"));
    auto* about = new QLineEdit(subject, &dialog);
    about->setObjectName(QStringLiteral("txtAsunto"));
    auto* body = new QPlainTextEdit(&dialog);
    body->setObjectName(QStringLiteral("txtMensaje"));
    body->setLineWrapMode(QPlainTextEdit::NoWrap);
    body->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Para:"), to);
    form->addRow(QStringLiteral("Asunto:"), about);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* sendButton = buttons->addButton(QStringLiteral("Enviar"), QDialogButtonBox::AcceptRole);
    sendButton->setObjectName(QStringLiteral("cmdEnviar"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancelar"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(body);
    layout->addWidget(buttons);
    dialog.resize(640, 420);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    recipient = to->text().trimmed();
    subject = about->text();
    // Lines go out ending in CR LF, as composed.
    text = body->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return true;
}
