/*
 * Tests composing the information message from branch figures, sending mail through
 * SmtpMailSession, and the dialogs around sending. SmtpSink runs a Python SMTP server on a free
 * loopback port for each test and exposes what it kept: each message's bytes, its envelope and a
 * log of commands tagged as clear or encrypted. testCertificate makes one self-signed certificate
 * per run, which init tells the session to trust for STARTTLS. Watch polls top-level windows by
 * object name so tests can act on dialogs opened inside nested event loops. init installs a
 * counting session, clean settings, three branches and the es_AR locale.
 */
#include "TestSupport.h"

#include "RecordingDialogs.h"
#include "base/Settings.h"
#include "base/Twips.h"
#include "data/Branches.h"
#include "data/Database.h"
#include "send/Correo.h"
#include "send/FederationAddress.h"
#include "send/InformationMessage.h"
#include "send/SmtpMailSession.h"
#include "app/MailWindows.h"
#include "app/frmCuentaCorreo.h"
#include "app/frmMetodoEnvio.h"
#include "app/frmPadre.h"
#include "send/MailAddress.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QComboBox>
#include <QPointer>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <ctime>

namespace {

// A certificate for 127.0.0.1, made once per run, that the session trusts.
struct TestCertificate {
    // Paths of the PEM certificate and key files inside the static temporary directory.
    QString certificate, key;
};

const TestCertificate& testCertificate()
{
    // Both statics live until the process exits, so the directory with the key and certificate
    // stays for the whole run and every test shares one certificate.
    static QTemporaryDir dir;
    static TestCertificate made;
    if (made.certificate.isEmpty()) {
        const QString cert = dir.filePath(QStringLiteral("servidor.pem"));
        const QString key = dir.filePath(QStringLiteral("clave.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("/usr/bin/openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                       QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"),
                       key, QStringLiteral("-out"), cert});
        // A failure is only warned about. The paths are still recorded, so the certificate is not
        // attempted again in this run, and the TLS tests fail later rather than here.
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
            qWarning("openssl could not make the test certificate: %s", openssl.readAllStandardError().constData());
        made = {cert, key};
    }
    return made;
}

struct SinkOptions {
    bool startTls = false; // offers STARTTLS
    QString user, password; // requires this login before MAIL
};

// An SMTP server on loopback (aiosmtpd) that keeps each message's bytes and
// logs each command it reads, "claro" or "cifrado".
class SmtpSink {
public:
    explicit SmtpSink(const SinkOptions& options = {}) : options_(options)
    {
        // Listening on port 0 lets the system pick a free loopback port. The probe is closed at
        // once so the Python server can bind that same number.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
        probe.close();
        start();
    }
    ~SmtpSink() { stop(); }

    void start()
    {
        // The script gets the folder where it keeps messages and logs, and the port. STARTTLS and
        // login options are appended only when requested.
        QStringList arguments = {QStringLiteral(TALVEN_SOURCE_DIR "/tests/send/smtp_sink.py"), folder.path(),
                                 QString::number(port)};
        if (options_.startTls)
            arguments << QStringLiteral("--starttls") << testCertificate().certificate << testCertificate().key;
        if (!options_.user.isEmpty())
            arguments << QStringLiteral("--login") << options_.user << options_.password;
        server_.start(QStringLiteral("/usr/bin/python3"), arguments);
        QByteArray said;
        // Reads standard output until the server prints "listo", so no test connects before it
        // listens. Each wait gives up after ten seconds without output.
        while (!said.contains("listo") && server_.waitForReadyRead(10000))
            said += server_.readAllStandardOutput();
        if (!said.contains("listo"))
            qWarning("the SMTP server did not start: %s", server_.readAllStandardError().constData());
    }

    void stop()
    {
        // The server is killed rather than asked to quit. start can be called again afterwards and
        // uses the same port and folder.
        server_.kill();
        server_.waitForFinished(3000);
    }

    QStringList messages() const
    {
        // Message files sorted by name, so the index n passed to message and envelope follows that
        // order.
        return QDir(folder.path()).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
    }

