/*
 * Drives the company picker behind frmPadre::SelecEmpresa and the payment picker frmSelecLiquid,
 * then the main-window menu commands that use them to open payment windows, delete payments and
 * show the company windows. Each test starts from a fresh application folder and database with the
 * current-company globals cleared, and adds its own companies and payments through the TestSupport
 * helpers. Modal dialogs are driven by callbacks queued with onNextModal before the call that
 * opens them. RecordingDialogs captures and answers message boxes. Outcomes are read from the
 * globals, from the requests passed to openPaymentWindow and from table row counts.
 */
#include "TestSupport.h"

#include "ui/AppState.h"
#include "RecordingDialogs.h"
#include "ui/ChildWindows.h"
#include "base/Twips.h"
#include "app/frmPadre.h"
#include "company/frmEmpr.h"
#include "company/frmSucur2.h"
#include "app/frmSelec.h"
#include "app/frmSelecLiquid.h"
#include "data/DataRoutines.h"
#include "data/Database.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QTableWidget>
#include <QPushButton>
#include <QSqlQuery>

namespace {

using TestSupport::addCompany;
using TestSupport::addPayment;

// Row count of one table, used by the deletion test to see whether both payment tables were left
// untouched or emptied.
int count(const QString& table)
{
    return TestSupport::rowCount(table);
}

// Texts of every item in display order, so a whole list and its ordering can be checked with one
// QCOMPARE.
QStringList entries(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

class TestSelection : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void selectCompany();
    void paymentLists();
    void savedFiguresBeyondMoneyRange();
    void paymentCommands();
    void deletion();
    void companyWindowsFromMenu();

private:
    // Owns the temporary application folder for one test; init makes a new one and cleanup
    // releases it, so no database rows carry over between tests.
    std::unique_ptr<TestSupport::AppFolderFixture> folder_;
};

void TestSelection::init()
{
    folder_ = std::make_unique<TestSupport::AppFolderFixture>();
    Database::open();
    // The structure update runs on the database just opened. The current company globals are
    // process-wide, so they are cleared here; otherwise a company chosen in one test would still
    // be current in the next.
    Global::ActualizarEstructura();
    Global::EmpresaActual = 0;
    Global::NombreEmpresaActual.clear();
}

void TestSelection::cleanup()
{
    folder_.reset();
}

void TestSelection::selectCompany()
{
    frmPadre window;
    RecordingDialogs dialogs;
    // With no companies there is nothing to choose: SelecEmpresa returns false after exactly one
    // information box.
    QVERIFY(!window.SelecEmpresa());
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].title, QStringLiteral("INFORMACIÓN DEL SISTEMA"));
    QCOMPARE(dialogs.calls[0].text, QStringLiteral("Debe agregar una empresa al listado para poder usar esta función."));

    // With a single company no dialog is shown, since no onNextModal callback is queued. The
    // stored name is the bare company name, unlike the "CUIT | name" form the dialog produces
    // below.
    const int only = addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("O'HIGGINS SA"));
    QVERIFY(window.SelecEmpresa());
    QCOMPARE(Global::EmpresaActual, only);
    QCOMPARE(Global::NombreEmpresaActual, QStringLiteral("O'HIGGINS SA"));

    const int other = addCompany(QStringLiteral("20-12345678-6"), QStringLiteral("ZETA SRL"));
    QString banner;
    const auto modal1 = TestSupport::onNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<frmSelec*>(modal);
        banner = dialog->Label1->text();
        // Row 1 holds ZETA SRL, the company added second, which is why EmpresaActual must equal
        // other afterwards.
        dialog->ListEmpresas->setCurrentIndex(dialog->ListEmpresas->model()->index(1, 0));
        QTest::mouseClick(dialog->cmdAceptar, Qt::LeftButton);
    });
    QVERIFY(window.SelecEmpresa());
    QCOMPARE(banner, QStringLiteral("Mantenga actualizados los datos de la Empresa\nLos mismos serán informados a TALVEN en cada liquidación"));
    QCOMPARE(Global::EmpresaActual, other);
    QCOMPARE(Global::NombreEmpresaActual, QStringLiteral("20-12345678-6 | ZETA SRL"));

    // A double click on an entry chooses it.
    const auto modal2 = TestSupport::onNextModal([](QWidget* modal) {
        QListView* list = qobject_cast<frmSelec*>(modal)->ListEmpresas;
        const QPoint at = list->visualRect(list->model()->index(0, 0)).center();
        // The plain click selects the entry before the double click, as a real double click begins
        // with a press and release.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        if (modal->isVisible()) // not chosen: cancel rather than wait
            QTest::mouseClick(qobject_cast<frmSelec*>(modal)->cmdCancelar, Qt::LeftButton);
    });
    QVERIFY(window.SelecEmpresa());
    // Row 0 is the first company; chosen through the dialog, its name now carries the CUIT prefix.
    QCOMPARE(Global::EmpresaActual, only);
    QCOMPARE(Global::NombreEmpresaActual, QStringLiteral("30-12345678-1 | O'HIGGINS SA"));

    const auto modal2b = TestSupport::onNextModal([](QWidget* modal) {
        QTest::mouseClick(qobject_cast<frmSelec*>(modal)->cmdCancelar, Qt::LeftButton);
    });
    // Cancelling the picker makes SelecEmpresa return false.
    QVERIFY(!window.SelecEmpresa());
}

