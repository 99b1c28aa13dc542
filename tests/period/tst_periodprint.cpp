/*
 * Tests the period window's print command from end to end, using a scene whose dialogs are
 * recorded, a mail session that keeps messages instead of sending them, and the test print queue
 * picked by TestSupport. init installs these for each test function and cleanup removes them, so
 * each test starts with no mail session, the default printer and the send-method hook cleared.
 * finalMessage checks the closing-message rule directly through PeriodPrint::finalMessage. The
 * other tests click cmdImprimir and then compare job counts on the queue, rows in liquidaciones,
 * the dialogs shown, the mail kept and the text the queue received. Each test that needs the queue
 * first checks, through TALVEN_NEED_PEER, that its name is not empty.
 */
#include "PeriodScene.h"
#include "PrintedPages.h"
#include "TestSupport.h"

#include "RecordingDialogs.h"
#include "app/frmMetodoEnvio.h"
#include "base/Clock.h"
#include "data/DataRoutines.h"
#include "data/Database.h"
#include "data/Payments.h"
#include "period/PeriodPrint.h"
#include "period/frmNuevaLiquid.h"
#include "send/FederationAddress.h"
#include "send/MailSession.h"
#include "settlement/Liquidacion.h"
#include "ui/AppState.h"
#include "ui/Printers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

// A short alias for TestSupport::money, so the branch figures read as m("1000") or m("12.5"), with
// a point as the decimal separator.
constexpr auto m = &TestSupport::money;
using TestSupport::addBranch;

// Takes the message as the mail client would, and sends nothing.
class KeptMessages : public MailSession {
public:
    // One kept message: compose clears it, the setters fill it, and send stores a copy.
    struct Sent {
        QString address, subject, text;
    };
    // Messages in the order send was called. Nothing in the class empties this list, and the same
    // KeptMessages object serves every test function, so init clears it before each test.
    QList<Sent> sent;
    void signOn(bool) override { signedOn = true; }
    // Starting from an empty message keeps an unset field from carrying over from the previous
    // message.
    void compose() override { current = {}; }
    // The display name is dropped and only the address is kept, which is what the branch test
    // compares, prefix included.
    void setRecipient(const QString&, const QString& address) override { current.address = address; }
    void setSubject(const QString& subject) override { current.subject = subject; }
    void setText(const QString& text) override { current.text = text; }
    void send(bool) override { sent << current; }
    void signOff() override { signedOn = false; }

private:
    // The message being built between compose and send.
    Sent current;
};

// The text of the last document the queue received (kept in its spool).
QString lastReceivedText()
{
    return PrintedPages::text(PrintedPages::lastReceived());
}

// Returns the recorded dialog calls whose title matches exactly, in the order they were shown, or
// an empty list when none matches. The click tests use it to count save dialogs among everything
// the click showed.
QList<RecordingDialogs::Call> titled(const RecordingDialogs& dialogs, const QString& title)
{
    QList<RecordingDialogs::Call> out;
    for (const auto& c : dialogs.calls)
        if (c.title == title)
            out << c;
    return out;
}

} // namespace

// The print command of the period window: the quiet save, the slip through
// the real queue, for branches the sending and the branch report, and the
// closing message that says what was done.
class TestPeriodPrint : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void finalMessage_data();
    void finalMessage();
    void printCommand_data();
    void printCommand();
    void branchesSentAndReported_data();
    void branchesSentAndReported();
    void printErrorIsNotConfirmed();

private:
    std::unique_ptr<frmNuevaLiquid> open(int company, bool consult = false, int id = 0);
    void declare(frmNuevaLiquid& w, int employees, const char* remuneration);

    // Queue name from useTestQueue. When it is empty, the print tests stop at their
    // TALVEN_NEED_PEER check.
    QString queue_;
    std::unique_ptr<PeriodScene> scene_;
    // Points at the recorder owned by scene_, so it is valid only between init and cleanup, and
    // cleanup clears it before the scene is destroyed.
    RecordingDialogs* dialogs_ = nullptr;
    KeptMessages mail_;
};