    QByteArray message(int n) const
    {
        QFile f(folder.filePath(messages().value(n)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString envelope(int n) const
    {
        // The envelope sits beside each message in a .sobre file with the same base name. The
        // tests read it as the sender line followed by the recipient line.
        QFile f(folder.filePath(messages().value(n).replace(QStringLiteral(".eml"), QStringLiteral(".sobre"))));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Every command line read so far: "claro EHLO ...", "cifrado AUTH PLAIN ...".
    QStringList commands() const
    {
        QFile f(folder.filePath(QStringLiteral("comandos")));
        // An empty list until the server has logged a command, so a sending refused before
        // connecting yields no lines at all.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    quint16 port = 0;
    QTemporaryDir folder;

private:
    SinkOptions options_;
    QProcess server_;
};

// Runs action on each window named `name` that shows, until it answers true
// (polling; also from inside nested event loops).
class Watch {
public:
    Watch(const QString& name, std::function<bool(QWidget*)> action) : name_(name), action_(std::move(action))
    {
        // Polling starts at construction and lasts while the Watch is alive, so it must exist
        // before the call that opens the window.
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(20);
    }
    int shown = 0;

private:
    void poll()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != name_ || !w->isVisible() || w->property("atendida").toBool())
                continue;
            // The "vista" flag stays on the window object, so shown counts distinct window
            // objects, not showings: a dialog hidden and shown again counts once.
            if (!w->property("vista").toBool()) {
                w->setProperty("vista", true);
                ++shown;
            }
            w->setProperty("atendida", true); // no reentry from a nested loop
            QPointer<QWidget> window = w;
            const bool done = action_(w);
            // The timer can fire again from a nested loop the action starts, and the "atendida"
            // flag keeps that call away. Afterwards the flag takes the action's answer, so false
            // lets a later tick retry the same window. The QPointer check skips this if the action
            // deleted the window.
            if (window)
                window->setProperty("atendida", done);
            return; // the action may have closed other windows
        }
    }
    QString name_;
    std::function<bool(QWidget*)> action_;
    QTimer timer_;
};

QByteArray headerOf(const QByteArray& message, const QByteArray& name)
{
    // Only the header block up to the first empty CRLF line is searched, matching "Name: " at a
    // line start. trimmed drops the CR left by splitting on LF. Folded continuation lines are not
    // joined, and an absent header gives an empty array.
    for (const QByteArray& line : message.left(message.indexOf("\r\n\r\n")).split('\n'))
        if (line.startsWith(name + ": "))
            return line.mid(name.size() + 2).trimmed();
    return {};
}

QByteArray bodyOf(const QByteArray& message)
{
    // Everything after the first empty line, skipping its four CR LF bytes.
    return message.mid(message.indexOf("\r\n\r\n") + 4);
}

// Stores the account as the dialog would (the password in memory here).
void configureAccount(quint16 port, MailAccount::Security security = MailAccount::None, const QString& user = QString(),
                      const QString& password = QString(),
                      const QString& sender = QStringLiteral("empresa@ejemplo.com.ar"))
{
    MailAccount account;
    account.server = QStringLiteral("127.0.0.1");
    account.port = port;
    account.security = security;
    account.user = user;
    account.password = password;
    account.sender = sender;
    // Replaces the account later sendings use. Tests call this after starting a sink so the stored
    // port is that sink's.
    account.store();
}

QString send(const QString& address = QStringLiteral("aportes@talven.org.ar"))
{
    // The true flag skips the compose window; composeWindowCanChangeOrCancel shows that false
    // brings it up. The result is the error text, empty on success.
    return Global::EnviarCorreo(address, QStringLiteral("Asunto"), QStringLiteral("Texto\r\n"), true);
}

// Counts how often the real session signs on.
class CountingSession : public SmtpMailSession {
public:
    int signOns = 0;
    void signOn(bool allowLogonDialog) override
    {
        // Every call is counted, failed ones included, before the real sign-on runs. Tests compare
        // signOns to tell a reused sign-on from a fresh one.
        ++signOns;
        SmtpMailSession::signOn(allowLogonDialog);
    }
};

BranchRow row(int id, const char* code, const char* name, const char* employees, const char* payroll,
              const char* dues, const char* second)
{
    // Code and name are read as UTF-8 because names carry accents. The figures are ASCII in the
    // comma-decimal form that matches the es_AR default locale set in init.
    return {id, QString::fromUtf8(code), QString::fromUtf8(name), QString::fromLatin1(employees),
            QString::fromLatin1(payroll), QString::fromLatin1(dues), QString::fromLatin1(second)};
}

} // namespace

class TestSend : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void compose_data();
    void compose();
    void sendsTheExactBytes();
    void failuresKeepTheSignOn();
    void composeWindowCanChangeOrCancel();
    void logonDialogKeepsPasswordOutOfSettings();
    void askForTheAddress();
    void sendingDialog();
    void unsafeAddressSendsNoCommand_data();
    void unsafeAddressSendsNoCommand();
    void unsafeAddressRefusedWhereEntered_data();
    void unsafeAddressRefusedWhereEntered();
    void accountDefaultsToStartTls();
    void passwordNeverInClear_data();
    void passwordNeverInClear();
    void dateHeaderIsRfc5322_data();
    void dateHeaderIsRfc5322();
    void cancelStopsASilentServer();
    void accountShownAgainAfterRefusedSignOn_data();
    void accountShownAgainAfterRefusedSignOn();
    void accountFromTheMenu();

private:
    std::unique_ptr<TestSupport::AppFolderFixture> folder_;
    // One session object serves every test in the class, so init resets signedOn and signOns to
    // keep sign-ons from carrying over.
    CountingSession session_;
};

void TestSend::init()
{
    TestSupport::clearSettings();
    MailWindows::install();
    folder_ = std::make_unique<TestSupport::AppFolderFixture>();
    Database::open();
    // Three branches with codes 1, 2 and 7 and postal codes 4400, 4400 and 4530; those codes are
    // what the composed branch lines are expected to carry.
    const QString insert = QStringLiteral("INSERT INTO sucursales (id, idmatriz, suc, domicilio, codpost, localidad) VALUES (?, 1, ?, ?, ?, ?)");
    Database::exec(insert, {11, 1, "MITRE 10", "4400", "Salta"});
    Database::exec(insert, {12, 2, "BELGRANO 5", "4400", "Salta"});
    Database::exec(insert, {13, 7, "SAN MARTIN | 5", "4530", "Orán"});
    session_.signedOn = false;
    session_.signOns = 0;
    // Every sending in the application now goes through the counting session; cleanup sets the
    // session back to null.
    setMailSession(&session_);
    // The STARTTLS sinks present the self-signed test certificate, which the session has to trust
    // for the handshake to succeed.
    SmtpMailSession::setTrustedCertificates(testCertificate().certificate);
    configureAccount(25); // clears the password kept in memory by an earlier test
    // Cleared a second time so nothing of the account just stored stays in settings. Tests that
    // expect the account dialog or the default account depend on that.
    TestSupport::clearSettings();
    Global::SetCorreoTalven(QStringLiteral("aportes@talven.org.ar"));
    // es_AR makes decimal commas the default, matching the branch figures written with commas;
    // cleanup puts the C locale back.
    QLocale::setDefault(QLocale(QStringLiteral("es_AR")));
}

void TestSend::cleanup()
{
    setMailSession(nullptr);
    folder_.reset();
    QLocale::setDefault(QLocale::c());
}

void TestSend::compose_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("number");
    QTest::addColumn<QList<BranchRow>>("rows");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");
    const QList<BranchRow> rows = {
        row(11, "1", "MITRE 10 - Salta", "3", "1234,56", "12,50", "24,69"),
        row(12, "2", "BELGRANO 5 - Salta", "4", "0,20", "1,00", "0,004"),
        row(13, "7", "SAN MARTIN | 5 - Orán", "2", "0,30", "0,00", "0,006"),
    };
    // Only branches 1 and 7 appear: branch 2, whose last figure 0,004 rounds to 0.00, is in
    // neither the lines nor the totals. The first line sums the rest: 2 branches, 3 + 2 = 5
    // employees, 1234.56 + 0.30 = 1234.86, 12.50 + 0.00 = 12.50, and 24.69 + 0.01 = 24.70, with
    // 0,006 rounded up. A branch name keeps its own '|'.
    QTest::newRow("original, small shares") << 0 << 0 << rows << "30-12345678-1.2007050000"
        << "30-12345678-1|052007|0000|0000|2|5|1234.86|12.50|24.70\r\n"
           "12.50|24.69|1|MITRE 10 - Salta|4400|3|1234.56\r\n"
           "0.00|0.01|7|SAN MARTIN | 5 - Orán|4530|2|0.30\r\n";
    // Position 2 and number 1 give the subject suffix 0002 and the header fields 0001|0002, so the
    // header puts the number before the position, each as four digits.
    QTest::newRow("second rectification in the list")
        << 2 << 1 << QList<BranchRow>{rows[0]} << "30-12345678-1.2007050002"
        << "30-12345678-1|052007|0001|0002|1|3|1234.56|12.50|24.69\r\n"
           "12.50|24.69|1|MITRE 10 - Salta|4400|3|1234.56\r\n";
    // A lone branch whose last figure is 0,00 is dropped even with dues of 5,00. That leaves a
    // header with zero branches and zero totals, and no branch lines.
    QTest::newRow("all branches at zero")
        << 0 << 0 << QList<BranchRow>{row(11, "1", "MITRE 10 - Salta", "3", "0,00", "5,00", "0,00")}
        << "30-12345678-1.2007050000" << "30-12345678-1|052007|0000|0000|0|0|0.00|0.00|0.00\r\n";
}

