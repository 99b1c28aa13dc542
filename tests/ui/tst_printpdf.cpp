/*
 * Prints every form twice, first to the CUPS test queue and then to PDF files, and requires the
 * files to match the received documents word for word within 0.5 mm. It also covers the folder
 * question and the question before replacing a file, a folder that cannot be used, and the print
 * preview's Cancel and Print. init builds a fresh PeriodScene, whose recorded dialogs the tests
 * read and answer. It also sets up a mail session aimed at a loopback SMTP sink and clears the PDF
 * run folder. prepare opens and fills a form window and returns its print command, so one test can
 * run the same command several times. cleanup tears this down and resets the printer.
 */
#include "PeriodScene.h"
#include "TestSupport.h"

#include "PrintedPages.h"
#include "RecordingDialogs.h"
#include "acts/frmNuevaLiquidExtra.h"
#include "base/Clock.h"
#include "company/frmImpRubros.h"
#include "data/DataRoutines.h"
#include "data/Database.h"
#include "data/FileCopy.h"
#include "period/frmNuevaLiquid.h"
#include "send/FederationAddress.h"
#include "send/MailAccount.h"
#include "send/SmtpMailSession.h"
#include "settlement/Sucursal.h"
#include "settlement/Sucursales.h"
#include "ui/AppState.h"
#include "ui/PrintOutput.h"
#include "ui/Printers.h"

#include <QDir>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <functional>
#include <memory>

using PrintedPages::Word;

namespace {

// The company's CUIT; every expected PDF file name begins with it.
const QString Cuit = QStringLiteral("30-12345678-1");

// The cut line of the slips (134 mm) in pixels of a 300 dpi render.
constexpr int Cut = int(134.0 / 25.4 * 300.0);


// The slip's digits in clear: the one word of sixty digits.
QString clearDigits(const QList<Word>& words)
{
    // Returns the first word that is exactly sixty digits, or an empty string when there is none,
    // so the size check that follows fails.
    static const QRegularExpression sixty(QStringLiteral("^\\d{60}$"));
    for (const Word& w : words)
        if (sixty.match(w.text).hasMatch())
            return w.text;
    return {};
}

// The same words in the same order, each within 0.5 mm of its place on the
// other document.
void compareLayout(const QString& printed, const QString& file)
{
    const QList<Word> a = PrintedPages::words(printed);
    const QList<Word> b = PrintedPages::words(file);
    QVERIFY2(!a.isEmpty(), qPrintable(printed));
    QStringList textsA, textsB;
    for (const Word& w : a)
        textsA << w.text;
    for (const Word& w : b)
        textsB << w.text;
    // This check returns from the function on a mismatch, so the loop below can index b by a's
    // positions: both lists then have the same length.
    QCOMPARE(textsB, textsA);
    for (qsizetype i = 0; i < a.size(); ++i)
        QVERIFY2(qAbs(a[i].xMm - b[i].xMm) <= 0.5 && qAbs(a[i].yMm - b[i].yMm) <= 0.5 && a[i].page == b[i].page,
                 qPrintable(QStringLiteral("%1 printed at %2, %3; in the file at %4, %5")
                                .arg(a[i].text)
                                .arg(a[i].xMm)
                                .arg(a[i].yMm)
                                .arg(b[i].xMm)
                                .arg(b[i].yMm)));
}

// Keeps only the dialogs of kind "message", in the order they were shown; folder and question
// dialogs are dropped.
QStringList messagesOf(const RecordingDialogs& dialogs)
{
    QStringList out;
    for (const auto& c : dialogs.calls)
        if (c.kind == QStringLiteral("message"))
            out << c.text;
    return out;
}

} // namespace

// Every printed form as PDF files and behind a preview: the files are the
// pages the CUPS queue receives, word for word and place for place.
class TestPrintPdf : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void formsAsFiles_data();
    void formsAsFiles();
    void existingFileAsksFirst_data();
    void existingFileAsksFirst();
    void folderRefused_data();
    void folderRefused();
    void previewCancelStopsEverything_data();
    void previewCancelStopsEverything();
    void previewPrintsThePage();