// The scene is built first so that dialogs_ can point at its recorder. The send-method hook is set
// to the real frmMetodoEnvio::ask, so the branch test can answer that dialog through onNextModal.
void TestPeriodPrint::init()
{
    scene_ = std::make_unique<PeriodScene>();
    dialogs_ = &scene_->dialogs;
    setMailSession(&mail_);
    mail_.sent.clear();
    // This is the mail address the branch test expects as recipient, after the sending code adds
    // its "smtp:" prefix.
    Global::SetCorreoTalven(QStringLiteral("aportes@talven.org.ar"));
    frmNuevaLiquid::PedirMetodoEnvio = &frmMetodoEnvio::ask;
    queue_ = TestSupport::useTestQueue();
}

// Undoes init. Resetting the printer matters: printErrorIsNotConfirmed selects a queue that does
// not exist, and without the reset that choice would carry into the next test.
void TestPeriodPrint::cleanup()
{
    frmNuevaLiquid::PedirMetodoEnvio = {};
    setMailSession(nullptr);
    Printers::resetToDefault();
    dialogs_ = nullptr;
    scene_.reset();
}

// Sets the global current company and its name before the window opens. consult opens the window
// in Consult mode on payment id; otherwise it opens a new period, with id 0 by default.
std::unique_ptr<frmNuevaLiquid> TestPeriodPrint::open(int company, bool consult, int id)
{
    Global::EmpresaActual = company;
    Global::NombreEmpresaActual = QStringLiteral("LA ESQUINA SA");
    return openPeriodWindow(consult ? PeriodMode::Consult : PeriodMode::New, id);
}

// Types the two figures a new payment needs before it can be printed. The remuneration is text
// with a decimal comma, as in "1234,56".
void TestPeriodPrint::declare(frmNuevaLiquid& w, int employees, const char* remuneration)
{
    TestSupport::typeIn(w.txtEmpleados, QString::number(employees));
    TestSupport::typeIn(w.txtRemun, QString::fromLatin1(remuneration));
}

// The rows show the rule. mensaje is put in front of the text unchanged. "y grabada" is added only
// when the window is visible and the save worked. Visible but not saved adds a second line after
// "\r". Not visible, as in a consultation, gives only "impresa" even though saved is true.
void TestPeriodPrint::finalMessage_data()
{
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("text");
    QTest::newRow("saved") << "" << true << true << "Liquidación impresa y grabada.";
    QTest::newRow("sent and saved") << "El mensaje ha sido enviado. - " << true << true
                                    << "El mensaje ha sido enviado. - Liquidación impresa y grabada.";
    QTest::newRow("consultation") << "" << false << true << "Liquidación impresa.";
    QTest::newRow("save failed") << "" << true << false << "Liquidación impresa.\rLa liquidación no quedó grabada.";
}

void TestPeriodPrint::finalMessage()
{
    QFETCH(QString, mensaje);
    QFETCH(bool, visible);
    QFETCH(bool, saved);
    QFETCH(QString, text);
    QCOMPARE(PeriodPrint::finalMessage(mensaje, visible, saved), text);
}

// newRows is how many rows liquidaciones gains from the click. Only a new payment adds one.
// Consult prints a stored payment. "deleted" saves once, loses its row, and then fails to save on
// print, so it adds none.
void TestPeriodPrint::printCommand_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("newRows");
    QTest::newRow("new payment") << "new" << "Liquidación impresa y grabada." << 1;
    QTest::newRow("consultation") << "consult" << "Liquidación impresa." << 0;
    QTest::newRow("overwrite of a payment deleted meanwhile")
        << "deleted" << "Liquidación impresa.\rLa liquidación no quedó grabada." << 0;
}