void TestSend::compose()
{
    QFETCH(int, position);
    QFETCH(int, number);
    QFETCH(QList<BranchRow>, rows);
    QFETCH(QString, subject);
    QFETCH(QString, body);
    QList<int> branches;
    for (const BranchRow& r : rows)
        branches << r.idSucursal;
    const InformationData data{QStringLiteral("30-12345678-1"), QStringLiteral("05"), QStringLiteral("2007"), position, number, rows,
                               Branches::postalCodes(branches)};
    const InformationMessage message = composeInformation(data);
    QCOMPARE(message.subject, subject);
    QCOMPARE(message.body, body);
}

void TestSend::sendsTheExactBytes()
{
    SmtpSink sink;
    configureAccount(sink.port);
    const InformationData data{QStringLiteral("30-12345678-1"), QStringLiteral("05"), QStringLiteral("2007"), 0, 0,
                               {row(11, "1", "MITRE 10 - Salta", "3", "1234,56", "12,50", "24,69"),
                                row(13, "7", "SAN MARTIN | 5 - Orán", "2", "0,30", "0,00", "0,006")},
                               Branches::postalCodes({11, 13})};
    // Goes through the real session to a sink with no security, then reads the stored message back
    // byte for byte.
    const QString mensaje = sendInformation(composeInformation(data));
    QCOMPARE(mensaje, QStringLiteral("El mensaje ha sido enviado. - "));
    QCOMPARE(sink.messages().size(), 1);
    const QByteArray received = sink.message(0);
    QCOMPARE(headerOf(received, "Subject"), QByteArray("30-12345678-1.2007050000"));
    // The accented town name reaches the server as raw UTF-8 in the body.
    QCOMPARE(bodyOf(received), QByteArray("30-12345678-1|052007|0000|0000|2|5|1234.86|12.50|24.70\r\n"
                                          "12.50|24.69|1|MITRE 10 - Salta|4400|3|1234.56\r\n"
                                          "0.00|0.01|7|SAN MARTIN | 5 - Or\xC3\xA1n|4530|2|0.30\r\n"));
    QCOMPARE(sink.envelope(0), QStringLiteral("empresa@ejemplo.com.ar\naportes@talven.org.ar\n"));
    // A successful sending leaves the session signed off, while failuresKeepTheSignOn shows that a
    // failed one does not.
    QVERIFY(!session_.signedOn);
}

void TestSend::failuresKeepTheSignOn()
{
    SmtpSink sink;
    configureAccount(sink.port);
    // Stopping the sink after the account is stored makes the connection fail on the configured
    // port.
    sink.stop();
    const QString failed = Global::EnviarCorreo(QStringLiteral("aportes@talven.org.ar"), QStringLiteral("Asunto"),
                                                QStringLiteral("Texto\r\n"), true);
    QVERIFY2(failed.startsWith(QStringLiteral("Error No: 7\r\nDescripción: No se pudo conectar con el servidor de correo.")),
             qPrintable(failed));
    QVERIFY(session_.signedOn);
    // The failed sending signed on once and stays signed on.
    QCOMPARE(session_.signOns, 1);

    // The message the print command shows after a failed sending.
    const QString mensaje = sendInformation({QStringLiteral("S"), QStringLiteral("T\r\n")});
    QVERIFY(mensaje.startsWith(QStringLiteral("Se ha producido un error al enviar el mensaje. -\r\nError No: 7\r\n")));
    // The second failure reuses that sign-on rather than signing on again.
    QCOMPARE(session_.signOns, 1);

    // Restarting on the same port lets the next sending succeed on the kept sign-on, after which
    // the session is signed off.
    sink.start();
    QCOMPARE(Global::EnviarCorreo(QStringLiteral("aportes@talven.org.ar"), QStringLiteral("Asunto"), QStringLiteral("Texto\r\n"), true),
             QString());
    QCOMPARE(session_.signOns, 1); // reused the sign-on
    QVERIFY(!session_.signedOn);

    // The server refuses this recipient with error 55. The previous success signed off, so this
    // attempt signs on afresh, bringing signOns to 2, and no new message is stored.
    const QString refused = Global::EnviarCorreo(QStringLiteral("rechazo@talven.org.ar"), QStringLiteral("Asunto"),
                                                 QStringLiteral("Texto\r\n"), true);
    QVERIFY2(refused.startsWith(QStringLiteral("Error No: 55\r\nDescripción: El servidor de correo rechazó el mensaje.")),
             qPrintable(refused));
    QCOMPARE(session_.signOns, 2);
    QCOMPARE(sink.messages().size(), 1);
}