private:
    // A window of the form, its payment saved, and its print command.
    std::function<void()> prepare(const QString& form);
    bool useQueue();

    // Name of the shared CUPS queue taken from TALVEN_TEST_PRINTER; empty when the run has none.
    QString queue_;
    // The loopback SMTP sink, started once for the whole test case; its port goes into each test's
    // mail account.
    std::unique_ptr<SmtpSink> sink_;
    std::unique_ptr<PeriodScene> scene_;
    // Points into scene_ and does not own the dialogs. cleanup sets it to null before scene_ is
    // destroyed.
    RecordingDialogs* dialogs_ = nullptr;
    std::unique_ptr<SmtpMailSession> session_;
    // Owns the form window under test, so cleanup closes it.
    std::unique_ptr<QWidget> window_;
    // The folder that PDF files are written to; init empties it before each test.
    QTemporaryDir files_;
};

void TestPrintPdf::initTestCase()
{
    queue_ = qEnvironmentVariable("TALVEN_TEST_PRINTER");
    sink_ = std::make_unique<SmtpSink>();
}

bool TestPrintPdf::useQueue()
{
    // True only when the queue is configured and TestSupport::useTestQueue() returns that same
    // queue name.
    return !queue_.isEmpty() && TestSupport::useTestQueue() == queue_;
}

void TestPrintPdf::init()
{
    TestSupport::clearSettings();
    scene_ = std::make_unique<PeriodScene>();
    dialogs_ = &scene_->dialogs;
    session_ = std::make_unique<SmtpMailSession>();
    setMailSession(session_.get());
    MailAccount account;
    // The account sends to the loopback sink without encryption, so mail sent by the period window
    // can be counted through sink_->messages().
    account.server = QStringLiteral("127.0.0.1");
    account.port = sink_->port;
    account.security = MailAccount::None;
    account.sender = QStringLiteral("empresa@ejemplo.com.ar");
    account.store();
    Global::SetCorreoTalven(QStringLiteral("aportes@talven.org.ar"));
    // The form's PedirMetodoEnvio hook is replaced by one that always returns 1, so no dialog asks
    // for it; cleanup clears it again.
    frmNuevaLiquid::PedirMetodoEnvio = [] { return 1; };
    // With no run folder set, the first PDF command of a test must ask for a folder.
    PrintOutput::setRunFolder(QString());
    QDir(files_.path()).removeRecursively();
    QDir().mkpath(files_.path());
}

void TestPrintPdf::cleanup()
{
    // The window is destroyed first, before the mail session is detached and the scene with its
    // dialogs is released.
    window_.reset();
    frmNuevaLiquid::PedirMetodoEnvio = {};
    setMailSession(nullptr);
    session_.reset();
    Printers::resetToDefault();
    PrintOutput::setRunFolder(QString());
    dialogs_ = nullptr;
    scene_.reset();
}

std::function<void()> TestPrintPdf::prepare(const QString& form)
{
    // The category list needs no company or saved payment; its print command is the dialog's
    // Imprimir.
    if (form == QStringLiteral("category list")) {
        auto* dialog = new frmImpRubros;
        window_.reset(dialog);
        return [dialog] { dialog->Imprimir(); };
    }
    const bool branches = form == QStringLiteral("branch report");
    // Only the branch report's company is created with branches.
    const int company = TestSupport::addCompany(Cuit, QStringLiteral("LA ESQUINA SA"), branches);
    Global::EmpresaActual = company;
    Global::NombreEmpresaActual = QStringLiteral("LA ESQUINA SA");
    if (form == QStringLiteral("acts slip")) {
        auto* w = new frmNuevaLiquidExtra;
        window_.reset(w);
        w->ModoAltaNueva = true;
        w->load();
        TestSupport::showActive(*w);
        // The acts form is filled with acta 12, installment 4 and 1000 to pay, then saved, which
        // matches the expected file name "Actas 000012 Cuota 4".
        TestSupport::typeIn(w->txtNroActa, QStringLiteral("12"));
        TestSupport::typeIn(w->txtNroCuota, QStringLiteral("4"));
        TestSupport::typeIn(w->txtApagarActa, QStringLiteral("1000"));
        w->save();
        return [w] { QTest::mouseClick(w->cmdImprimir, Qt::LeftButton); };
    }
    // The period's original saved before: the new payment is its first rectification.
    if (form == QStringLiteral("rectification slip"))
        TestSupport::addPayment(company, 5, 2007, 0, 1);
    // 41 branches: the report's second page holds the last one.
    for (int code = 1; code <= (branches ? 41 : 0); ++code)
        TestSupport::addBranch(company, code, {.address = QStringLiteral("MITRE %1").arg(code)});
    // Every form that reaches this point (period, rectification and branch report) is a new period
    // payment of 10 employees and 3000 in pay.
    auto* w = new frmNuevaLiquid;
    window_.reset(w);
    w->ModoAltaNueva = true;
    w->load();
    TestSupport::showActive(*w);
    TestSupport::typeIn(w->txtEmpleados, QStringLiteral("10"));
    TestSupport::typeIn(w->txtRemun, QStringLiteral("3000"));
    if (branches) {
        // Branches 1 and 41 together carry the period's totals: 4 + 6 = 10 employees and 1000 +
        // 2000 = 3000 in pay.
        Sucursales& lines = w->LiqActual->Sucursales();
        lines.Item(1)->setCantEmpleados(4);
        lines.Item(1)->setRemuneraciones(TestSupport::money("1000"));
        lines.Item(41)->setCantEmpleados(6);
        lines.Item(41)->setRemuneraciones(TestSupport::money("2000"));
    }
    // Saved first, so both prints show the same saved payment.
    w->Grabar();
    return [w] { QTest::mouseClick(w->cmdImprimir, Qt::LeftButton); };
}