void TestPeriodPrint::printCommand()
{
    QFETCH(QString, mode);
    QFETCH(QString, message);
    QFETCH(int, newRows);
    TALVEN_NEED_PEER(!queue_.isEmpty(), "the CUPS queue that test.sh starts");
    const int company = TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("UNA"));
    std::unique_ptr<frmNuevaLiquid> w;
    if (mode == QStringLiteral("consult")) {
        w = open(company, true, TestSupport::addPayment(company, 3, 2006, 0, 1));
    } else {
        w = open(company);
        declare(*w, 7, "1234,56");
        // The first save gives the window an IdLiquid. Removing that row sends the print's save
        // into the overwrite of a missing payment, which is the save-failure path.
        if (mode == QStringLiteral("deleted")) {
            QVERIFY(w->Grabar());
            Payments::remove(w->IdLiquid);
        }
    }
    // Dialogs from opening and from the first save are dropped, and the row and job counts are
    // taken at this same point, so every check below measures only the click.
    dialogs_->calls.clear();
    const int rows = TestSupport::rowCount(QStringLiteral("liquidaciones"));
    const int jobs = PrintedPages::jobsOf(queue_);

    QTest::mouseClick(w->cmdImprimir, Qt::LeftButton);

    QCOMPARE(PrintedPages::jobsOf(queue_), jobs + 1);
    QCOMPARE(TestSupport::rowCount(QStringLiteral("liquidaciones")), rows + newRows);
    QVERIFY(titled(*dialogs_, QStringLiteral("GRABACIÓN")).isEmpty()); // the save is quiet
    // The failed overwrite shows one save-error dialog. Even then the last dialog is the closing
    // INFORMACIÓN message.
    QCOMPARE(titled(*dialogs_, QStringLiteral("ERROR DE GRABACIÓN")).size(), mode == QStringLiteral("deleted") ? 1 : 0);
    QCOMPARE(dialogs_->calls.last().title, QStringLiteral("INFORMACIÓN"));
    QCOMPARE(dialogs_->calls.last().text, message);
    // The company has no branches here, so nothing is mailed.
    QVERIFY(mail_.sent.isEmpty());
    // The slip the queue received carries the window's figures.
    const QString slip = lastReceivedText().simplified();
    // The slip has an original and a duplicate, so each figure must appear exactly twice in the
    // simplified text the queue received.
    for (const QString& expected :
         {QStringLiteral("PERÍODO: %1/%2").arg(w->lblMes->text(), w->lblAnio->text()),
          QStringLiteral("TOTAL EMPLEADOS: ") + w->txtEmpleados->text(),
          QStringLiteral("MONTO TOTAL A DEPOSITAR $ ") + w->montoADepositar().format(QStringLiteral("0.00"))})
        QVERIFY2(slip.count(expected) == 2, qPrintable(expected + QStringLiteral(" in ") + slip));
    if (newRows)
        QCOMPARE(Payments::row(w->IdLiquid)->mes, 5);
}

// accept chooses whether the send-method dialog is confirmed with its button or closed through
// reject.
void TestPeriodPrint::branchesSentAndReported_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("sending accepted") << true;
    QTest::newRow("sending dialog closed") << false;
}