void TestSend::composeWindowCanChangeOrCancel()
{
    SmtpSink sink;
    configureAccount(sink.port);
    QString shownSubject;
    // The callback reads the subject the window was filled with, then cancels.
    const auto modal1 = TestSupport::onNextModal([&](QWidget* modal) {
        shownSubject = modal->findChild<QLineEdit*>(QStringLiteral("txtAsunto"))->text();
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("cmdCancelar")), Qt::LeftButton);
    });
    // Without the flag the user sees the message first.
    const QString cancelled = Global::EnviarCorreo(QStringLiteral("aportes@talven.org.ar"), QStringLiteral("Asunto"),
                                                   QStringLiteral("Uno\r\nDos\r\n"), false);
    QCOMPARE(shownSubject, QStringLiteral("Asunto"));
    // Cancelling is reported as error 32001, and nothing reaches the server.
    QCOMPARE(cancelled, QStringLiteral("Error No: 32001\r\nDescripción: El usuario canceló el envío del mensaje."));
    QVERIFY(sink.messages().isEmpty());

    const auto modal2 = TestSupport::onNextModal([](QWidget* modal) {
        modal->findChild<QLineEdit*>(QStringLiteral("txtAsunto"))->setText(QStringLiteral("Asunto cambiado"));
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("cmdEnviar")), Qt::LeftButton);
    });
    // A missing text also brings the window up, even with the flag.
    QCOMPARE(Global::EnviarCorreo(QStringLiteral("aportes@talven.org.ar"), QStringLiteral("Asunto"), QString(), true), QString());
    QCOMPARE(sink.messages().size(), 1);
    QCOMPARE(headerOf(sink.message(0), "Subject"), QByteArray("Asunto cambiado"));
}

void TestSend::logonDialogKeepsPasswordOutOfSettings()
{
    // The sink offers STARTTLS and requires this login. init left no account stored, so the
    // sending has to bring up the account dialog, which the callback fills in.
    SmtpSink sink({true, QStringLiteral("empresa"), QStringLiteral("secreto-Ñ-123")});
    bool asked = false;
    const auto modal3 = TestSupport::onNextModal([&](QWidget* modal) {
        asked = modal->objectName() == QStringLiteral("frmCuentaCorreo");
        modal->findChild<QLineEdit*>(QStringLiteral("txtServidor"))->setText(QStringLiteral("127.0.0.1"));
        modal->findChild<QSpinBox*>(QStringLiteral("txtPuerto"))->setValue(sink.port);
        modal->findChild<QLineEdit*>(QStringLiteral("txtUsuario"))->setText(QStringLiteral("empresa"));
        modal->findChild<QLineEdit*>(QStringLiteral("txtClave"))->setText(QStringLiteral("secreto-Ñ-123"));
        modal->findChild<QLineEdit*>(QStringLiteral("txtRemitente"))->setText(QStringLiteral("empresa@ejemplo.com.ar"));
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
    });
    QCOMPARE(Global::EnviarCorreo(QStringLiteral("aportes@talven.org.ar"), QStringLiteral("Asunto"), QStringLiteral("Texto\r\n"), true),
             QString());
    QVERIFY(asked);
    QCOMPARE(sink.messages().size(), 1);
    QCOMPARE(Settings::read(QStringLiteral("SMTP_SERVIDOR")), QStringLiteral("127.0.0.1"));
    QCOMPARE(Settings::read(QStringLiteral("SMTP_PUERTO")), QString::number(sink.port));
    // Opens the native user settings file under this name and checks that the sender was written
    // there while the password appears neither as typed nor percent-encoded.
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("InfoTLV05"));
    QFile file(store.fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    QVERIFY(stored.contains("SMTP_REMITENTE"));
    QVERIFY(!stored.contains("secreto"));
    QVERIFY(!stored.contains(QStringLiteral("secreto-Ñ-123").toUtf8().toPercentEncoding()));

    // Signed on again later without the dialog: the account is kept.
    QCOMPARE(Global::EnviarCorreo(QStringLiteral("aportes@talven.org.ar"), QStringLiteral("Otra"), QStringLiteral("Texto\r\n"), true),
             QString());
    QCOMPARE(sink.messages().size(), 2);
}

