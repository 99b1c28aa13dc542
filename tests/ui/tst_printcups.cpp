/*
 * Prints through real CUPS queues and checks what they receive. A period slip goes to the shared
 * queue named by TALVEN_TEST_PRINTER, and its PDF is read back for barcodes and word positions.
 * Failures are staged on a private queue built with lpadmin (refusing jobs, removed, or a CUPS
 * server that cannot be reached) and must end in one print-error dialog with no job on any queue.
 * A queue that starts refusing after the page is drawn must make endDocument throw PrintError.
 * Each test needs the shared queue and returns early through TALVEN_NEED_PEER without it.
 */
#include "TestSupport.h"

#include "PrintedPages.h"
#include "RecordingDialogs.h"
#include "ui/Printers.h"
#include "print/BarcodeOptions.h"
#include "print/PageSurface.h"
#include "ui/PrinterSurface.h"
#include "print/PageWriter.h"
#include "print/PaymentSlip.h"
#include "print/PrintError.h"
#include "../print/slipfixture.h"

#include <QLocale>
#include <QPageLayout>
#include <QPrinterInfo>
#include <QProcess>
#include <cups/cups.h>
#include <optional>

namespace {

// Runs a CUPS admin command and succeeds only on a normal exit with code 0 within 30 seconds. On
// failure it logs the command line and its merged stdout/stderr.
bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool ok = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ok)
        qWarning().noquote() << program << arguments.join(u' ') << process.readAll();
    return ok;
}

// A cups-pdf queue of its own for a test that refuses or removes it, so the
// shared queue stays as it is for the other tests.
struct TemporaryQueue {
    // The process id in the name keeps two test runs on one machine from sharing a queue. This
    // member must stay declared before made, which uses it in its initializer.
    QString name = QStringLiteral("TalvenPrueba%1").arg(QCoreApplication::applicationPid());
    // Creates and enables (-E) a cups-pdf queue at construction; callers check made before using
    // the queue.
    bool made = run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                                                QStringLiteral("cups-pdf:/"), QStringLiteral("-P"),
                                                QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd")});
    ~TemporaryQueue()
    {
        // The queue is deleted only if it still exists, because the "remove" case already deleted
        // it.
        if (!QPrinterInfo::printerInfo(name).isNull())
            run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name});
    }
};

// The CUPS client library talks to this server until the test ends.
struct ServerFor {
    // Points the CUPS client library at the given server, here a socket path where nothing
    // listens.
    explicit ServerFor(const QByteArray& server) { cupsSetServer(server.constData()); }
    // Passing nullptr returns the library to its default server, so later job counts reach the
    // real queue again.
    ~ServerFor() { cupsSetServer(nullptr); }
};

} // namespace

// One slip through the real CUPS queue: read back by a barcode reader and
// by the PDF's text positions.
class TestPrintCups : public QObject {
    Q_OBJECT
private slots:
    void slipThroughTheQueue();
    void printerFailures_data();
    void printerFailures();
    void jobRefusedAtTheEnd();
};