void TestSelection::paymentLists()
{
    // Four May and March payments plus one acts payment: May has an original and two
    // rectifications, and only the last rectification carries a 12.5 surcharge. The ids kept are
    // used to check what selecting a row stores in IdLiquid.
    Global::EmpresaActual = addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("UNA"));
    addPayment(Global::EmpresaActual, 5, 2007, 0, 1);
    addPayment(Global::EmpresaActual, 5, 2007, 1, 2);
    const int lastOfMay = addPayment(Global::EmpresaActual, 5, 2007, 2, 3, false, 12.5);
    addPayment(Global::EmpresaActual, 3, 2007, 0, 4);
    const int acts = addPayment(Global::EmpresaActual, 0, 0, 0, 5, true);

    frmSelecLiquid dialog;
    // Mode 3 is consultation; Activar fills the title, the labels and the list for whatever Modo
    // is set at the time.
    dialog.Modo = 3;
    dialog.Activar();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Selección de Pagos Generados - Consulta"));
    QCOMPARE(dialog.lbl05->text(), QStringLiteral("Pagado 0.50%"));
    QCOMPARE(dialog.lbl2->text(), QStringLiteral("Pagado 2.00%"));
    // Listed by period, March before May, with the acts payment last.
    QCOMPARE(entries(dialog.ListLiquid),
             (QStringList{"03 - 2007 | Original", "05 - 2007 | Original", "05 - 2007 | Rectificativa Nº 1",
                          "05 - 2007 | Rectificativa Nº 2", "Pago Actas No 5"}));
    // The entry selected on filling shows its figures; a null surcharge reads 0.00.
    QCOMPARE(dialog.txtEmpleados->text(), QStringLiteral("12"));
    QCOMPARE(dialog.txtRemun->text(), QStringLiteral("240000.00"));
    QCOMPARE(dialog.txtCred->text(), QStringLiteral("0.00"));
    QCOMPARE(dialog.lblTotal->text(), QStringLiteral("1786.10"));

    dialog.Modo = 2;
    dialog.Activar();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Selección de Pagos - Eliminación"));
    // In deletion mode only the latest entry of each period is offered, so May shows just its
    // second rectification. The acts entry's text has two spaces here, unlike the one in
    // consultation mode.
    QCOMPARE(entries(dialog.ListLiquid), (QStringList{"03 - 2007 | Original", "05 - 2007 | Rectificativa Nº 2", "Pago Actas  No 5"}));
    dialog.ListLiquid->setCurrentRow(1);
    // Changing the current row updates IdLiquid and the figures at once, with no button press.
    QCOMPARE(dialog.IdLiquid, lastOfMay);
    QCOMPARE(dialog.txtCred->text(), QStringLiteral("12.50"));
    // The two totals differ by exactly the 12.50 surcharge given to lastOfMay: 1786.10 + 12.50 =
    // 1798.60.
    QCOMPARE(dialog.lblTotal->text(), QStringLiteral("1798.60"));
    dialog.ListLiquid->setCurrentRow(2);
    QCOMPARE(dialog.IdLiquid, acts);

    dialog.Modo = 1;
    dialog.Activar();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Selección de Pagos - Generación de Nueva Liquidación"));
    // Activar rebuilds the list on each call, so generation mode shows all five entries again
    // after the three-entry deletion list.
    QCOMPARE(dialog.ListLiquid->count(), 5);
}

