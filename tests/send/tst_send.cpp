/*
 * Tests composing the information message and mailing it to an SMTP server on loopback, run as a
 * Python aiosmtpd child process, along with the mail account, address and sending-method dialogs.
 * Before each test, init clears the settings, creates a fresh application folder, opens the
 * database with three branches (ids 11, 12 and 13), and installs CountingSession as the mail
 * session; cleanup uninstalls it. The sending tests create an SmtpSink, point the SMTP settings at
 * its port through configureAccount, and then compare the stored .eml and .sobre files byte for
 * byte. Modal windows are answered by TestSupport::onNextModal callbacks, registered before the
 * call that opens the window.
 */
#include "TestSupport.h"

#include "app/RecordingDialogs.h"
#include "app/Settings.h"
#include "app/Twips.h"
#include "data/Branches.h"
#include "data/Database.h"
#include "send/Correo.h"
#include "send/FederationAddress.h"
#include "send/InformationMessage.h"
#include "send/SmtpMailSession.h"
#include "send/frmMetodoEnvio.h"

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

namespace {

// An SMTP server on loopback that keeps each message's bytes in a folder.
class SmtpSink {
public:
    // Binding a throwaway server to port 0 lets the system pick a free port. Closing it frees the
    // port for the child server. Because start runs here, the sink is already listening, or has
    // warned, once construction ends.
    SmtpSink()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
        probe.close();
        start();
    }
    ~SmtpSink() { stop(); }