void TestSend::askForTheAddress()
{
    RecordingDialogs dialogs;
    // Two queued answers: the first has no @ and is refused with an error box, and the second is
    // accepted. That makes three dialog calls: input, error, input.
    dialogs.answers << QStringLiteral("sin-arroba") << QStringLiteral("nueva@talven.org.ar");
    Global::PedirCorreo();
    QCOMPARE(dialogs.calls.size(), 3);
    QCOMPARE(dialogs.calls[0].kind, QStringLiteral("input"));
    QCOMPARE(dialogs.calls[0].title, QStringLiteral("Correo Electrónico"));
    QCOMPARE(dialogs.calls[0].text, QStringLiteral("Introduzca la nueva dirección de correo electrónico de TALVEN"));
    QCOMPARE(dialogs.calls[0].defaultText, QStringLiteral("sistemas@talven.org.ar"));
    QCOMPARE(dialogs.calls[0].position, QPoint(Twips::toPixelsX(2500), Twips::toPixelsY(2500)));
    QCOMPARE(dialogs.calls[1].icon, MessageIcon::Warning);
    QCOMPARE(dialogs.calls[1].title, QStringLiteral("ERROR"));
    QCOMPARE(dialogs.calls[1].text, QStringLiteral("Dirección de correo electrónico incorrecta."));
    QCOMPARE(Settings::read(QStringLiteral("CORREO")), QStringLiteral("nueva@talven.org.ar"));
    QCOMPARE(Global::CorreoTalven(), QStringLiteral("nueva@talven.org.ar"));

    // Cancel keeps the stored address, and stores it again.
    dialogs.calls.clear();
    // Clearing the in-memory address first shows that the prompt's default comes from the address
    // stored above, not from the current one.
    Global::SetCorreoTalven(QString());
    Global::PedirCorreo();
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].defaultText, QStringLiteral("nueva@talven.org.ar"));
    QCOMPARE(Global::CorreoTalven(), QStringLiteral("nueva@talven.org.ar"));

    // The next start makes the contributions mailbox current again.
    Global::FijarCorreo();
    QCOMPARE(Settings::read(QStringLiteral("CORREO")), QStringLiteral("aportes@talven.org.ar"));
}

void TestSend::sendingDialog()
{
    Global::SetCorreoTalven(QString());
    frmMetodoEnvio dialog;
    // The dialog starts with method 1 checked and OK false. Building it with no address set
    // restores the contributions address.
    QCOMPARE(dialog.Metodo, 1);
    QVERIFY(dialog.optMetodo1->isChecked());
    QVERIFY(!dialog.OK);
    QCOMPARE(Global::CorreoTalven(), QStringLiteral("aportes@talven.org.ar"));
    // The size comes from twips like the other dialogs, and the window has no frame.
    QCOMPARE(dialog.size(), Twips::toPixels(4680, 1965));
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(dialog.Label1->text().startsWith(QStringLiteral("El envío de este correo electrónico permite")));
    QCOMPARE(dialog.cmdAceptar->text(), QStringLiteral("&Aceptar"));
    const auto modal4 = TestSupport::onNextModal([](QWidget* modal) {
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
    });
    dialog.exec();
    // OK becomes true only after Aceptar is clicked while exec runs.
    QVERIFY(dialog.OK);
}

void TestSend::unsafeAddressSendsNoCommand_data()
{
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<QString>("sender");
    const QString recipient = QStringLiteral("aportes@talven.org.ar");
    const QString sender = QStringLiteral("empresa@ejemplo.com.ar");
    // Each row puts a line break, angle bracket, blank, tab or NUL into one address and keeps the
    // other clean, so the refusal can only come from the altered one.
    QTest::newRow("recipient with CR LF and a command")
        << QStringLiteral("aportes@talven.org.ar>\r\nRCPT TO:<intruso@malo.com") << sender;
    QTest::newRow("recipient with LF and a command")
        << QStringLiteral("aportes@talven.org.ar>\nRCPT TO:<intruso@malo.com") << sender;
    QTest::newRow("sender with CR LF and a command")
        << recipient << QStringLiteral("empresa@ejemplo.com.ar>\r\nRCPT TO:<intruso@malo.com");
    QTest::newRow("recipient with angle brackets") << QStringLiteral("aportes@talven.org.ar><intruso@malo.com") << sender;
    QTest::newRow("recipient with a blank") << QStringLiteral("aportes@talven.org.ar NOTIFY=NEVER") << sender;
    QTest::newRow("sender with a tab") << recipient << QStringLiteral("empresa@ejemplo.com.ar\tSIZE=1");
    QTest::newRow("recipient with NUL") << QStringLiteral("aportes@talven.org.ar") + QChar(0) + QStringLiteral("x") << sender;
}

void TestSend::unsafeAddressSendsNoCommand()
{
    QFETCH(QString, recipient);
    QFETCH(QString, sender);
    SmtpSink sink;
    configureAccount(sink.port, MailAccount::None, QString(), QString(), sender);
    // The address is refused with error 32004 before anything is said to the server. The command
    // log stays empty, not even an EHLO.
    const QString refused = send(recipient);
    QVERIFY2(refused.startsWith(QStringLiteral("Error No: 32004\r\nDescripción: La dirección del ")), qPrintable(refused));
    QCOMPARE(sink.commands(), QStringList());
    QVERIFY(sink.messages().isEmpty());

    // The same server, signed on afresh with a clean account, gets one recipient.
    configureAccount(sink.port);
    session_.signedOn = false;
    QCOMPARE(send(), QString());
    const QStringList commands = sink.commands();
    // The \w+ prefix matches both clear and encrypted log lines, so exactly one MAIL and one RCPT
    // were sent in all, each with its address exactly as configured.
    QCOMPARE(commands.filter(QRegularExpression(QStringLiteral("^\\w+ MAIL"))).size(), 1);
    QVERIFY(commands.filter(QRegularExpression(QStringLiteral("^\\w+ MAIL")))[0].startsWith(
        QStringLiteral("claro MAIL FROM:<empresa@ejemplo.com.ar>")));
    QCOMPARE(commands.filter(QRegularExpression(QStringLiteral("^\\w+ RCPT"))),
             QStringList(QStringLiteral("claro RCPT TO:<aportes@talven.org.ar>")));
}

void TestSend::unsafeAddressRefusedWhereEntered_data()
{
    QTest::addColumn<QString>("address");
    // Adds a no-break space and DEL to the earlier cases. Each address is tried at all three
    // places where one can be typed.
    QTest::newRow("CR LF and a command") << QStringLiteral("aportes@talven.org.ar>\r\nRCPT TO:<intruso@malo.com");
    QTest::newRow("angle brackets") << QStringLiteral("aportes@talven.org.ar><intruso@malo.com");
    QTest::newRow("blank") << QStringLiteral("aportes @talven.org.ar");
    QTest::newRow("no-break space") << QStringLiteral("aportes\u00A0@talven.org.ar");
    QTest::newRow("DEL") << QStringLiteral("aportes\x7F@talven.org.ar");
}