void TestSelection::savedFiguresBeyondMoneyRange()
{
    // Each amount is money; their sum is not.
    Global::EmpresaActual = addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("UNA"));
    // Both amounts are stored as text with the same 15-digit value. Each one alone displays
    // normally, but their sum is twice that value.
    Database::exec(QStringLiteral("insert into liquidaciones (idmatriz, mes, anio, orig_rect, numerador, extraord, "
                                  "totalempleados, total_remuneracion, importepagado05, importeacta, "
                                  "otros_importeapagar_credito, importepagado2) values (?, 5, 2007, 0, 1, 0, 1, 0, ?, ?, 0, 0)"),
                   {Global::EmpresaActual, QStringLiteral("500000000000000"), QStringLiteral("500000000000000")});
    RecordingDialogs dialogs;
    frmSelecLiquid dialog;
    dialog.Modo = 3;
    dialog.Activar();
    QCOMPARE(dialog.ListLiquid->count(), 1);
    QCOMPARE(dialog.txtAPagar05->text(), QStringLiteral("500000000000000.00"));
    // Exactly one warning box is raised while the total is computed, and filling the single entry
    // still completes.
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].icon, MessageIcon::Warning);
    QCOMPARE(dialogs.calls[0].title, QStringLiteral("ERROR"));
    QCOMPARE(dialogs.calls[0].text, QStringLiteral("Número no válido."));
    QVERIFY(dialog.lblTotal->text().isEmpty()); // no wrapped-around total
}

void TestSelection::paymentCommands()
{
    frmPadre window;
    QList<PaymentWindowRequest> requests;
    // Replacing openPaymentWindow records each request instead of opening a window, so the flags
    // each menu command sets can be inspected.
    window.openPaymentWindow = [&](const PaymentWindowRequest& r) { requests << r; };
    RecordingDialogs dialogs;
    Global::EmpresaActual = addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("UNA"));

    window.menuEntry(QStringLiteral("mnu_LiquidNormal"))->trigger();
    window.menuEntry(QStringLiteral("mnu_LiquidExtra"))->trigger();
    QCOMPARE(requests.size(), 2);
    // The normal and extra commands both open a new payment; only the extra one sets acts.
    QVERIFY(!requests[0].acts && requests[0].ModoAltaNueva && !requests[0].ModoConsulta && !requests[0].ModoAltaVieja);
    QVERIFY(requests[1].acts && requests[1].ModoAltaNueva);

    // No saved payments: the message, nothing opens.
    window.menuEntry(QStringLiteral("mnuConsultaLiquid"))->trigger();
    // With no saved payments consultation stops at the message, and no request is added.
    QCOMPARE(dialogs.calls.last().text, QStringLiteral("No hay liquidaciones previas para la empresa seleccionada."));
    QCOMPARE(requests.size(), 2);

    addPayment(Global::EmpresaActual, 5, 2007, 0, 1);
    const int acts = addPayment(Global::EmpresaActual, 0, 0, 0, 2, true);
    const auto modal3 = TestSupport::onNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<frmSelecLiquid*>(modal);
        // Row 1 is the acts payment, listed after the May original.
        dialog->ListLiquid->setCurrentRow(1);
        QTest::mouseClick(dialog->cmdAceptar, Qt::LeftButton);
    });
    window.menuEntry(QStringLiteral("mnuConsultaLiquid"))->trigger();
    QCOMPARE(requests.size(), 3);
    QVERIFY(requests[2].acts && requests[2].ModoConsulta && !requests[2].ModoAltaVieja);
    QCOMPARE(requests[2].IdLiquid, acts);
    // In consultation both the payment to show and the old payment are the chosen one.
    QCOMPARE(requests[2].IdOldLiquid, acts);

    // Cancel hides the dialog; the next use rebuilds its list and selects the first entry.
    frmSelecLiquid* kept = nullptr;
    const auto modal4 = TestSupport::onNextModal([&](QWidget* modal) {
        kept = qobject_cast<frmSelecLiquid*>(modal);
        kept->ListLiquid->setCurrentRow(1);
        QTest::mouseClick(kept->cmdCancelar, Qt::LeftButton);
    });
    // Cancel leaves requests unchanged.
    window.menuEntry(QStringLiteral("mnuNuevaDeAnterior"))->trigger();
    QCOMPARE(requests.size(), 3);
    // The dialog is hidden rather than destroyed, and the next command reuses this same object.
    QVERIFY(kept && kept->isHidden());
    int selectedOnReopen = -1;
    const auto modal5 = TestSupport::onNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<frmSelecLiquid*>(modal);
        QCOMPARE(dialog, kept);
        selectedOnReopen = dialog->ListLiquid->currentRow();
        QTest::mouseClick(dialog->cmdAceptar, Qt::LeftButton);
    });
    window.menuEntry(QStringLiteral("mnuNuevaDeAnterior"))->trigger();
    // Reopening resets the selection to row 0 even though row 1 was current when it was cancelled.
    QCOMPARE(selectedOnReopen, 0);
    QCOMPARE(requests.size(), 4);
    QVERIFY(!requests[3].acts && requests[3].ModoAltaVieja && !requests[3].ModoConsulta);
}

