/*
 * Tests the choice of printer end to end: the key/value store behind Settings, the startup check
 * Global::VerificarImpresora, and the frmSelImpr selection dialog. FixedPrinters is plugged in
 * through Printers::setSource to fake an installed list, including an empty one. Tests that need a
 * real CUPS queue are skipped unless TALVEN_TEST_PRINTER names one. Both the startup check and the
 * dialog block in a modal loop, so each test queues its handler with TestSupport::onNextModal
 * before making the call. init and cleanup reset settings, RunControl and the printer source, so
 * every test starts from the same state.
 */
#include "TestSupport.h"

#include "ui/Printers.h"
#include "RecordingDialogs.h"
#include "base/RunControl.h"
#include "base/Settings.h"
#include "ui/frmSelImpr.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSettings>

namespace {

// A PrinterSource that returns whatever list and default name the test sets. An empty list models
// a machine with no printer installed.
class FixedPrinters : public PrinterSource {
public:
    QList<PrinterEntry> list;
    QString defaultPrinter;
    QList<PrinterEntry> installed() const override { return list; }
    QString defaultName() const override { return defaultPrinter; }
};

// The queue of the private CUPS daemon that test.sh starts.
QString testQueue()
{
    // Empty when the variable is unset; TALVEN_NEED_PEER then skips the tests that need a real
    // queue.
    return qEnvironmentVariable("TALVEN_TEST_PRINTER");
}

} // namespace

class TestPrinter : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void settingsRoundTrip();
    void firstStartStoresTheChosenQueue();
    void storedQueueGoneFallsBackSilently();
    void noPrinterEndsTheRun();
    void menuDialogCancelKeepsChoice();
    void pdfFileAndPreviewStored_data();
    void pdfFileAndPreviewStored();
};

// Each test starts with no stored settings, no pending end request and no fake printer source left
// over from an earlier test.
void TestPrinter::init()
{
    TestSupport::clearSettings();
    RunControl::reset();
    Printers::setSource(nullptr);
}

// The FixedPrinters objects live on each test's stack, so the source pointer must be cleared
// before they are destroyed.
void TestPrinter::cleanup()
{
    Printers::setSource(nullptr);
}

void TestPrinter::settingsRoundTrip()
{
    // A key that was never written reads back as an empty string.
    QCOMPARE(Settings::read(QStringLiteral("IMPRESORA")), QString());
    Settings::write(QStringLiteral("IMPRESORA"), QStringLiteral("Cola Ñandú"));
    Settings::write(QStringLiteral("CORREO"), QStringLiteral("aportes@talven.org.ar"));
    QCOMPARE(Settings::read(QStringLiteral("IMPRESORA")), QStringLiteral("Cola Ñandú"));
    QCOMPARE(Settings::read(QStringLiteral("CORREO")), QStringLiteral("aportes@talven.org.ar"));
    QCOMPARE(Settings::read(QStringLiteral("DRIVERIMP")), QString());
    // Owner = the application title, section PARAMETROS.
    QSettings raw(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("InfoTLV05"));
    QCOMPARE(raw.value(QStringLiteral("PARAMETROS/IMPRESORA")).toString(), QStringLiteral("Cola Ñandú"));
}