void TestPrintPdf::formsAsFiles_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("names"); // in the order printed; empty: the category list's pages
    QTest::addColumn<bool>("slip");
    // The names carry the CUIT, the period 2007-05 and the kind of form; the branch report adds
    // one file for each of its two detail pages.
    QTest::newRow("period slip") << "period slip" << QStringList{Cuit + QStringLiteral(" 2007-05 Periodo.pdf")} << true;
    QTest::newRow("rectification slip") << "rectification slip"
                                        << QStringList{Cuit + QStringLiteral(" 2007-05 Periodo Rectificativa 1.pdf")} << true;
    QTest::newRow("branch report") << "branch report"
                                   << QStringList{Cuit + QStringLiteral(" 2007-05 Periodo.pdf"),
                                                  Cuit + QStringLiteral(" 2007-05 Detalle Sucursales 1 de 2.pdf"),
                                                  Cuit + QStringLiteral(" 2007-05 Detalle Sucursales 2 de 2.pdf")}
                                   << true;
    QTest::newRow("acts slip") << "acts slip" << QStringList{Cuit + QStringLiteral(" 2007-06 Actas 000012 Cuota 4.pdf")} << true;
    QTest::newRow("category list") << "category list" << QStringList() << false;
}

void TestPrintPdf::formsAsFiles()
{
    QFETCH(QString, form);
    QFETCH(QStringList, names);
    QFETCH(bool, slip);
    TALVEN_NEED_PEER(useQueue(), "the CUPS queue that test.sh starts");
    TALVEN_NEED_PEER(sink_->up, "the loopback SMTP server (python3-aiosmtpd)");
    if (names.isEmpty()) {
        // The category list fits 53 rows a page, so the page count is rounded up; for example, 54
        // rows give (54 + 52) / 53 = 2 pages.
        const int pages = (TestSupport::rowCount(QStringLiteral("rubros")) + 52) / 53;
        for (int p = 1; p <= pages; ++p)
            names << QStringLiteral("Rubros %1 de %2.pdf").arg(p).arg(pages);
    }
    const std::function<void()> print = prepare(form);

    // Printed through the queue: one job a document.
    const int jobs = PrintedPages::jobsOf(queue_);
    // The starting job count and a time one second before printing go to the guard, which discards
    // what the queue produced during this test, even when the test returns early.
    const QDateTime since = QDateTime::currentDateTime().addSecs(-1);
    const auto discard = qScopeGuard([&] { PrintedPages::discardOutputs(queue_, jobs, since); });
    print();
    // One job for each expected document.
    QCOMPARE(PrintedPages::jobsOf(queue_), jobs + names.size());
    // The documents the queue received most recently, in the order printed, so printed[i] pairs
    // with names[i].
    const QStringList printed = PrintedPages::lastReceived(int(names.size()));

    // Then to files: the folder asked once, every document a file of one A4 page.
    Printers::setCurrent(Printers::pdfFile());
    dialogs_->calls.clear();
    // The one recorded answer is the folder path, given to the folder dialog.
    dialogs_->answers = {files_.path()};
    print();
    QCOMPARE(dialogs_->calls.first().kind, QStringLiteral("folder"));
    const QString last = dialogs_->calls.last().text;
    QVERIFY2(last.endsWith(QStringLiteral("Los archivos PDF están en la carpeta \"%1\".").arg(files_.path())), qPrintable(last));
    QVERIFY2(!last.contains(QStringLiteral("cancelada")), qPrintable(last));
    QStringList sorted = names;
    sorted.sort();
    // The folder holds exactly the expected files, compared as sorted lists because the directory
    // listing is sorted by name.
    QCOMPARE(QDir(files_.path()).entryList(QDir::Files, QDir::Name), sorted);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString file = QDir(files_.path()).filePath(names[i]);
        QCOMPARE(PrintedPages::pageCount(file), 1);
        QVERIFY2(PrintedPages::pageSize(file).contains(QStringLiteral("(A4)")), qPrintable(PrintedPages::pageSize(file)));
        compareLayout(printed[i], file);
        // The comparisons return only from compareLayout, so a failure there is caught here to
        // stop at the first bad file.
        if (QTest::currentTestFailed())
            return;
    }
    if (slip) {
        // Both copies' barcodes read back from the file's render carry the digits printed in clear.
        const QString file = QDir(files_.path()).filePath(names.first());
        const QString digits = clearDigits(PrintedPages::words(file));
        QCOMPARE(digits.size(), 60);
        // The upper copy is rendered from the top of page 1 down to the cut line.
        QCOMPARE(PrintedPages::barcodes(file, 1, 0, Cut), digits);
        // The lower copy runs from the cut to the foot of an A4 page at 300 dpi: 3508 − 1582 =
        // 1926 pixels.
        QCOMPARE(PrintedPages::barcodes(file, 1, Cut, 3508 - Cut), digits);
    }

    // The next command writes without asking again.
    dialogs_->calls.clear();
    // The run folder is now set, so no folder dialog should appear; each "replace the file?"
    // question is answered yes.
    dialogs_->answers = {true, true, true, true, true, true}; // the files are replaced
    print();
    for (const auto& c : dialogs_->calls)
        QVERIFY2(c.kind != QStringLiteral("folder"), qPrintable(c.title));
}