void TestPeriodPrint::branchesSentAndReported()
{
    QFETCH(bool, accept);
    TALVEN_NEED_PEER(!queue_.isEmpty(), "the CUPS queue that test.sh starts");
    const int company = TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("UNA"), true);
    const int first = addBranch(company, 1, {QStringLiteral("MITRE 10"), QStringLiteral("4400")});
    addBranch(company, 2, {QStringLiteral("BELGRANO 5"), QStringLiteral("4401")});
    const int third = addBranch(company, 3, {QStringLiteral("SAN MARTIN 7"), QStringLiteral("4530")});
    auto w = open(company);
    declare(*w, 10, "3000");
    // The period's branch lines, one for each added branch, addressed from 1. Branch 2 is left
    // without figures, so it has nothing to pay and is not mailed.
    Sucursales& lines = w->LiqActual->Sucursales();
    QCOMPARE(lines.Count(), 3);
    lines.Item(1)->setCantEmpleados(4);
    lines.Item(1)->setRemuneraciones(m("1000"));
    lines.Item(1)->setTotCuotaSindical(m("12.5"));
    lines.Item(3)->setCantEmpleados(6);
    lines.Item(3)->setRemuneraciones(m("2000"));
    dialogs_->calls.clear();
    const int jobs = PrintedPages::jobsOf(queue_);

    bool dialogShown = false;
    // The hook runs when the click opens the send-method dialog modally. It checks that optMetodo1
    // is preselected, then accepts or rejects; dialogShown proves it ran.
    const auto modal = TestSupport::onNextModal([&](QWidget* shown) {
        auto* dialog = qobject_cast<frmMetodoEnvio*>(shown);
        QVERIFY(dialog);
        dialogShown = true;
        QVERIFY(dialog->optMetodo1->isChecked());
        if (accept)
            QTest::mouseClick(dialog->cmdAceptar, Qt::LeftButton);
        else
            dialog->reject();
    });
    QTest::mouseClick(w->cmdImprimir, Qt::LeftButton);
    QVERIFY(dialogShown);

    const QString sent = QStringLiteral("El mensaje ha sido enviado. - ");
    QCOMPARE(dialogs_->calls.last().title, QStringLiteral("INFORMACIÓN"));
    // A closed dialog still prints and saves; only the sending prefix is missing.
    QCOMPARE(dialogs_->calls.last().text, (accept ? sent : QString()) + QStringLiteral("Liquidación impresa y grabada."));
    // The slip, and with the sending the report's one page.
    QCOMPARE(PrintedPages::jobsOf(queue_), jobs + (accept ? 2 : 1));
    if (!accept) {
        QVERIFY(mail_.sent.isEmpty());
        return;
    }
    // One message goes to the federation address with its "smtp:" prefix. Its subject is the
    // company CUIT, a dot, and a string of digits.
    QCOMPARE(mail_.sent.size(), 1);
    QCOMPARE(mail_.sent[0].address, QStringLiteral("smtp:aportes@talven.org.ar"));
    QCOMPARE(mail_.sent[0].subject, QStringLiteral("30-12345678-1.2007050000"));
    // The branch without figures has no 2 % to pay and is left out.
    QCOMPARE(mail_.sent[0].text, QStringLiteral("30-12345678-1|052007|0000|0000|2|10|3000.00|12.50|60.00\r\n"
                                                "12.50|20.00|1|MITRE 10 - Salta|4400|4|1000.00\r\n"
                                                "0.00|40.00|3|SAN MARTIN 7 - Salta|4530|6|2000.00\r\n"));
    QVERIFY(first != third);
    QVERIFY(w->Mancha.isEmpty());
    // The report's page: header totals from the grid's totals row, one line
    // per branch, and the closing totals.
    const QString report = lastReceivedText().simplified();
    QVERIFY2(report.contains(QStringLiteral("Detalle de Centralizaciòn de Aportes")), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("Total de sucursales: 3")), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("Total Remuneraciones: $ 3.000,00")), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("1 - MITRE 10 - Salta")), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("Página Nº 1 de 1")), qPrintable(report));
    // Expects 10 employees, $3000,00 payroll, $12,50 dues and $60,00 for the 2 %, with any
    // whitespace between them in the simplified text.
    const QRegularExpression totals(QStringLiteral("Totales\\s+10\\s+\\$3000,00\\s+\\$12,50\\s+\\$60,00"));
    QVERIFY2(totals.match(report).hasMatch(), qPrintable(report));
    // What was mailed is what was saved.
    QSqlQuery stored = Database::query(QStringLiteral("select idsucursal, importeapagar2 from liquidaciones_suc "
                                                      "where idliquidacion = ? order by id"),
                                       {w->IdLiquid});
    // Rows are ordered by id, so the first stored branch row is branch 1, with the same 20.0 that
    // was mailed.
    QVERIFY(stored.next());
    QCOMPARE(stored.value(0).toInt(), first);
    QCOMPARE(stored.value(1).toDouble(), 20.0);
}

// A queue that does not exist: the print error with its number, and no
// "impresa" after it.
void TestPeriodPrint::printErrorIsNotConfirmed()
{
    TALVEN_NEED_PEER(!queue_.isEmpty(), "the CUPS queue that test.sh starts");
    // Selects a queue that does not exist, with an empty model.
    Printers::setCurrent({QStringLiteral("ColaQueNoExiste"), QString()});
    const int company = TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("UNA"));
    auto w = open(company);
    declare(*w, 7, "1234,56");
    dialogs_->calls.clear();
    QTest::mouseClick(w->cmdImprimir, Qt::LeftButton);
    // Exactly one dialog is shown, the print error, so neither the quiet save nor the closing
    // message adds a dialog after it.
    QCOMPARE(dialogs_->calls.size(), 1);
    QCOMPARE(dialogs_->calls[0].title, QStringLiteral("ERROR DE IMPRESION"));
    QVERIFY2(dialogs_->calls[0].text.startsWith(QStringLiteral("Se ha producido un error en la impresión. \r\nNº: 482\r\n")),
             qPrintable(dialogs_->calls[0].text));
    // The save came first and stands.
    QVERIFY(w->IdLiquid != 0);
    QCOMPARE(TestSupport::rowCount(QStringLiteral("liquidaciones")), 1);
}

TALVEN_TEST_MAIN(TestPeriodPrint)
#include "tst_periodprint.moc"