void TestPrinter::firstStartStoresTheChosenQueue()
{
    const QString queue = testQueue();
    TALVEN_NEED_PEER(!queue.isEmpty(), "the CUPS queue that test.sh starts");
    bool escapeIgnored = false;
    bool cancelHidden = false;
    QString label;
    // VerificarImpresora blocks while the dialog is open, so this handler is registered first and
    // runs inside that modal loop.
    const auto modal1 = TestSupport::onNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<frmSelImpr*>(modal);
        QVERIFY(dialog);
        cancelHidden = dialog->cmdCancelar->isHidden();
        label = dialog->Label1->text();
        QTest::keyClick(dialog, Qt::Key_Escape);
        // The dialog is still visible after Escape, which means a first-start choice cannot be
        // dismissed.
        escapeIgnored = dialog->isVisible();
        dialog->cboImpr->setCurrentIndex(dialog->cboImpr->findText(queue));
        QTest::mouseClick(dialog->cmdGrabar, Qt::LeftButton);
    });
    Global::VerificarImpresora();
    QVERIFY(cancelHidden);
    QVERIFY(escapeIgnored);
    QCOMPARE(label, QStringLiteral("Seleccione la impresora que utilizará en el Sistema\nPara cambios futuros ver Menu Utilitarios"));
    QCOMPARE(Settings::read(QStringLiteral("IMPRESORA")), queue);
    // DRIVERIMP must hold the make and model that CUPS reports for the chosen queue.
    const QString driver = QPrinterInfo::printerInfo(queue).makeAndModel();
    QVERIFY(!driver.isEmpty());
    QCOMPARE(Settings::read(QStringLiteral("DRIVERIMP")), driver);
    QCOMPARE(Printers::current().deviceName, queue);

    // The next start asks nothing.
    bool asked = false;
    const auto modal2 = TestSupport::onNextModal([&](QWidget* modal) { asked = true; modal->close(); }, 300, false);
    // The in-memory choice is reset, so the following check has to restore the queue from settings
    // alone, without asking.
    Printers::resetToDefault();
    Global::VerificarImpresora();
    // Waits 400 ms so a modal that opened late would still be recorded.
    QTest::qWait(400);
    QVERIFY(!asked);
    QCOMPARE(Printers::current().deviceName, queue);
}

void TestPrinter::storedQueueGoneFallsBackSilently()
{
    const QString queue = testQueue();
    TALVEN_NEED_PEER(!queue.isEmpty(), "the CUPS queue that test.sh starts");
    // The stored queue is not installed. The check must fall back to the system default (the test
    // queue) without a dialog or a message, and leave the stored name untouched.
    Settings::write(QStringLiteral("IMPRESORA"), QStringLiteral("ColaDesinstalada"));
    RecordingDialogs dialogs;
    bool asked = false;
    const auto modal3 = TestSupport::onNextModal([&](QWidget* modal) { asked = true; modal->close(); }, 300, false);
    Global::VerificarImpresora();
    QTest::qWait(400);
    QVERIFY(!asked);
    QVERIFY(dialogs.calls.isEmpty());
    QCOMPARE(Printers::current().deviceName, QPrinterInfo::defaultPrinterName());
    QCOMPARE(Printers::current().deviceName, queue);
    QCOMPARE(Settings::read(QStringLiteral("IMPRESORA")), QStringLiteral("ColaDesinstalada"));
}

void TestPrinter::noPrinterEndsTheRun()
{
    // An empty list means no printer at all.
    FixedPrinters none;
    Printers::setSource(&none);
    RecordingDialogs dialogs;
    const auto modal4 = TestSupport::onNextModal([](QWidget* modal) {
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("cmdGrabar")), Qt::LeftButton);
    });
    Global::VerificarImpresora();
    // The run is flagged to end rather than exiting the process, and nothing is stored.
    QVERIFY(RunControl::endRequested());
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].icon, MessageIcon::Information);
    QCOMPARE(dialogs.calls[0].title, QStringLiteral("ERROR"));
    QCOMPARE(dialogs.calls[0].text,
             QStringLiteral("Debe tener instalada una impresora para poder utilizar el Sistema.\n"
                            "El programa no se podrá ejecutar hasta que instale una impresora en este equipo.\n"
                            "Presione 'Aceptar' para salir del programa"));
    QCOMPARE(Settings::read(QStringLiteral("IMPRESORA")), QString());
    // No modal may be left open once the check returns.
    QVERIFY(!QApplication::activeModalWidget());
}