void TestPrintPdf::existingFileAsksFirst_data()
{
    QTest::addColumn<bool>("replace");
    QTest::addColumn<bool>("writeFails");
    QTest::newRow("no keeps the file") << false << false;
    QTest::newRow("yes replaces it") << true << false;
    // The new file is written aside and renamed once complete.
    QTest::newRow("yes, but the new file cannot be written") << true << true;
}

// A file of the same name: the question first, "No" its default; no keeps
// the file and stops the command.
void TestPrintPdf::existingFileAsksFirst()
{
    QFETCH(bool, replace);
    QFETCH(bool, writeFails);
    const std::function<void()> print = prepare(QStringLiteral("acts slip"));
    Printers::setCurrent(Printers::pdfFile());
    // With the run folder already set, the first dialog must be the replace question, not the
    // folder choice.
    PrintOutput::setRunFolder(files_.path());
    const QString name = Cuit + QStringLiteral(" 2007-06 Actas 000012 Cuota 4.pdf");
    QFile earlier(QDir(files_.path()).filePath(name));
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("el archivo anterior");
    earlier.close();
    // The path beside the earlier file where the new PDF is written before being renamed over it.
    const QString aside = FileCopy::temporaryFor(earlier.fileName());
    if (writeFails) {
        // A folder holding a file where the new file would be written.
        QVERIFY(QDir().mkpath(aside));
        QFile blocker(QDir(aside).filePath(QStringLiteral("x")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    // Runs whether or not a blocker was made, so the next row starts with a clear path.
    const auto unblock = qScopeGuard([&] { QDir(aside).removeRecursively(); });
    dialogs_->calls.clear();
    dialogs_->answers = {replace};

    print();

    QCOMPARE(dialogs_->calls.first().kind, QStringLiteral("question"));
    // The recorded preset confirms that "No" is the question's default answer.
    QCOMPARE(dialogs_->calls.first().preset, DefaultAnswer::No);
    QVERIFY2(dialogs_->calls.first().text.contains(name), qPrintable(dialogs_->calls.first().text));
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    const QByteArray content = earlier.readAll();
    const QStringList messages = messagesOf(*dialogs_);
    if (writeFails) {
        // The earlier file stays whole, the failure is said, and no success follows.
        QCOMPARE(content, QByteArray("el archivo anterior"));
        QVERIFY(!messages.isEmpty());
        for (const QString& m : messages)
            QVERIFY2(!m.contains(QStringLiteral("impresa")), qPrintable(m));
        QVERIFY2(messages.join(u' ').contains(name), qPrintable(messages.join(u'|')));
        return;
    }
    // Whether the file was replaced or kept, exactly one message follows the question.
    QCOMPARE(messages.size(), 1);
    if (replace) {
        QVERIFY(content.startsWith("%PDF"));
        QVERIFY2(messages[0].startsWith(QStringLiteral("Liquidación impresa")), qPrintable(messages[0]));
    } else {
        QCOMPARE(content, QByteArray("el archivo anterior"));
        // Keeping the file cancels the print, but the payment stays saved.
        QCOMPARE(messages[0], QStringLiteral("Impresión cancelada.\rLa liquidación quedó grabada."));
    }
    // A single file remains, so nothing written aside stays behind next to it.
    QCOMPARE(QDir(files_.path()).entryList(QDir::Files).size(), 1);
}

void TestPrintPdf::folderRefused_data()
{
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("folder dialog cancelled") << true;
    QTest::newRow("a folder that takes no file") << false;
}

// Without a folder the command stops before anything: no save, no file,
// no job, the reason said, and the next command asks again.
void TestPrintPdf::folderRefused()
{
    QFETCH(bool, cancelled);
    auto* w = new frmNuevaLiquidExtra;
    window_.reset(w);
    Global::EmpresaActual = TestSupport::addCompany(Cuit, QStringLiteral("LA ESQUINA SA"));
    w->ModoAltaNueva = true;
    w->load();
    // This window is filled in but not saved, unlike the ones from prepare; the row count below
    // shows the print command did not save it either.
    w->show();
    TestSupport::typeIn(w->txtNroActa, QStringLiteral("12"));
    TestSupport::typeIn(w->txtNroCuota, QStringLiteral("4"));
    TestSupport::typeIn(w->txtApagarActa, QStringLiteral("1000"));
    Printers::setCurrent(Printers::pdfFile());
    // A plain file where the folder should be.
    const QString notAFolder = QDir(files_.path()).filePath(QStringLiteral("archivo"));
    QFile plain(notAFolder);
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    const int rows = TestSupport::rowCount(QStringLiteral("liquidaciones"));
    dialogs_->calls.clear();
    // An empty answer stands for the cancelled folder dialog.
    dialogs_->answers = {cancelled ? QString() : notAFolder};

    QTest::mouseClick(w->cmdImprimir, Qt::LeftButton);

    // Two dialogs: the folder choice and then a single message giving the reason.
    QCOMPARE(dialogs_->calls.size(), 2);
    QCOMPARE(dialogs_->calls[0].kind, QStringLiteral("folder"));
    const auto& said = dialogs_->calls[1];
    if (cancelled) {
        QCOMPARE(said.icon, MessageIcon::Information);
        QCOMPARE(said.text, QStringLiteral("Impresión cancelada."));
    } else {
        QCOMPARE(said.icon, MessageIcon::Error);
        QVERIFY2(said.text.contains(notAFolder) && said.text.contains(QStringLiteral("No se imprimió nada")), qPrintable(said.text));
    }
    QCOMPARE(TestSupport::rowCount(QStringLiteral("liquidaciones")), rows);
    QCOMPARE(QDir(files_.path()).entryList(QDir::Files), QStringList{QStringLiteral("archivo")});
    // An unusable folder is not remembered, so the next command asks for one again.
    QVERIFY(PrintOutput::runFolder().isEmpty());

    // Asked again, a good folder: written.
    dialogs_->calls.clear();
    dialogs_->answers = {files_.path()};
    QTest::mouseClick(w->cmdImprimir, Qt::LeftButton);
    QCOMPARE(dialogs_->calls.first().kind, QStringLiteral("folder"));
    // The folder now holds the plain file and the new PDF.
    QCOMPARE(QDir(files_.path()).entryList(QDir::Files).size(), 2);
}

void TestPrintPdf::previewCancelStopsEverything_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("file");
    QTest::newRow("Cancelar, to the queue") << "button" << false;
    QTest::newRow("Esc, to the queue") << "escape" << false;
    // Closing the window counts as cancelling too; this row writes to a file rather than to the
    // queue.
    QTest::newRow("close box, to a file") << "close" << true;
}

// The period window's whole command behind the preview: cancelled at the
// slip, nothing is printed, written or mailed.
void TestPrintPdf::previewCancelStopsEverything()
{
    QFETCH(QString, how);
    QFETCH(bool, file);
    TALVEN_NEED_PEER(useQueue(), "the CUPS queue that test.sh starts");
    TALVEN_NEED_PEER(sink_->up, "the loopback SMTP server (python3-aiosmtpd)");
    const std::function<void()> print = prepare(QStringLiteral("branch report"));
    // The branch report is used because its command would print three documents and send mail, so
    // cancelling the first shows that the rest never happen.
    Printers::setPreviewOn(true);
    if (file) {
        Printers::setCurrent(Printers::pdfFile());
        PrintOutput::setRunFolder(files_.path());
    }
    // The job and mail counts are taken before printing, so anything printed or sent shows as a
    // difference.
    const int jobs = PrintedPages::jobsOf(queue_);
    const int mails = sink_->messages();
    dialogs_->calls.clear();

    bool shown = false;
    // The handler runs on the next modal dialog, which must be the preview. The flag records that
    // it appeared at all.
    const auto modal = TestSupport::onNextModal([&](QWidget* dialog) {
        auto* preview = qobject_cast<frmVistaPrevia*>(dialog);
        QVERIFY(preview);
        shown = true;
        // The preview shows the one-page period slip, the first of the report's documents.
        QCOMPARE(preview->vista->pageCount(), 1);
        if (how == QStringLiteral("button"))
            QTest::mouseClick(preview->cmdCancelar, Qt::LeftButton);
        else if (how == QStringLiteral("escape"))
            QTest::keyClick(preview, Qt::Key_Escape);
        else
            preview->close();
    });
    print();

    QVERIFY(shown);
    // The only message is the cancellation; the payment saved in prepare stays saved.
    QCOMPARE(messagesOf(*dialogs_), QStringList{QStringLiteral("Impresión cancelada.\rLa liquidación quedó grabada.")});
    QCOMPARE(PrintedPages::jobsOf(queue_), jobs);
    QCOMPARE(sink_->messages(), mails);
    QVERIFY(QDir(files_.path()).entryList(QDir::Files).isEmpty());
}

// "Imprimir" in the preview prints the page the preview showed, as it is
// printed without one.
void TestPrintPdf::previewPrintsThePage()
{
    TALVEN_NEED_PEER(useQueue(), "the CUPS queue that test.sh starts");
    const std::function<void()> print = prepare(QStringLiteral("acts slip"));
    // A first print without a preview; its received document is kept as the reference.
    const int before = PrintedPages::jobsOf(queue_);
    const QDateTime since = QDateTime::currentDateTime().addSecs(-1);
    const auto discard = qScopeGuard([&] { PrintedPages::discardOutputs(queue_, before, since); });
    print();
    const QString direct = PrintedPages::lastReceived();
    const int jobs = PrintedPages::jobsOf(queue_);

    Printers::setPreviewOn(true);
    dialogs_->calls.clear();
    const auto modal = TestSupport::onNextModal([](QWidget* dialog) {
        auto* preview = qobject_cast<frmVistaPrevia*>(dialog);
        QVERIFY(preview);
        QCOMPARE(preview->windowTitle(), QStringLiteral("Vista previa"));
        QTest::mouseClick(preview->cmdImprimir, Qt::LeftButton);
    });
    print();

    // Printing from the preview adds exactly one job, and the success message is the last one
    // shown.
    QCOMPARE(PrintedPages::jobsOf(queue_), jobs + 1);
    QVERIFY2(messagesOf(*dialogs_).last().startsWith(QStringLiteral("Liquidación impresa")), qPrintable(messagesOf(*dialogs_).join(u'|')));
    // The document printed from the preview must match the one printed without it, word for word
    // and place for place.
    compareLayout(direct, PrintedPages::lastReceived());
}

TALVEN_TEST_MAIN(TestPrintPdf)
#include "tst_printpdf.moc"