    void start()
    {
        // The working directory and PYTHONPATH both point at tests/send, so "-c smtp_sink.Sink"
        // loads the handler class from that folder. The temporary folder path is passed as the
        // handler's argument.
        server_.setWorkingDirectory(QStringLiteral(TALVEN_SOURCE_DIR "/tests/send"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PYTHONPATH"), QStringLiteral(TALVEN_SOURCE_DIR "/tests/send"));
        server_.setProcessEnvironment(env);
        server_.start(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral("-m"), QStringLiteral("aiosmtpd"), QStringLiteral("-n"), QStringLiteral("-l"),
                       QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("-c"), QStringLiteral("smtp_sink.Sink"),
                       folder.path()});
        // Polls up to 100 times, each a connect attempt of at most 100 ms plus a 50 ms wait, so
        // about 15 s at most. If the server never answers, only a warning with its stderr is
        // printed, and the test's own checks then fail.
        for (int i = 0; i < 100; ++i) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port);
            if (socket.waitForConnected(100))
                return;
            QTest::qWait(50);
        }
        qWarning("the SMTP server did not start: %s", server_.readAllStandardError().constData());
    }

    // failuresKeepTheSignOn calls this to make the port refuse connections. It then calls start
    // again, which reuses the same port.
    void stop()
    {
        server_.kill();
        server_.waitForFinished(3000);
    }

    // Sorting by name keeps index n stable between calls, and message(n) and envelope(n) both
    // depend on that. value(n) gives an empty name when n is out of range.
    QStringList messages() const
    {
        return QDir(folder.path()).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
    }

    QByteArray message(int n) const
    {
        QFile f(folder.filePath(messages().value(n)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString envelope(int n) const
    {
        // The envelope shares the message's base name with the .sobre extension.
        // sendsTheExactBytes expects it to hold the sender and then the recipient, one per line.
        QFile f(folder.filePath(messages().value(n).replace(QStringLiteral(".eml"), QStringLiteral(".sobre"))));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Set once in the constructor and kept across stop and start, so a restarted server listens
    // where the settings already point.
    quint16 port = 0;
    QTemporaryDir folder;

private:
    QProcess server_;
};

// Searches only the block before the first CRLF CRLF. If there is none, left(-1) yields the whole
// message. Splitting on '\n' leaves a trailing '\r', which trimmed removes. The first matching
// header wins, and an absent header gives an empty array.
QByteArray headerOf(const QByteArray& message, const QByteArray& name)
{
    for (const QByteArray& line : message.left(message.indexOf("\r\n\r\n")).split('\n'))
        if (line.startsWith(name + ": "))
            return line.mid(name.size() + 2).trimmed();
    return {};
}

// Takes everything after the blank line. Without one, indexOf gives -1, and -1 + 4 = 3 drops the
// first three bytes.
QByteArray bodyOf(const QByteArray& message)
{
    return message.mid(message.indexOf("\r\n\r\n") + 4);
}

// The sender written here is the first line the envelope checks expect. The security value "0" is
// what every sending test here runs with.
void configureAccount(quint16 port)
{
    Settings::write(QStringLiteral("SMTP_SERVIDOR"), QStringLiteral("127.0.0.1"));
    Settings::write(QStringLiteral("SMTP_PUERTO"), QString::number(port));
    Settings::write(QStringLiteral("SMTP_SEGURIDAD"), QStringLiteral("0"));
    Settings::write(QStringLiteral("SMTP_REMITENTE"), QStringLiteral("empresa@ejemplo.com.ar"));
}

// Counts how often the real session signs on.
class CountingSession : public SmtpMailSession {
public:
    // Reset to zero in init. signedOn, from the base class, is what the tests read to see whether
    // a session is still open after a send.
    int signOns = 0;
    // Counts first and then delegates, so the real sign-on behaviour is unchanged.
    void signOn(bool allowLogonDialog) override
    {
        ++signOns;
        SmtpMailSession::signOn(allowLogonDialog);
    }
};

// Code and name are read as UTF-8 because names such as "Orán" carry accents. The amounts are
// comma-decimal strings in the es_AR format that init sets as the default locale.
BranchRow row(int id, const char* code, const char* name, const char* employees, const char* payroll,
              const char* dues, const char* second)
{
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

private:
    // Held by pointer so init can build a fresh folder per test and cleanup can destroy it before
    // the next one.
    std::unique_ptr<TestSupport::AppFolderFixture> folder_;
    // Lives as long as the test object. init resets its counters and installs it as the global
    // mail session until cleanup.
    CountingSession session_;
};

void TestSend::init()
{
    TestSupport::clearSettings();
    folder_ = std::make_unique<TestSupport::AppFolderFixture>();
    Database::open();
    // The suc values 1, 2 and 7 and the postal codes 4400 and 4530 inserted here are the codes and
    // postal fields that compose_data expects in the branch lines.
    const QString insert = QStringLiteral("INSERT INTO sucursales (id, idmatriz, suc, domicilio, codpost, localidad) VALUES (?, 1, ?, ?, ?, ?)");
    Database::exec(insert, {11, 1, "MITRE 10", "4400", "Salta"});
    Database::exec(insert, {12, 2, "BELGRANO 5", "4400", "Salta"});
    Database::exec(insert, {13, 7, "SAN MARTIN | 5", "4530", "Orán"});
    // Both are reset so each test's sign-on counts start from zero, whatever the previous test
    // left behind.
    session_.signedOn = false;
    session_.signOns = 0;
    setMailSession(&session_);
    // The recipient that the envelope check expects on its second line.
    Global::SetCorreoTalven(QStringLiteral("aportes@talven.org.ar"));
    // Makes comma-decimal amounts like "1234,56" parse. cleanup restores the C locale.
    QLocale::setDefault(QLocale(QStringLiteral("es_AR")));
}

void TestSend::cleanup()
{
    // The session is uninstalled before the fixture goes, so no later code reaches a session left
    // over from this test.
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
    // Worked through the expected output: row 12's second amount 0,004 rounds to 0.00, and the
    // whole row is left out. Row 13's 0,006 rounds to 0.01 and stays. Totals cover rows 11 and 13
    // only: 3 + 2 = 5 employees, 1234.56 + 0.30 = 1234.86 payroll, 12.50 dues, 24.69 + 0.01 =
    // 24.70. The header carries month then year (052007), and a branch line reads
    // dues|second|code|name|postal|employees|payroll. The '|' inside row 13's name is expected
    // unchanged.
    QTest::newRow("original, small shares") << 0 << 0 << rows << "30-12345678-1.2007050000"
        << "30-12345678-1|052007|0000|0000|2|5|1234.86|12.50|24.70\r\n"
           "12.50|24.69|1|MITRE 10 - Salta|4400|3|1234.56\r\n"
           "0.00|0.01|7|SAN MARTIN | 5 - Orán|4530|2|0.30\r\n";
    // The header carries the number then the position as four digits each (0001|0002), while the
    // subject ends with the year, month and position only (2007 05 0002).
    QTest::newRow("second rectification in the list")
        << 2 << 1 << QList<BranchRow>{rows[0]} << "30-12345678-1.2007050002"
        << "30-12345678-1|052007|0001|0002|1|3|1234.56|12.50|24.69\r\n"
           "12.50|24.69|1|MITRE 10 - Salta|4400|3|1234.56\r\n";
    // Dues of 5,00 do not keep a row whose second amount is 0,00. Every count and total falls to
    // zero, and no branch line follows.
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
    // The ids let Branches::postalCodes look up the postal codes from the rows inserted in init.
    for (const BranchRow& r : rows)
        branches << r.idSucursal;
    const InformationData data{QStringLiteral("30-12345678-1"), QStringLiteral("05"), QStringLiteral("2007"), position, number, rows,
                               Branches::postalCodes(branches)};
    const InformationMessage message = componerInformacion(data);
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
    const QString mensaje = enviarInformacion(componerInformacion(data));
    // A successful send returns exactly this notice, trailing " - " included.
    QCOMPARE(mensaje, QStringLiteral("El mensaje ha sido enviado. - "));
    QCOMPARE(sink.messages().size(), 1);
    const QByteArray received = sink.message(0);
    QCOMPARE(headerOf(received, "Subject"), QByteArray("30-12345678-1.2007050000"));
    // Compared as raw bytes after the headers: CRLF endings and the UTF-8 bytes of "Orán" must
    // reach the server unchanged.
    QCOMPARE(bodyOf(received), QByteArray("30-12345678-1|052007|0000|0000|2|5|1234.86|12.50|24.70\r\n"
                                          "12.50|24.69|1|MITRE 10 - Salta|4400|3|1234.56\r\n"
                                          "0.00|0.01|7|SAN MARTIN | 5 - Or\xC3\xA1n|4530|2|0.30\r\n"));
    QCOMPARE(sink.envelope(0), QStringLiteral("empresa@ejemplo.com.ar\naportes@talven.org.ar\n"));
    // After a successful send the session is signed off again.
    QVERIFY(!session_.signedOn);
}

void TestSend::failuresKeepTheSignOn()
{
    SmtpSink sink;
    configureAccount(sink.port);
    // With the server stopped, the connection is refused while the account settings still point at
    // this port.
    sink.stop();
    const QString failed = Global::EnviarCorreo(QStringLiteral("aportes@talven.org.ar"), QStringLiteral("Asunto"),
                                                QStringLiteral("Texto\r\n"), true);
    QVERIFY2(failed.startsWith(QStringLiteral("Error No: 7\r\nDescripción: No se pudo conectar con el servidor de correo.")),
             qPrintable(failed));
    // A failed send leaves the session signed on, after exactly one sign-on.
    QVERIFY(session_.signedOn);
    QCOMPARE(session_.signOns, 1);

    // The message the print command shows after a failed sending.
    const QString mensaje = enviarInformacion({QStringLiteral("S"), QStringLiteral("T\r\n")});
    // The failure is prefixed with the error notice. Because the session is still signed on, no
    // second sign-on happens.
    QVERIFY(mensaje.startsWith(QStringLiteral("Se ha producido un error al enviar el mensaje. -\r\nError No: 7\r\n")));
    QCOMPARE(session_.signOns, 1);

    // Restarted on the same port, so the next send reuses the open session and then signs off.
    sink.start();
    QCOMPARE(Global::EnviarCorreo(QStringLiteral("aportes@talven.org.ar"), QStringLiteral("Asunto"), QStringLiteral("Texto\r\n"), true),
             QString());
    QCOMPARE(session_.signOns, 1); // reused the sign-on
    QVERIFY(!session_.signedOn);

    // The expected error 55 and the unchanged message count show this recipient is refused. The
    // counter reaches 2 because the previous success had signed off.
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
    // With the flag false, the compose window opens first. The callback records the subject it
    // shows and cancels, which yields error 32001 and sends nothing.
    TestSupport::onNextModal([&](QWidget* modal) {
        shownSubject = modal->findChild<QLineEdit*>(QStringLiteral("txtAsunto"))->text();
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("cmdCancelar")), Qt::LeftButton);
    });
    // Without the flag the user sees the message first.
    const QString cancelled = Global::EnviarCorreo(QStringLiteral("aportes@talven.org.ar"), QStringLiteral("Asunto"),
                                                   QStringLiteral("Uno\r\nDos\r\n"), false);
    QCOMPARE(shownSubject, QStringLiteral("Asunto"));
    QCOMPARE(cancelled, QStringLiteral("Error No: 32001\r\nDescripción: El usuario canceló el envío del mensaje."));
    QVERIFY(sink.messages().isEmpty());

    // The second callback edits the subject and presses send. The Subject header received must
    // carry the edited text.
    TestSupport::onNextModal([](QWidget* modal) {
        modal->findChild<QLineEdit*>(QStringLiteral("txtAsunto"))->setText(QStringLiteral("Asunto cambiado"));
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("cmdEnviar")), Qt::LeftButton);
    });
    // A missing text also brings the window up, even with the flag.
    QCOMPARE(Global::EnviarCorreo(QStringLiteral("aportes@talven.org.ar"), QStringLiteral("Asunto"), QString(), true), QString());
    QCOMPARE(sink.messages().size(), 1);
    QCOMPARE(headerOf(sink.message(0), "Subject"), QByteArray("Asunto cambiado"));
}