void TestPrinter::menuDialogCancelKeepsChoice()
{
    FixedPrinters two;
    two.list = {{QStringLiteral("Cola A"), QStringLiteral("Marca A")}, {QStringLiteral("Cola B"), QStringLiteral("Marca B")}};
    two.defaultPrinter = QStringLiteral("Cola B");
    Printers::setSource(&two);
    // The current printer is Cola A while the default is Cola B, so the dialog's preselection must
    // come from the current choice, not from the default.
    Printers::setCurrent(two.list[0]);
    Settings::write(QStringLiteral("IMPRESORA"), QStringLiteral("Cola A"));
    {
        frmSelImpr dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Selección de Impresora"));
        QCOMPARE(dialog.Label1->text(), QStringLiteral("Seleccione la Impresora en la cual saldrá la impresión"));
        QVERIFY(!dialog.cmdCancelar->isHidden());
        // Index 2 is the "Archivo PDF" entry that follows the queues.
        QCOMPARE(dialog.cboImpr->count(), 3); // the two queues, then the files
        QCOMPARE(dialog.cboImpr->itemText(2), QStringLiteral("Archivo PDF"));
        QCOMPARE(dialog.cboImpr->currentText(), QStringLiteral("Cola A"));
        dialog.cboImpr->setCurrentIndex(1);
        // Cancel, after the selection has been moved to Cola B, must discard that change.
        QTest::mouseClick(dialog.cmdCancelar, Qt::LeftButton);
    }
    QCOMPARE(Printers::current().deviceName, QStringLiteral("Cola A"));
    QCOMPARE(Settings::read(QStringLiteral("IMPRESORA")), QStringLiteral("Cola A"));
    {
        frmSelImpr dialog;
        dialog.cboImpr->setCurrentIndex(1);
        QTest::mouseClick(dialog.cmdGrabar, Qt::LeftButton);
        // Accepting Cola B stores both its name and its make and model, "Marca B", as DRIVERIMP.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    QCOMPARE(Printers::current().deviceName, QStringLiteral("Cola B"));
    QCOMPARE(Settings::read(QStringLiteral("IMPRESORA")), QStringLiteral("Cola B"));
    QCOMPARE(Settings::read(QStringLiteral("DRIVERIMP")), QStringLiteral("Marca B"));
}

void TestPrinter::pdfFileAndPreviewStored_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("Aceptar") << true;
    QTest::newRow("Cancelar") << false;
}

// "Archivo PDF" and the preview box are kept like a queue: in the settings,
// and chosen again at the next start; cancelled, nothing changes.
void TestPrinter::pdfFileAndPreviewStored()
{
    QFETCH(bool, accept);
    FixedPrinters one;
    one.list = {{QStringLiteral("Cola A"), QStringLiteral("Marca A")}};
    one.defaultPrinter = QStringLiteral("Cola A");
    Printers::setSource(&one);
    Settings::write(QStringLiteral("IMPRESORA"), QStringLiteral("Cola A"));
    {
        frmSelImpr dialog;
        QCOMPARE(dialog.chkVistaPrevia->text(), QStringLiteral("&Mostrar vista previa antes de imprimir"));
        QVERIFY(!dialog.chkVistaPrevia->isChecked()); // off until asked for
        dialog.cboImpr->setCurrentIndex(dialog.cboImpr->findText(QStringLiteral("Archivo PDF")));
        dialog.chkVistaPrevia->setChecked(true);
        QTest::mouseClick(accept ? dialog.cmdGrabar : dialog.cmdCancelar, Qt::LeftButton);
    }
    QCOMPARE(Settings::read(QStringLiteral("IMPRESORA")), accept ? QStringLiteral("Archivo PDF") : QStringLiteral("Cola A"));
    // VISTAPREVIA is stored as "1" when accepted; a cancel leaves it unset, so it reads back
    // empty.
    QCOMPARE(Settings::read(QStringLiteral("VISTAPREVIA")), accept ? QStringLiteral("1") : QString());
    QCOMPARE(Printers::previewOn(), accept);
    Printers::resetToDefault();
    // After the reset, the startup check must restore "Archivo PDF" from settings; the current
    // printer is a PDF file only in the accepted row.
    Global::VerificarImpresora();
    QCOMPARE(Printers::isPdfFile(Printers::current()), accept);
    // The dialog shows the stored choice.
    frmSelImpr again;
    QCOMPARE(again.cboImpr->currentText(), accept ? QStringLiteral("Archivo PDF") : QStringLiteral("Cola A"));
    QCOMPARE(again.chkVistaPrevia->isChecked(), accept);
}

TALVEN_TEST_MAIN(TestPrinter)
#include "tst_printer.moc"
