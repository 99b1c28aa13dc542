/*
 * Drives a whole new payment through the frmNuevaLiquid window and checks every output against
 * figures worked out here. Those outputs are the stored rows, the printed slip and branch report,
 * and the mail sent to a local SMTP sink. The window is fed through simulated clicks and
 * keystrokes, and its send-method dialog is answered by a modal hook. The expected barcode is
 * rebuilt from the stored columns with the two helpers at the top. It is then compared with each
 * printed copy and with the text the print queue received.
 */
#include "PeriodScene.h"
#include "TestSupport.h"

#include "PrintedPages.h"
#include "RecordingDialogs.h"
#include "app/frmMetodoEnvio.h"
#include "base/Clock.h"
#include "data/DataRoutines.h"
#include "data/Database.h"
#include "period/BranchGrid.h"
#include "period/frmNuevaLiquid.h"
#include "send/FederationAddress.h"
#include "send/MailAccount.h"
#include "send/SmtpMailSession.h"
#include "ui/AppState.h"
#include "ui/Printers.h"

#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>

namespace {

using TestSupport::addBranch;

// Amount in hundredths, as the barcode writes it: "17.50" -> "1750" padded.
QString hundredths(const QVariant& amount, int width)
{
    // Rounds before padding so binary fractions don't lose a cent: 17.5 becomes 1750, and with
    // width 8 that gives "00001750".
    return QString::number(qRound64(amount.toDouble() * 100)).rightJustified(width, u'0');
}

// GS1 modulo 10, weights 3 and 1 from the right.
int checkDigit(const QString& digits)
{
    // Example for "12", reading from the right: 2×3 + 1×1 = 7, so the digit is (10−7)%10 = 3. The
    // outer %10 turns a sum ending in 0 into 0 rather than 10.
    int sum = 0;
    for (int i = 0; i < digits.size(); ++i)
        sum += digits[digits.size() - 1 - i].digitValue() * (i % 2 == 0 ? 3 : 1);
    return (10 - sum % 10) % 10;
}

} // namespace

// A payment of a company with three branches, entered through the window,
// printed to the real queue and mailed to a real SMTP server; everything
// that comes out is read back and checked against figures worked out here.
class TestPeriodE2E : public QObject {
    Q_OBJECT
private slots:
    void enteredPrintedSentAndReported();
};