// No configureAccount here, so the cleared settings lead the send to open the account window,
// frmCuentaCorreo. The callback fills in the server, port, password and sender.
void TestSend::logonDialogKeepsPasswordOutOfSettings()
{
    SmtpSink sink;
    bool asked = false;
    TestSupport::onNextModal([&](QWidget* modal) {
        asked = modal->objectName() == QStringLiteral("frmCuentaCorreo");
        modal->findChild<QLineEdit*>(QStringLiteral("txtServidor"))->setText(QStringLiteral("127.0.0.1"));
        modal->findChild<QSpinBox*>(QStringLiteral("txtPuerto"))->setValue(sink.port);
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
    // Reads the raw native settings file to check that the password appears neither in plain form
    // nor percent-encoded, while the sender key is stored.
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
    // The first answer has no '@', so it is rejected with a warning and the input box asked again.
    // That gives three calls: input, warning, input.
    dialogs.answers << QStringLiteral("sin-arroba") << QStringLiteral("nueva@talven.org.ar");
    Global::PedirCorreo();
    QCOMPARE(dialogs.calls.size(), 3);
    QCOMPARE(dialogs.calls[0].kind, QStringLiteral("input"));
    QCOMPARE(dialogs.calls[0].title, QStringLiteral("Correo Electrónico"));
    QCOMPARE(dialogs.calls[0].text, QStringLiteral("Introduzca la nueva dirección de correo electrónico de TALVEN"));
    QCOMPARE(dialogs.calls[0].defaultText, QStringLiteral("sistemas@talven.org.ar"));
    // The box is placed 2500 twips from the left and top, converted to pixels on each axis.
    QCOMPARE(dialogs.calls[0].position, QPoint(Twips::toPixelsX(2500), Twips::toPixelsY(2500)));
    QCOMPARE(dialogs.calls[1].icon, MessageIcon::Warning);
    QCOMPARE(dialogs.calls[1].title, QStringLiteral("ERROR"));
    QCOMPARE(dialogs.calls[1].text, QStringLiteral("Dirección de correo electrónico incorrecta."));
    QCOMPARE(Settings::read(QStringLiteral("CORREO")), QStringLiteral("nueva@talven.org.ar"));
    QCOMPARE(Global::CorreoTalven(), QStringLiteral("nueva@talven.org.ar"));

    // Cancel keeps the stored address, and stores it again.
    dialogs.calls.clear();
    // With the current address cleared, the offered default comes from the stored CORREO setting,
    // and cancelling puts that value back as the current address.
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
    QCOMPARE(dialog.Metodo, 1);
    QVERIFY(dialog.optMetodo1->isChecked());
    QVERIFY(!dialog.OK);
    QCOMPARE(Global::CorreoTalven(), QStringLiteral("aportes@talven.org.ar"));
    // The size is 4680 by 1965 twips, converted with the same Twips rules the dialog uses.
    QCOMPARE(dialog.size(), Twips::toPixels(4680, 1965));
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(dialog.Label1->text().startsWith(QStringLiteral("El envío de este correo electrónico permite")));
    QCOMPARE(dialog.cmdAceptar->text(), QStringLiteral("&Aceptar"));
    TestSupport::onNextModal([](QWidget* modal) {
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
    });
    // The callback presses Aceptar, which sets OK, false until then.
    dialog.exec();
    QVERIFY(dialog.OK);
}

TALVEN_TEST_MAIN(TestSend)
#include "tst_send.moc"