void TestPrintCups::slipThroughTheQueue()
{
    const QString queue = qEnvironmentVariable("TALVEN_TEST_PRINTER");
    TALVEN_NEED_PEER(!queue.isEmpty(), "the CUPS queue that test.sh starts");
    // The locale is set before anything is drawn, so the slip is formatted the same way on every
    // machine.
    QLocale::setDefault(QLocale(QStringLiteral("es_AR")));
    const QPrinterInfo info = QPrinterInfo::printerInfo(queue);
    QVERIFY(!info.isNull());
    // The queue's make and model is passed along with its name; the failure tests below pass an
    // empty string instead.
    Printers::setCurrent({queue, info.makeAndModel()});

    const QString title = QStringLiteral("boleta-prueba-%1").arg(QCoreApplication::applicationPid());
    QRectF printable;
    {
        // The setup callback gives each job the current printer's settings and a title unique to
        // this run, which is how waitForPdf finds the output file later.
        PrinterSurface surface([&](QPrinter& printer, int) {
            Printers::applyTo(printer);
            printer.setDocName(title);
        });
        PageWriter page(surface);
        BarcodeOptions barcode;
        barcode.presetAtStartup();
        printPeriodSlip(page, barcode, periodFixture(true, true));
        QCOMPARE(surface.documents(), 1);
        QVERIFY(!surface.failed());
        // A second printer set up the same way but forced to A4 gives the printable area in
        // millimetres. Its top-left corner is the origin that the anchor positions below are
        // measured from.
        QPrinter probe(QPrinter::PrinterResolution);
        Printers::applyTo(probe);
        probe.setPageSize(QPageSize(QPageSize::A4));
        printable = probe.pageLayout().paintRect(QPageLayout::Millimeter);
    }
    // This block has closed, so the surface and page are gone before the wait of up to 60 seconds
    // for cups-pdf's file begins.
    const QString pdf = TestSupport::waitForPdf(title, 60);
    QVERIFY2(!pdf.isEmpty(), qPrintable(TestSupport::cupsPdfFolder()));

    // Each copy read on its own (the cut line is at 134 mm).
    const QString digits = QStringLiteral("409320000000028000181060052007000120012000000004800000961084");
    // The page is split into its two copies relative to the printable top, and each copy's barcode
    // must decode to the same 60 digits.
    const QStringList copies = PrintedPages::slipCopies(pdf, printable.top());
    QCOMPARE(copies.size(), 2);
    for (const QString& copy : copies)
        QCOMPARE(copy, digits);

    // cups-pdf's own file carries its text as unnamed glyphs; the anchors are
    // read from the document the queue received, kept in its spool.
    const QString received = PrintedPages::lastReceived();
    QVERIFY(!received.isEmpty());
    const QList<PrintedPages::Word> words = PrintedPages::words(received);
    // An anchor is a word, its expected position in millimetres from the printable area's corner,
    // and which match of the word to take. For example, MONTO uses occurrence 1, the second MONTO
    // on the page.
    struct Anchor {
        QString text;
        double x, y;
        int occurrence;
    };
    const QList<Anchor> anchors = {{QStringLiteral("TALVEN"), 25, 5, 0},      {QStringLiteral("FORMA"), 6, 99, 0},
                                   {QStringLiteral("MONTO"), 105, 211, 1},     {QStringLiteral("DUPLICADO"), 160, 250, 0},
                                   {digits, 70, 250, 1},                      {QStringLiteral("Declaro"), 10, 263, 0}};
    for (const Anchor& a : anchors) {
        const PrintedPages::Word* found = PrintedPages::find(words, a.text, a.occurrence);
        QVERIFY2(found, qPrintable(a.text));
        const double x = found->xMm - printable.left();
        const double y = found->yMm - printable.top();
        // Each anchor may sit at most 1 mm off its expected place on either axis.
        QVERIFY2(qAbs(x - a.x) <= 1.0 && qAbs(y - a.y) <= 1.0,
                 qPrintable(QStringLiteral("%1 at %2, %3").arg(a.text).arg(x).arg(y)));
    }
    QFile::remove(pdf);
}

void TestPrintCups::printerFailures_data()
{
    // failure selects how the queue is broken; description is a fragment that must appear in the
    // error text.
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("description");
    QTest::newRow("queue refusing jobs") << "reject" << "no acepta trabajos (fuera de servicio)";
    QTest::newRow("queue removed") << "remove" << "no existe";
    QTest::newRow("print service unreachable") << "server" << "No se pudo consultar la impresora";
}