void TestSend::unsafeAddressRefusedWhereEntered()
{
    QFETCH(QString, address);
    const QString forbidden = QString::fromUtf8(MailAddress::ForbiddenMessage);
    RecordingDialogs dialogs;

    // The federation's address, through the menu: refused, asked again.
    dialogs.answers << address << QStringLiteral("nueva@talven.org.ar");
    // The prompt shows the forbidden-address message for the first answer, asks again and stores
    // only the second.
    Global::PedirCorreo();
    QCOMPARE(dialogs.calls.size(), 3);
    QCOMPARE(dialogs.calls[1].icon, MessageIcon::Warning);
    QCOMPARE(dialogs.calls[1].title, QStringLiteral("ERROR"));
    QCOMPARE(dialogs.calls[1].text, forbidden);
    QCOMPARE(Settings::read(QStringLiteral("CORREO")), QStringLiteral("nueva@talven.org.ar"));

    // The account's sender: the dialog stays open until it is corrected.
    dialogs.calls.clear();
    MailAccount account;
    account.server = QStringLiteral("127.0.0.1");
    account.sender = address;
    frmCuentaCorreo dialog(account);
    // The dialog is not executed, so clicking Aceptar runs its check directly. result() stays
    // Rejected while the message is shown and becomes Accepted once the sender is corrected.
    dialog.cmdAceptar->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].text, forbidden);
    dialog.txtRemitente->setText(QStringLiteral("empresa@ejemplo.com.ar"));
    dialog.cmdAceptar->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    // The compose window's recipient.
    dialogs.calls.clear();
    QString to = QStringLiteral("aportes@talven.org.ar"), subject = QStringLiteral("Asunto"), text = QStringLiteral("T\r\n");
    // Sending with the bad recipient shows the message and leaves the window open, so Cancelar is
    // still there to click, and confirmMessage returns false.
    const auto modal9 = TestSupport::onNextModal([&](QWidget* modal) {
        modal->findChild<QLineEdit*>(QStringLiteral("txtPara"))->setText(address);
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("cmdEnviar")), Qt::LeftButton);
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("cmdCancelar")), Qt::LeftButton);
    });
    QVERIFY(!MailWindows().confirmMessage(to, subject, text));
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].text, forbidden);
}

void TestSend::accountDefaultsToStartTls()
{
    // init cleared the settings, so these are the defaults: STARTTLS on port 587.
    const MailAccount stored = MailAccount::load();
    QCOMPARE(stored.security, MailAccount::StartTls);
    QCOMPARE(stored.port, 587);
    frmCuentaCorreo dialog(stored);
    QCOMPARE(dialog.cboSeguridad->currentText(), QStringLiteral("STARTTLS"));
    QVERIFY(dialog.lblSeguridad->text().contains(QStringLiteral("«Ninguna»")));
    dialog.txtUsuario->setText(QStringLiteral("empresa"));
    dialog.txtClave->setText(QStringLiteral("clave"));
    // Choosing None disables user and password and switches the port to 25. account() then drops
    // both fields even though they were typed.
    dialog.cboSeguridad->setCurrentIndex(MailAccount::None);
    QVERIFY(!dialog.txtUsuario->isEnabled());
    QVERIFY(!dialog.txtClave->isEnabled());
    QCOMPARE(dialog.txtPuerto->value(), 25);
    QCOMPARE(dialog.account().user, QString());
    QCOMPARE(dialog.account().password, QString());
}

void TestSend::passwordNeverInClear_data()
{
    QTest::addColumn<bool>("serverTls");
    QTest::addColumn<bool>("serverLogin");
    QTest::addColumn<int>("security");
    QTest::addColumn<bool>("delivered");
    QTest::addColumn<bool>("signedOn");
    QTest::addColumn<QString>("error");
    // The signedOn column counts an encrypted AUTH PLAIN, not the session flag. With None the user
    // is never sent: an open server takes the message, and one requiring login refuses it with 55.
    // A server without STARTTLS makes a STARTTLS account stop with 64 before any AUTH.
    QTest::newRow("STARTTLS: encrypted before AUTH") << true << true << int(MailAccount::StartTls) << true << true << QString();
    QTest::newRow("Ninguna with a user, open server") << true << false << int(MailAccount::None) << true << false << QString();
    QTest::newRow("Ninguna with a user, server wants a login")
        << true << true << int(MailAccount::None) << false << false
        << QStringLiteral("Error No: 55\r\nDescripción: El servidor de correo exige iniciar sesión");
    QTest::newRow("STARTTLS asked, not offered")
        << false << true << int(MailAccount::StartTls) << false << false
        << QStringLiteral("Error No: 64\r\nDescripción: El servidor de correo no ofrece una conexión segura");
}

void TestSend::passwordNeverInClear()
{
    QFETCH(bool, serverTls);
    QFETCH(bool, serverLogin);
    QFETCH(int, security);
    QFETCH(bool, delivered);
    QFETCH(bool, signedOn);
    QFETCH(QString, error);
    // The sink offers TLS per row and requires the login only when serverLogin is set. The account
    // always carries the user and the matching password.
    SmtpSink sink({serverTls, serverLogin ? QStringLiteral("empresa") : QString(), QStringLiteral("clave-buena")});
    configureAccount(sink.port, MailAccount::Security(security), QStringLiteral("empresa"), QStringLiteral("clave-buena"));
    const QString result = send();
    QVERIFY2(result.startsWith(error), qPrintable(result));
    QCOMPARE(result.isEmpty(), delivered);
    QCOMPARE(sink.messages().size(), delivered ? 1 : 0);

    const QStringList commands = sink.commands();
    // A non-empty log shows the server was reached, so the absence of a clear AUTH line is
    // meaningful.
    QVERIFY(!commands.isEmpty());
    QCOMPARE(commands.filter(QRegularExpression(QStringLiteral("^claro AUTH"))), QStringList());
    QCOMPARE(commands.filter(QRegularExpression(QStringLiteral("^cifrado AUTH PLAIN"))).size(), signedOn ? 1 : 0);
    if (security == MailAccount::StartTls && delivered) {
        // Only the greeting and STARTTLS itself in clear.
        QCOMPARE(commands.filter(QRegularExpression(QStringLiteral("^claro"))).size(), 2);
        QVERIFY(commands[0].startsWith(QStringLiteral("claro EHLO ")));
        QCOMPARE(commands[1], QStringLiteral("claro STARTTLS"));
    }
}

