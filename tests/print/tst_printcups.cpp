/*
 * Prints one period slip through the real CUPS queue named by TALVEN_TEST_PRINTER and checks the
 * output. cups-pdf turns the job into a PDF in the user's PDF folder, and waitForPdf finds it by
 * its document title. Each of the two copies is rasterised on its own with pdftoppm and read with
 * zbarimg, which must return the payment digits. The pdftotext word boxes of the spooled document
 * then show that fixed texts sit within 1 mm of their layout positions, measured from the top-left
 * of the A4 printable area.
 */
#include "TestSupport.h"

#include "ui/Printers.h"
#include "print/BarcodeOptions.h"
#include "print/PageSurface.h"
#include "print/PageWriter.h"
#include "print/PaymentSlip.h"
#include "slipfixture.h"

#include <QDirIterator>
#include <QLocale>
#include <QPageLayout>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <pwd.h>
#include <unistd.h>

namespace {

// cups-pdf writes each job into the PDF folder of the job's owner.
QString cupsPdfFolder()
{
    // Falls back to /root when the user has no passwd entry.
    const passwd* user = ::getpwuid(::geteuid());
    return QString::fromLocal8Bit(user ? user->pw_dir : "/root") + QStringLiteral("/PDF");
}

// Polls up to seconds × 10 rounds with 100 ms between rounds, so each round takes longer when a
// candidate file is found. A file whose name contains the title is returned only when its size is
// non-zero and unchanged across a 300 ms wait. Returns an empty string on timeout.
QString waitForPdf(const QString& title, int seconds)
{
    for (int i = 0; i < seconds * 10; ++i) {
        QDirIterator it(cupsPdfFolder(), {QStringLiteral("*.pdf")}, QDir::Files);
        while (it.hasNext()) {
            const QString file = it.next();
            if (QFileInfo(file).fileName().contains(title)) {
                // Wait until cups-pdf has finished writing it.
                const qint64 size = QFileInfo(file).size();
                QTest::qWait(300);
                if (size > 0 && QFileInfo(file).size() == size)
                    return file;
            }
        }
        QTest::qWait(100);
    }
    return {};
}

// A word's text and the top-left corner of its box, in millimetres.
struct Word {
    QString text;
    double xMm, yMm;
};

// Runs pdftotext -bbox with output to stdout and reads xMin, yMin and the text of each word
// element. Points become millimetres by ×25.4/72, so 72 pt gives 25.4 mm. The list is empty when
// the tool prints nothing.
QList<Word> wordsOf(const QString& pdf)
{
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    run.waitForFinished(30000);
    const QString html = QString::fromUtf8(run.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    QList<Word> words;
    auto it = word.globalMatch(html);
    while (it.hasNext()) {
        const auto m = it.next();
        words << Word{m.captured(3), m.captured(1).toDouble() * 25.4 / 72.0, m.captured(2).toDouble() * 25.4 / 72.0};
    }
    return words;
}

} // namespace

// One slip through the real CUPS queue: read back by a barcode reader and
// by the PDF's text positions.
class TestPrintCups : public QObject {
    Q_OBJECT
private slots:
    void slipThroughTheQueue();
};

void TestPrintCups::slipThroughTheQueue()
{
    const QString queue = qEnvironmentVariable("TALVEN_TEST_PRINTER");
    TALVEN_NEED_PEER(!queue.isEmpty(), "the CUPS queue that test.sh starts");
    // With the es_AR locale the slip formats amounts with a decimal comma, matching the fixture's
    // text figures.
    QLocale::setDefault(QLocale(QStringLiteral("es_AR")));
    const QPrinterInfo info = QPrinterInfo::printerInfo(queue);
    QVERIFY(!info.isNull());
    Printers::setCurrent({queue, info.makeAndModel()});

    // The process id in the title keeps a PDF from another run from being taken for this one.
    const QString title = QStringLiteral("boleta-prueba-%1").arg(QCoreApplication::applicationPid());
    QRectF printable;
    {
        // The callback sets up each printer the surface opens and names the document, which is how
        // waitForPdf recognises the file. The surface and page live only in this block, which ends
        // before the PDF is awaited.
        PrinterSurface surface([&](QPrinter& printer, int) {
            Printers::applyTo(printer);
            printer.setDocName(title);
        });
        PageWriter page(surface);
        BarcodeOptions barcode;
        barcode.presetAtStartup();
        imprimirSlipPeriodo(page, barcode, periodFixture(true, true));
        QCOMPARE(surface.documents(), 1);
        QVERIFY(!surface.failed());
        // A printer set up the same way, but on A4, gives the printable rectangle in mm. Slip
        // coordinates are measured from its origin.
        QPrinter probe(QPrinter::PrinterResolution);
        Printers::applyTo(probe);
        probe.setPageSize(QPageSize(QPageSize::A4));
        printable = probe.pageLayout().paintRect(QPageLayout::Millimeter);
    }
    const QString pdf = waitForPdf(title, 60);
    QVERIFY2(!pdf.isEmpty(), qPrintable(cupsPdfFolder()));

    // Each copy rendered on its own (the cut line is at 134 mm): a reader
    // reports a code once per picture.
    QTemporaryDir work;
    const QString digits = QStringLiteral("409320000000028000181060052007000120012000000004800000961084");
    // The pixel row at 300 dpi of the 134 mm cut line below the printable top. For example, a 5 mm
    // margin gives 139 / 25.4 × 300 ≈ 1641. At 300 dpi, A4 is 2480 × 3508 pixels.
    const int cut = int((printable.top() + 134.0) / 25.4 * 300.0);
    // Two strips, from the top to the cut and from the cut to the page bottom, so the reader sees
    // one code in each picture.
    for (const auto& [y, h] : {std::pair{0, cut}, std::pair{cut, 3508 - cut}}) {
        const QString png = work.filePath(QStringLiteral("copia%1").arg(y));
        QProcess render;
        render.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("300"),
                                                  QStringLiteral("-x"), QStringLiteral("0"), QStringLiteral("-y"), QString::number(y),
                                                  QStringLiteral("-W"), QStringLiteral("2480"), QStringLiteral("-H"), QString::number(h),
                                                  QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, png});
        QVERIFY(render.waitForFinished(60000));
        QCOMPARE(render.exitCode(), 0);
        QProcess zbar;
        // pdftoppm with -singlefile appends ".png" to the name it was given, so the reader opens
        // that file.
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png + QStringLiteral(".png")});
        QVERIFY(zbar.waitForFinished(60000));
        QCOMPARE(QString::fromLatin1(zbar.readAllStandardOutput()).trimmed(), digits);
    }

    // cups-pdf's own file carries its text as unnamed glyphs; the anchors are
    // read from the document the queue received, kept in its spool.
    const QString spool = QFileInfo(qEnvironmentVariable("CUPS_SERVER")).absolutePath() + QStringLiteral("/spool");
    // Document files of the spool, sorted newest first by QDir::Time, so the first is the job just
    // printed.
    const QFileInfoList received = QDir(spool).entryInfoList({QStringLiteral("d*-001")}, QDir::Files, QDir::Time);
    QVERIFY2(!received.isEmpty(), qPrintable(spool));
    const QList<Word> words = wordsOf(received.first().absoluteFilePath());
    struct Anchor {
        QString text;
        double x, y;
        int occurrence;
    };
    // Expected positions in mm from the printable origin. occurrence picks the nth matching word
    // counted from 0: the digits at occurrence 1 are those of the duplicate, 130 mm below the
    // original's 120.
    const QList<Anchor> anchors = {{QStringLiteral("TALVEN"), 25, 5, 0},      {QStringLiteral("FORMA"), 6, 99, 0},
                                   {QStringLiteral("MONTO"), 105, 211, 1},     {QStringLiteral("DUPLICADO"), 160, 250, 0},
                                   {digits, 70, 250, 1},                      {QStringLiteral("Declaro"), 10, 263, 0}};
    for (const Anchor& a : anchors) {
        int seen = 0;
        const Word* found = nullptr;
        for (const Word& w : words)
            if (w.text == a.text && seen++ == a.occurrence) {
                found = &w;
                break;
            }
        QVERIFY2(found, qPrintable(a.text));
        const double x = found->xMm - printable.left();
        const double y = found->yMm - printable.top();
        QVERIFY2(qAbs(x - a.x) <= 1.0 && qAbs(y - a.y) <= 1.0,
                 qPrintable(QStringLiteral("%1 at %2, %3").arg(a.text).arg(x).arg(y)));
    }
    // The PDF is removed once checked, so the user's PDF folder does not fill up across runs.
    QFile::remove(pdf);
}

TALVEN_TEST_MAIN(TestPrintCups)
#include "tst_printcups.moc"