// The queue is checked before anything is drawn: the print command shows
// the print error, says nothing was printed, and no job goes anywhere, not
// to the refusing queue and not to the default one either.
void TestPrintCups::printerFailures()
{
    QFETCH(QString, failure);
    QFETCH(QString, description);
    const QString shared = qEnvironmentVariable("TALVEN_TEST_PRINTER");
    TALVEN_NEED_PEER(!shared.isEmpty(), "the CUPS queue that test.sh starts");
    // Every row gets a fresh private queue, so cupsreject or lpadmin -x never touch the shared
    // one.
    TemporaryQueue queue;
    QVERIFY(queue.made);
    Printers::setCurrent({queue.name, QString()});
    if (failure == QStringLiteral("reject"))
        QVERIFY(run(QStringLiteral("cupsreject"), {QStringLiteral("-r"), QStringLiteral("fuera de servicio"), queue.name}));
    else if (failure == QStringLiteral("remove"))
        QVERIFY(run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue.name}));
    // Job counts are taken after the breakage and before printing, so any job the print command
    // submits would raise them.
    const int sharedJobs = PrintedPages::jobsOf(shared);
    // Only a queue that still exists has jobs to count; in the "remove" and "server" cases the
    // private queue is not counted afterwards either.
    const int ownJobs = failure == QStringLiteral("reject") ? PrintedPages::jobsOf(queue.name) : 0;

    RecordingDialogs dialogs;
    const QString title = QStringLiteral("boleta-%1-%2").arg(failure).arg(QCoreApplication::applicationPid());
    PrinterSurface surface([&](QPrinter& printer, int) { printer.setDocName(title); });
    PageWriter page(surface);
    BarcodeOptions barcode;
    bool printed = true;
    {
        // The unreachable server applies only inside this block, around the print command alone;
        // the job counts after it talk to the real server.
        std::optional<ServerFor> unreachable;
        if (failure == QStringLiteral("server"))
            unreachable.emplace(QDir::tempPath().toLocal8Bit() + "/talven-sin-cups.sock");
        printed = printOrReport(page, true, [&] { printPeriodSlip(page, barcode, periodFixture(false, false)); });
    }
    QVERIFY(!printed);
    QVERIFY(surface.failed());
    QCOMPARE(surface.documents(), 0);
    // Exactly one dialog is expected, the print error. No second message follows it.
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].title, QStringLiteral("ERROR DE IMPRESION"));
    const QString text = dialogs.calls[0].text;
    // Every failure reports error number 482, and the description must name both the cause and the
    // queue.
    QVERIFY2(text.startsWith(QStringLiteral("Se ha producido un error en la impresión. \r\nNº: 482\r\nDescripción: ")), qPrintable(text));
    QVERIFY2(text.contains(description) && text.contains(queue.name), qPrintable(text));
    QCOMPARE(PrintedPages::jobsOf(shared), sharedJobs);
    if (failure == QStringLiteral("reject"))
        QCOMPARE(PrintedPages::jobsOf(queue.name), ownJobs);

    // Accepting again, the same queue prints.
    if (failure == QStringLiteral("reject")) {
        // The same surface and page are used again. The failed attempt left documents() at 0, so
        // one successful job brings it to 1.
        QVERIFY(run(QStringLiteral("cupsaccept"), {queue.name}));
        RecordingDialogs quiet;
        QVERIFY(printOrReport(page, true, [&] { printPeriodSlip(page, barcode, periodFixture(false, false)); }));
        QCOMPARE(surface.documents(), 1);
        QCOMPARE(PrintedPages::jobsOf(queue.name), ownJobs + 1);
        QVERIFY(quiet.calls.isEmpty());
        const QString pdf = TestSupport::waitForPdf(title, 60);
        QVERIFY(!pdf.isEmpty());
        QFile::remove(pdf);
    }
    // This puts the application's printer back for the following tests.
    Printers::resetToDefault();
}

// A queue that stops accepting while the page is being drawn: the job is
// refused when the document is submitted, and that is a print error too.
void TestPrintCups::jobRefusedAtTheEnd()
{
    TALVEN_NEED_PEER(!qEnvironmentVariable("TALVEN_TEST_PRINTER").isEmpty(), "the CUPS queue that test.sh starts");
    TemporaryQueue queue;
    QVERIFY(queue.made);
    Printers::setCurrent({queue.name, QString()});
    // The job count is taken before any drawing, so a job reaching the queue would show in the
    // last check.
    const int jobs = PrintedPages::jobsOf(queue.name);
    PrinterSurface surface;
    PageWriter page(surface);
    page.at(10, 10);
    page.print(QStringLiteral("TALVEN"));
    // The queue starts refusing only after text is on the page, so the refusal can surface only
    // when the document is submitted.
    QVERIFY(run(QStringLiteral("cupsreject"), {queue.name}));
    try {
        page.endDocument();
        QFAIL("a refused job was taken as printed");
    } catch (const PrintError& e) {
        QCOMPARE(e.number(), PrintError::Printer);
        QVERIFY2(e.description().contains(QStringLiteral("no recibió el documento")), qPrintable(e.description()));
    }
    QVERIFY(surface.failed());
    QCOMPARE(surface.documents(), 0);
    // A refused job leaves the queue's job count unchanged.
    QCOMPARE(PrintedPages::jobsOf(queue.name), jobs);
    Printers::resetToDefault();
}

TALVEN_TEST_MAIN(TestPrintCups)
#include "tst_printcups.moc"