void TestSend::dateHeaderIsRfc5322_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QByteArray>("offset");
    QTest::newRow("UTC") << QByteArray("UTC") << QByteArray("+0000");
    QTest::newRow("Buenos Aires") << QByteArray("America/Argentina/Buenos_Aires") << QByteArray("-0300");
    QTest::newRow("half-hour zone") << QByteArray("Asia/Kolkata") << QByteArray("+0530");
    // Chatham's offset changes with the season, so only the round trip below is checked for it.
    QTest::newRow("quarter-hour zone with summer time") << QByteArray("Pacific/Chatham") << QByteArray();
}

void TestSend::dateHeaderIsRfc5322()
{
    QFETCH(QByteArray, zone);
    QFETCH(QByteArray, offset);
    const QByteArray previous = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    // TZ is saved together with whether it was set at all, so the guard can restore or unset it.
    // tzset makes the C library reread it both here and on restore.
    auto restore = qScopeGuard([&] {
        if (hadZone)
            qputenv("TZ", previous);
        else
            qunsetenv("TZ");
        tzset();
    });
    qputenv("TZ", zone);
    tzset();

    SmtpSink sink;
    configureAccount(sink.port);
    // The sending is bracketed by before and after so the instant in the Date header can be
    // checked to fall between them.
    const QDateTime before = QDateTime::currentDateTime();
    QCOMPARE(send(), QString());
    const QDateTime after = QDateTime::currentDateTime();
    const QByteArray date = headerOf(sink.message(0), "Date");
    if (!offset.isEmpty())
        QVERIFY2(date.endsWith(' ' + offset), date.constData());

    // Python's mail parser reads it back; its formatter writes the same text.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import email.utils, sys\n"
                                 "d = email.utils.parsedate_to_datetime(sys.argv[1])\n"
                                 "print(int(d.timestamp()), int(d.utcoffset().total_seconds()), email.utils.format_datetime(d))\n"),
                  QString::fromLatin1(date)});
    QVERIFY(python.waitForFinished(10000));
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
    const QString parsed = QString::fromUtf8(python.readAllStandardOutput()).trimmed();
    const QStringList fields = parsed.split(u' ');
    QVERIFY2(fields.size() > 2, qPrintable(parsed));
    const qint64 sent = fields[0].toLongLong();
    // The parsed instant must lie within the bracket and the offset must match local time.
    // Python's reformatting must equal the header exactly, which shows the header is already in
    // canonical form.
    QVERIFY2(sent >= before.toSecsSinceEpoch() && sent <= after.toSecsSinceEpoch(), qPrintable(parsed));
    QCOMPARE(fields[1].toInt(), before.offsetFromUtc());
    QCOMPARE(fields.mid(2).join(u' '), QString::fromLatin1(date));
}

void TestSend::cancelStopsASilentServer()
{
    // Accepts connections and never says a word.
    QTcpServer silent;
    // The server listens but never accepts or answers, so the client connects and waits for a
    // greeting that never comes.
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    configureAccount(silent.serverPort());
    int ticks = 0;
    // Ticks advance every 10 ms only while the event loop keeps running, which the progress
    // callback uses to see the window stays responsive.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    QString label, button;
    int ticksAtShow = -1;
    Watch progress(QStringLiteral("frmEnviando"), [&](QWidget* w) {
        // The label and button texts are captured once, at first sight; later polls only decide
        // whether to cancel.
        if (ticksAtShow < 0) {
            ticksAtShow = ticks;
            label = w->findChild<QLabel*>()->text();
            button = w->findChild<QPushButton*>()->text();
        }
        // Cancel once the transfer is connected and the window has kept running.
        if (!silent.hasPendingConnections() || ticks < ticksAtShow + 10)
            return false;
        QTest::mouseClick(w->findChild<QPushButton*>(), Qt::LeftButton);
        return true;
    });
    const QString mensaje = sendInformation({QStringLiteral("S"), QStringLiteral("T\r\n")});
    // The progress window appeared once, and the cancellation came back as error 32001 inside the
    // print command's failure message.
    QCOMPARE(progress.shown, 1);
    QCOMPARE(label, QStringLiteral("Enviando la información a TALVEN..."));
    QCOMPARE(button, QStringLiteral("Cancelar"));
    QCOMPARE(mensaje, QStringLiteral("Se ha producido un error al enviar el mensaje. -\r\nError No: 32001\r\n"
                                     "Descripción: El usuario canceló el envío del mensaje."));
}

void TestSend::accountShownAgainAfterRefusedSignOn_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("firstAsks");
    QTest::addColumn<bool>("firstSent");
    QTest::addColumn<bool>("secondAsks");
    // Wrong password: no dialog at first, sign-on refused with 67, then the next run asks and
    // sends. Right password: never asks. No password: asks at once and sends.
    QTest::newRow("wrong password") << QStringLiteral("clave-mala") << false << false << true;
    QTest::newRow("right password") << QStringLiteral("clave-buena") << false << true << false;
    QTest::newRow("no password at hand") << QString() << true << true << false;
}