void TestPeriodE2E::enteredPrintedSentAndReported()
{
    // Both the print queue and the SMTP sink are checked before anything else runs, each with the
    // description passed to TALVEN_NEED_PEER.
    const QString queue = TestSupport::useTestQueue();
    TALVEN_NEED_PEER(!queue.isEmpty(), "the CUPS queue that test.sh starts");
    SmtpSink sink;
    TALVEN_NEED_PEER(sink.up, "the loopback SMTP server (python3-aiosmtpd)");

    TestSupport::clearSettings();
    PeriodScene scene;
    RecordingDialogs& dialogs = scene.dialogs;
    SmtpMailSession session;
    // A real SMTP session is aimed at the sink on loopback with no security, so the mail can be
    // read back later from sink.message().
    setMailSession(&session);
    MailAccount account;
    account.server = QStringLiteral("127.0.0.1");
    account.port = sink.port;
    account.security = MailAccount::None;
    account.sender = QStringLiteral("empresa@ejemplo.com.ar");
    account.store();
    Global::SetCorreoTalven(QStringLiteral("aportes@talven.org.ar"));
    // Points the window's send-method hook at the real dialog, so cmdImprimir opens frmMetodoEnvio
    // and the onNextModal handler below answers it. The guard clears this hook, the mail session
    // and the printer choice on every exit, failures included.
    frmNuevaLiquid::PedirMetodoEnvio = &frmMetodoEnvio::ask;
    auto restore = qScopeGuard([] {
        frmNuevaLiquid::PedirMetodoEnvio = {};
        setMailSession(nullptr);
        Printers::resetToDefault();
    });

    const int company = TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("LA ESQUINA SA"), true);
    const int b1 = addBranch(company, 1, {QStringLiteral("MITRE 10"), QStringLiteral("4400")});
    const int b2 = addBranch(company, 2, {QStringLiteral("BELGRANO 5"), QStringLiteral("4401")});
    const int b3 = addBranch(company, 3, {QStringLiteral("SAN MARTIN 7"), QStringLiteral("4530")});

    Global::EmpresaActual = company;
    Global::NombreEmpresaActual = QStringLiteral("LA ESQUINA SA");
    frmNuevaLiquid w;
    w.ModoAltaNueva = true;
    w.load();
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));

    // The company's totals on the first tab.
    TestSupport::typeIn(w.txtEmpleados, QStringLiteral("13"));
    TestSupport::typeIn(w.txtRemun, QStringLiteral("3500"));
    // The branches' figures, typed in the grid: employees, payroll, cuota sindical.
    w.SSTab1->setCurrentIndex(1);
    // Lets the tab switch take effect so the grid is laid out before visualRect reads its cells.
    QCoreApplication::processEvents();
    const QStringList typed[] = {{QStringLiteral("4"), QStringLiteral("1000"), QStringLiteral("12,5")},
                                 {QStringLiteral("3"), QStringLiteral("500"), QStringLiteral("0")},
                                 {QStringLiteral("6"), QStringLiteral("2000"), QStringLiteral("7,25")}};
    QTableView* view = w.grid->Grid1;
    for (int row = 0; row < 3; ++row) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row, 2)).center());
        QCoreApplication::processEvents();
        for (int column = 0; column < 3; ++column) {
            QLineEdit* editor = w.grid->txtEdit;
            QVERIFY(editor->isVisible());
            editor->selectAll();
            QTest::keyClicks(editor, typed[row][column]);
            if (column < 2)
                QTest::keyClick(editor, Qt::Key_Right);
        }
    }
    // The first tab: 0.5 % and cuota sindical to pay, as calculated.
    w.SSTab1->setCurrentIndex(0);
    QCoreApplication::processEvents();
    // These match the sums: 0.5 % of 3500 is 17.50, and the branches' cuota sindical is 12.5 + 0 +
    // 7.25 = 19.75.
    TestSupport::typeIn(w.txtAPagar05, QStringLiteral("17,50"));
    TestSupport::typeIn(w.txtAPagarCuotaSindical, QStringLiteral("19,75"));

    const QList<int> jobsBefore = PrintedPages::jobIds(queue);
    const QDateTime printedFrom = QDateTime::currentDateTime().addSecs(-1);
    // The handler requires that the first method is preselected, then accepts the dialog.
    const auto modal = TestSupport::onNextModal([](QWidget* shown) {
        auto* dialog = qobject_cast<frmMetodoEnvio*>(shown);
        QVERIFY(dialog);
        QVERIFY(dialog->optMetodo1->isChecked());
        QTest::mouseClick(dialog->cmdAceptar, Qt::LeftButton);
    });
    QTest::mouseClick(w.cmdImprimir, Qt::LeftButton);
    // Both the print and the mail must have succeeded for this single message to be recorded.
    QCOMPARE(dialogs.calls.last().title, QStringLiteral("INFORMACIÓN"));
    QCOMPARE(dialogs.calls.last().text, QStringLiteral("El mensaje ha sido enviado. - Liquidación impresa y grabada."));

    // The stored payment, column by column.
    QSqlQuery p = Database::query(
        QStringLiteral("select idmatriz, mes, anio, tipoboleta, totalempleados, porcentaje, importeapagar05, "
                       "importepagado05, porcentaje2, total_remuneracion, importeapagar2, importepagado2, "
                       "otros_importeapagar, otros_importeapagar_credito, orig_rect, numerador, sac_remuneracion, "
                       "extraord, importeacta, coef, pagadocoef from liquidaciones"));
    QVERIFY(p.next());
    // Derived values: 0.5 % of 3500 gives 17.5 and 2 % gives 70. The 13 employees and the 3500
    // payroll come from the first tab.
    const QVariantList expectedPayment = {company, 5, 2007, 1, 13, 0.5, 17.5, 17.5, 2.0, 3500.0, 70.0, 70.0,
                                          19.75, 19.75, 0, 1, 1, 0, 0.0, 0.0, 0.0};
    for (int c = 0; c < expectedPayment.size(); ++c)
        QVERIFY2(qFuzzyCompare(1.0 + p.value(c).toDouble(), 1.0 + expectedPayment[c].toDouble()),
                 qPrintable(QStringLiteral("column %1: %2").arg(c).arg(p.value(c).toString())));
    // The row is kept by position; the barcode below reads columns 1, 2, 4, 7, 11, 13, 18 and 20
    // from it.
    QVariantList stored;
    for (int c = 0; c < expectedPayment.size(); ++c)
        stored << p.value(c);
    QVERIFY(!p.next());
    const int id = w.IdLiquid;
    QSqlQuery s = Database::query(QStringLiteral("select idliquidacion, idsucursal, totalempleados, totalremuneraciones, "
                                                 "importeapagar05, importepagado05, importeapagar2, importepagado2 "
                                                 "from liquidaciones_suc order by id"));
    // Per branch: 0.5 % and 2 % of its payroll, for example 1000 gives 5 and 20. Its typed cuota
    // sindical sits in the fifth column.
    const QList<QVariantList> expectedLines = {{id, b1, 4, 1000.0, 12.5, 5.0, 20.0, 20.0},
                                               {id, b2, 3, 500.0, 0.0, 2.5, 10.0, 10.0},
                                               {id, b3, 6, 2000.0, 7.25, 10.0, 40.0, 40.0}};
    for (const QVariantList& line : expectedLines) {
        QVERIFY(s.next());
        for (int c = 0; c < line.size(); ++c)
            QVERIFY2(qFuzzyCompare(1.0 + s.value(c).toDouble(), 1.0 + line[c].toDouble()),
                     qPrintable(QStringLiteral("line of %1, column %2: %3").arg(line[1].toInt()).arg(c).arg(s.value(c).toString())));
    }
    QVERIFY(!s.next());

    // The barcode worked out from the stored figures.
    QSqlQuery companyRow = Database::query(QStringLiteral("select cuit from empresas where id = ?"), {company});
    QVERIFY(companyRow.next());
    const QString cuit = companyRow.value(0).toString();
    // With the stored row this comes to 0 + 17.5 + 0 + 70 + 19.75 = 107.25, the total the slip
    // prints.
    const double deposit = stored[20].toDouble() + stored[7].toDouble() + stored[18].toDouble() +
                           stored[11].toDouble() + stored[13].toDouble();
    // Field widths add up to 4+2+8+1+9+2+4+5+8+9+6+1 = 59. The CUIT's hyphens are skipped by
    // taking its parts around them, and the check digit makes 60.
    QString digits = QStringLiteral("4093") + cuit.left(2) + cuit.mid(3, 8) + cuit.right(1) + hundredths(deposit, 9) +
                     stored[1].toString().rightJustified(2, u'0') + stored[2].toString().rightJustified(4, u'0') +
                     stored[4].toString().rightJustified(5, u'0') + hundredths(stored[7], 8) +
                     hundredths(stored[11], 9) + hundredths(stored[13], 6) + QStringLiteral("8");
    digits += QString::number(checkDigit(digits));
    QCOMPARE(digits.size(), 60);

    // Two jobs: the slip, then the branch report (cups-pdf names its files by job).
    const QList<int> jobs = PrintedPages::jobIds(queue);
    // Other jobs may already sit in the queue. This print adds two, so the last two ids are taken
    // as the slip and then the report.
    QVERIFY(jobs.size() >= 2 + jobsBefore.size());
    const int slipJob = jobs[jobs.size() - 2];
    const int reportJob = jobs.last();
    QVERIFY(!jobsBefore.contains(slipJob));
    // printedFrom is one second early, so a file stamped in the same second as the click still
    // counts.
    const QString slipPdf = TestSupport::waitForPdf(QStringLiteral("-job_%1.pdf").arg(slipJob), 60, printedFrom);
    QVERIFY2(!slipPdf.isEmpty(), qPrintable(TestSupport::cupsPdfFolder()));
    QVERIFY(QFileInfo(slipPdf).lastModified() >= printedFrom);

    // The probe is set up through Printers::applyTo on A4, so the printable top in millimetres
    // matches the page the slip was drawn on. slipCopies uses it to read each copy's barcode.
    QPrinter probe(QPrinter::PrinterResolution);
    Printers::applyTo(probe);
    probe.setPageSize(QPageSize(QPageSize::A4));
    const QRectF printable = probe.pageLayout().paintRect(QPageLayout::Millimeter);
    for (const QString& copy : PrintedPages::slipCopies(slipPdf, printable.top()))
        QCOMPARE(copy, digits);

    // The texts, from the documents the queue received (cups-pdf's own files
    // carry unnamed glyphs).
    const QStringList received = PrintedPages::lastReceived(2);
    QCOMPARE(received.size(), 2);
    // CUPS names spooled documents d<job, five digits>-001, so this ties the second received
    // document to the report job.
    QVERIFY(received[1].endsWith(QStringLiteral("/d%1-001").arg(reportJob, 5, 10, QChar(u'0'))));
    const QString slip = PrintedPages::text(received[0]).simplified();
    const QString report = PrintedPages::text(received[1]).simplified();
    // The slip carries two copies, so every figure and the barcode appear twice.
    QCOMPARE(slip.count(QStringLiteral("MONTO TOTAL A DEPOSITAR $ 107,25")), 2);
    QVERIFY2(slip.count(QStringLiteral("CIENTO SIETE CON ( 25/100)")) == 2, qPrintable(slip));
    QCOMPARE(slip.count(digits), 2);

    QVERIFY2(report.contains(QStringLiteral("Detalle de Centralizaciòn de Aportes")), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("Total de sucursales: 3")), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("Total Remuneraciones: $ 3.500,00")), qPrintable(report));
    for (const char* line : {"1 - MITRE 10 - Salta", "2 - BELGRANO 5 - Salta", "3 - SAN MARTIN 7 - Salta", "Página Nº 1 de 1"})
        QVERIFY2(report.contains(QString::fromUtf8(line)), line);
    // Totals row: 13 employees, the 3500 payroll, 19.75 cuota sindical and 70 for the 2 %.
    const QRegularExpression totals(QStringLiteral("Totales\\s+13\\s+\\$3500,00\\s+\\$19,75\\s+\\$70,00"));
    QVERIFY2(totals.match(report).hasMatch(), qPrintable(report));

    // The mail as the server received it.
    const QByteArray mail = sink.message();
    // Headers end at the first empty line; the body starts four bytes after it.
    const qsizetype split = mail.indexOf("\r\n\r\n");
    QVERIFY(split > 0);
    QVERIFY2(mail.left(split).contains("\r\nSubject: 30-12345678-1.2007050000\r\n"), mail.constData());
    const QStringList body = QString::fromUtf8(mail.mid(split + 4)).split(QStringLiteral("\r\n"));
    // The body ends with CRLF, so the split leaves an empty last element. The first line holds the
    // company and period, 3 branches, 13 employees and the totals. Each branch line holds its
    // cuota, its 2 %, its number, address, postal code, employees and payroll.
    QCOMPARE(body, (QStringList{QStringLiteral("30-12345678-1|052007|0000|0000|3|13|3500.00|19.75|70.00"),
                                QStringLiteral("12.50|20.00|1|MITRE 10 - Salta|4400|4|1000.00"),
                                QStringLiteral("0.00|10.00|2|BELGRANO 5 - Salta|4401|3|500.00"),
                                QStringLiteral("7.25|40.00|3|SAN MARTIN 7 - Salta|4530|6|2000.00"), QString()}));
}

TALVEN_TEST_MAIN(TestPeriodE2E)
#include "tst_periode2e.moc"