void TestSelection::deletion()
{
    frmPadre window;
    Global::EmpresaActual = addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("UNA"));
    const int payment = addPayment(Global::EmpresaActual, 5, 2007, 0, 1);
    // Two branch rows tied to the payment, so deletion has to clear liquidaciones_suc as well as
    // liquidaciones.
    Database::exec(QStringLiteral("insert into liquidaciones_suc (idliquidacion, idsucursal) values (?, 1), (?, 2)"), {payment, payment});
    RecordingDialogs dialogs;
    auto accept = [](QWidget* modal) { QTest::mouseClick(qobject_cast<frmSelecLiquid*>(modal)->cmdAceptar, Qt::LeftButton); };

    // A failure in the second statement leaves both tables as they were.
    Database::exec(QStringLiteral("create trigger no_delete before delete on liquidaciones begin "
                                  "select raise(abort, 'bloqueado'); end"));
    // Answers yes to the confirmation question; accept then confirms the single entry in the
    // picker.
    dialogs.answers << true;
    const auto modal6 = TestSupport::onNextModal(accept);
    window.menuEntry(QStringLiteral("mnuBorrarLiq"))->trigger();
    QCOMPARE(dialogs.calls.last().title, QStringLiteral("ERROR"));
    QCOMPARE(dialogs.calls.last().text, QStringLiteral("No se pudo borrar la liquidación"));
    QCOMPARE(count(QStringLiteral("liquidaciones")), 1);
    // The trigger only blocks the delete on liquidaciones, so the two branch rows surviving show
    // that their delete was undone together with it.
    QCOMPARE(count(QStringLiteral("liquidaciones_suc")), 2);

    Database::exec(QStringLiteral("drop trigger no_delete"));
    dialogs.answers << true;
    const auto modal7 = TestSupport::onNextModal(accept);
    window.menuEntry(QStringLiteral("mnuBorrarLiq"))->trigger();
    // The confirmation question is the second-to-last message; the last one reports the deletion.
    QCOMPARE(dialogs.calls[dialogs.calls.size() - 2].text, QStringLiteral("¿Realmente desea borrar la liquidación?"));
    QCOMPARE(dialogs.calls.last().text, QStringLiteral("Liquidación borrada."));
    QCOMPARE(count(QStringLiteral("liquidaciones")), 0);
    QCOMPARE(count(QStringLiteral("liquidaciones_suc")), 0);
}

void TestSelection::companyWindowsFromMenu()
{
    const int company = addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("UNA"));
    // The company row is changed before load so the windows opened below read the updated value.
    Database::exec(QStringLiteral("update empresas set sucursales = -1 where id = ?"), {company});
    frmPadre window;
    window.load();
    window.menuEntry(QStringLiteral("mnuEmpresas"))->trigger();
    // Triggering the command twice still leaves only one company window, so an open one is reused.
    window.menuEntry(QStringLiteral("mnuEmpresas"))->trigger();
    auto* companies = ChildWindows::find<frmEmpr>(window.mdiArea());
    QVERIFY(companies);
    QCOMPARE(window.mdiArea()->subWindowList().size(), 2); // the cover and one company window
    // Opening the companies window with one company makes it current.
    QCOMPARE(Global::EmpresaActual, company);
    QTest::mouseClick(companies->cmdSucursales, Qt::LeftButton);
    auto* branches = ChildWindows::find<frmSucur2>(window.mdiArea());
    QVERIFY(branches);
    QCOMPARE(branches->Grid1->rowCount(), 1);
    // The branches sub-window is sized from twips like the rest of the application's windows.
    QCOMPARE(qobject_cast<QMdiSubWindow*>(branches->parentWidget())->size(), Twips::toPixels(9540, 6150));
}

TALVEN_TEST_MAIN(TestSelection)
#include "tst_selection.moc"