void TestSend::accountShownAgainAfterRefusedSignOn()
{
    QFETCH(QString, password);
    QFETCH(bool, firstAsks);
    QFETCH(bool, firstSent);
    QFETCH(bool, secondAsks);
    SmtpSink sink({true, QStringLiteral("empresa"), QStringLiteral("clave-buena")});
    configureAccount(sink.port, MailAccount::StartTls, QStringLiteral("empresa"), password);
    QStringList filled;
    // The callback records the fields the dialog shows, password excluded, then types the correct
    // password and accepts.
    Watch account(QStringLiteral("frmCuentaCorreo"), [&](QWidget* w) {
        auto* dialog = static_cast<frmCuentaCorreo*>(w);
        filled << QStringList{dialog->txtServidor->text(), QString::number(dialog->txtPuerto->value()),
                              dialog->cboSeguridad->currentText(), dialog->txtUsuario->text(), dialog->txtRemitente->text()}
                      .join(u'|');
        dialog->txtClave->setText(QStringLiteral("clave-buena"));
        QTest::mouseClick(dialog->cmdAceptar, Qt::LeftButton);
        return true;
    });

    const QString first = send();
    QCOMPARE(account.shown, firstAsks ? 1 : 0);
    QCOMPARE(first.isEmpty(), firstSent);
    if (!firstSent)
        QVERIFY2(first.startsWith(QStringLiteral("Error No: 67\r\nDescripción: El servidor de correo rechazó el usuario o "
                                                 "la contraseña.")),
                 qPrintable(first));

    // The next sendings, in a new run: the account is asked for only after a refusal.
    SmtpMailSession nextRun;
    // A new session object stands for a later run. The refusal from the first sending is what
    // makes it show the account dialog in the wrong-password case.
    setMailSession(&nextRun);
    QCOMPARE(send(), QString());
    QCOMPARE(account.shown, (firstAsks ? 1 : 0) + (secondAsks ? 1 : 0));
    QCOMPARE(send(), QString());
    QCOMPARE(account.shown, (firstAsks ? 1 : 0) + (secondAsks ? 1 : 0));
    // Two stored messages when the first sending failed, three otherwise.
    QCOMPARE(sink.messages().size(), firstSent ? 3 : 2);
    const QString stored = QStringLiteral("127.0.0.1|%1|STARTTLS|empresa|empresa@ejemplo.com.ar").arg(sink.port);
    // QStringList(n, s) holds n copies, so every showing of the dialog must have shown the same
    // stored account.
    QCOMPARE(filled, QStringList(account.shown, stored));
}

void TestSend::accountFromTheMenu()
{
    SmtpSink sink({true, QStringLiteral("empresa"), QStringLiteral("clave-buena")});
    configureAccount(sink.port, MailAccount::StartTls, QStringLiteral("empresa"), QStringLiteral("clave-mala"));
    RecordingDialogs dialogs;
    QString filled;
    Watch account(QStringLiteral("frmCuentaCorreo"), [&](QWidget* w) {
        auto* dialog = static_cast<frmCuentaCorreo*>(w);
        filled = QStringList{dialog->txtServidor->text(), QString::number(dialog->txtPuerto->value()),
                             dialog->cboSeguridad->currentText(), dialog->txtUsuario->text(), dialog->txtClave->text(),
                             dialog->txtRemitente->text()}
                     .join(u'|');
        // Probar with the stored wrong password, then with the right one, then Aceptar after
        // changing the sender.
        QTest::mouseClick(dialog->cmdProbar, Qt::LeftButton);
        dialog->txtClave->setText(QStringLiteral("clave-buena"));
        QTest::mouseClick(dialog->cmdProbar, Qt::LeftButton);
        dialog->txtRemitente->setText(QStringLiteral("otra@ejemplo.com.ar"));
        QTest::mouseClick(dialog->cmdAceptar, Qt::LeftButton);
        return true;
    });
    frmPadre window;
    window.menuEntry(QStringLiteral("mnuCuentaCorreo"))->trigger();
    QCOMPARE(account.shown, 1);
    // Opened from the menu, the dialog shows the stored account, including the password kept in
    // memory.
    QCOMPARE(filled, QStringLiteral("127.0.0.1|%1|STARTTLS|empresa|clave-mala|empresa@ejemplo.com.ar").arg(sink.port));

    // "Probar" signed on twice, reported each outcome, and sent nothing.
    QCOMPARE(dialogs.calls.size(), 2);
    QCOMPARE(dialogs.calls[0].icon, MessageIcon::Error);
    QVERIFY2(dialogs.calls[0].text.startsWith(QStringLiteral("No se pudo iniciar la sesión en el servidor de correo. -\r\n"
                                                             "Error No: 67\r\n")),
             qPrintable(dialogs.calls[0].text));
    QCOMPARE(dialogs.calls[1].icon, MessageIcon::Information);
    QCOMPARE(dialogs.calls[1].text, QStringLiteral("El servidor de correo aceptó el usuario y la contraseña. No se envió "
                                                   "ningún mensaje."));
    // Both probes authenticated over TLS, and neither sent MAIL, RCPT or DATA.
    QCOMPARE(sink.commands().filter(QRegularExpression(QStringLiteral("^cifrado AUTH PLAIN"))).size(), 2);
    QCOMPARE(sink.commands().filter(QRegularExpression(QStringLiteral("^\\w+ (MAIL|RCPT|DATA)"))), QStringList());
    QVERIFY(sink.messages().isEmpty());

    // The accepted account is the one the next sending uses, without asking.
    QCOMPARE(send(), QString());
    QCOMPARE(account.shown, 1);
    // The sender changed in the dialog is the envelope sender of the next message, sent with the
    // password the second probe accepted.
    QCOMPARE(sink.envelope(0), QStringLiteral("otra@ejemplo.com.ar\naportes@talven.org.ar\n"));
}

TALVEN_TEST_MAIN(TestSend)
#include "tst_send.moc"
