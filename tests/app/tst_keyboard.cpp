// The windows as a keyboard user meets them: Esc cancels, the active child
// window's access keys win over the menu's, "&Cerrar" takes the frame along,
// read-only fields stay as they are, Tab follows the rows.
#include "TestSupport.h"

#include "RecordingDialogs.h"
#include "app/HelpWindow.h"
#include "app/MailWindows.h"
#include "app/frmCuentaCorreo.h"
#include "app/frmPadre.h"
#include "app/frmParam.h"
#include "app/frmSelec.h"
#include "app/frmSelecLiquid.h"
#include "base/RunControl.h"
#include "company/frmBuscaRubro.h"
#include "company/frmEmpr.h"
#include "company/frmAltaSucur.h"
#include "company/frmSucur2.h"
#include "period/frmNuevaLiquid.h"
#include "data/DataRoutines.h"
#include "data/Database.h"
#include "ui/AppState.h"
#include "ui/ChildWindows.h"
#include "ui/Fields.h"
#include "ui/QtUserDialogs.h"

#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QToolButton>

// Each test gets a fresh AppFolder fixture with its database opened and its structure updated.
// Many tests end by checking RunControl::endRequested, which shows that a key did not reach the
// menu's "&Salir!".
class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void escapeCancelsCompanySelection_data();
    void escapeCancelsCompanySelection();
    void escapeInPaymentSelectionDeletesNothing_data();
    void escapeInPaymentSelectionDeletesNothing();
    void enterTwiceDeletesNothing();
    void childAccessKeysWinOverTheMenu();
    void closeButtonClosesTheFrame_data();
    void closeButtonClosesTheFrame();
    void afterClosingAChildTheNextOneHasTheKeys();
    void modalDialogOfAChildKeepsItsKeys_data();
    void modalDialogOfAChildKeepsItsKeys();
    void paymentOpenedFromASelectionHasTheKeys();
    void escapeRunsEachDialogsCancel_data();
    void escapeRunsEachDialogsCancel();
    void readOnlyPercentageSurvivesTypingAndPaste_data();
    void readOnlyPercentageSurvivesTypingAndPaste();
    void focusBackOnCuitAfterWrongCuit_data();
    void focusBackOnCuitAfterWrongCuit();
    void focusOnTheMissingFieldAfterGrabar();
    void companyTabOrder_data();
    void companyTabOrder();
    void categoryListCentredAndHelpClosesOnEscape();
    void categorySearchRunsOnceOnEnter();
    void restoreDialogAddsMdb();
    void mailAccountSaysWhatIsMissing_data();
    void mailAccountSaysWhatIsMissing();

private:
    // Made in init and destroyed in cleanup, so no database state carries over from one test to
    // the next.
    std::unique_ptr<TestSupport::AppFolderFixture> folder_;
};

namespace {

// How a dialog is left without a choice.
void leave(QWidget* dialog, bool closeBox)
{
    // Both ways must end as a cancel: close() stands for the window's close box, and the Esc key
    // press stands for the keyboard.
    if (closeBox)
        dialog->close();
    else
        QTest::keyClick(dialog, Qt::Key_Escape);
}

// Shared data rows for every test that takes a closeBox column: one row for Esc and one for the
// close box.
void leaveRows()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Esc") << false;
    QTest::newRow("close box") << true;
}

// Cast to int so it compares directly with the int counts in QCOMPARE.
int subWindowCount(QMdiArea* area)
{
    return int(area->subWindowList().size());
}

// Where a real key press lands: the focused control of the dialog.
QWidget* keyTarget(QWidget* dialog)
{
    // Used only when the focus is inside the dialog. Otherwise the key goes to the dialog itself,
    // for example when nothing has the focus yet.
    QWidget* focus = QApplication::focusWidget();
    return focus && dialog->isAncestorOf(focus) ? focus : dialog;
}

// The named control that holds the focus (a date picker's inner editor
// counts as the picker).
QString focusName(QWidget* window)
{
    // Walks up from the focus widget, stopping at window. Names starting with lowercase q are
    // skipped so that Qt's inner children, such as a date picker's editor, report their named
    // parent. Returns "(none)" when no named control is found.
    for (QWidget* w = QApplication::focusWidget(); w && w != window; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(u'q'))
            return w->objectName();
    return QStringLiteral("(none)");
}

// Returns null if the frame never becomes active. The caller's QVERIFY on the result catches that
// before any key is sent.
frmEmpr* openCompanyWindow(frmPadre& window)
{
    window.show();
    if (!QTest::qWaitForWindowActive(&window))
        return nullptr;
    window.menuEntry(QStringLiteral("mnuEmpresas"))->trigger();
    return ChildWindows::find<frmEmpr>(window.mdiArea());
}

// The real message and question boxes for one test.
class RealDialogs {
public:
    // real_ is declared before previous_, so it is built before its address is handed to
    // setDialogs. The previous dialogs come back when this object goes out of scope.
    RealDialogs() : previous_(setDialogs(&real_)) {}
    ~RealDialogs() { setDialogs(previous_); }

private:
    QtUserDialogs real_;
    UserDialogs* previous_;
};

} // namespace

// RunControl is reset after the structure update, so each test starts with no end of run
// requested.
void TestKeyboard::init()
{
    folder_ = std::make_unique<TestSupport::AppFolderFixture>();
    Database::open();
    Global::ActualizarEstructura();
    RunControl::reset();
}

void TestKeyboard::cleanup()
{
    folder_.reset();
}

void TestKeyboard::escapeCancelsCompanySelection_data()
{
    leaveRows();
}

// The second company is highlighted and the dialog is left without a choice. SelecEmpresa must
// report false and keep the first company, so highlighting a row alone must not select it.
void TestKeyboard::escapeCancelsCompanySelection()
{
    QFETCH(bool, closeBox);
    frmPadre window;
    const int first = TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("UNA"));
    TestSupport::addCompany(QStringLiteral("20-12345678-6"), QStringLiteral("OTRA"));
    Global::EmpresaActual = first;
    // The callback runs when the next modal dialog shows. The returned watch must stay alive until
    // that dialog has run.
    const auto modal = TestSupport::onNextModal([&](QWidget* dialog) {
        QVERIFY(qobject_cast<frmSelec*>(dialog));
        auto* list = qobject_cast<frmSelec*>(dialog)->ListEmpresas;
        list->setCurrentIndex(list->model()->index(1, 0));
        leave(dialog, closeBox);
    });
    QVERIFY(!window.SelecEmpresa());
    QCOMPARE(Global::EmpresaActual, first);
}

void TestKeyboard::escapeInPaymentSelectionDeletesNothing_data()
{
    leaveRows();
}

// Two "Sí" answers are ready so that an unexpected question would not block. The empty call list
// then proves nothing was asked, and the payment row is still there.
void TestKeyboard::escapeInPaymentSelectionDeletesNothing()
{
    QFETCH(bool, closeBox);
    frmPadre window;
    Global::EmpresaActual = TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("UNA"));
    TestSupport::addPayment(Global::EmpresaActual, 5, 2007, 0, 1);
    RecordingDialogs dialogs;
    dialogs.answers << true << true; // a "Sí" ready, should anything ask
    const auto modal = TestSupport::onNextModal([&](QWidget* dialog) {
        QVERIFY(qobject_cast<frmSelecLiquid*>(dialog));
        leave(dialog, closeBox);
    });
    window.menuEntry(QStringLiteral("mnuBorrarLiq"))->trigger();
    QVERIFY(dialogs.calls.isEmpty());
    QCOMPARE(TestSupport::rowCount(QStringLiteral("liquidaciones")), 1);
}

// Return is pressed in the payment selection, then Return again on the real question box. The row
// must survive, so Enter on that question must not confirm the deletion.
void TestKeyboard::enterTwiceDeletesNothing()
{
    frmPadre window;
    Global::EmpresaActual = TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("UNA"));
    TestSupport::addPayment(Global::EmpresaActual, 5, 2007, 0, 1);
    // The real question box, answered with the keyboard.
    QtUserDialogs real;
    UserDialogs* previous = setDialogs(&real);
    QString asked;
    std::unique_ptr<TestSupport::ModalWatch> question;
    const auto selection = TestSupport::onNextModal([&](QWidget* dialog) {
        QVERIFY(qobject_cast<frmSelecLiquid*>(dialog));
        // Armed inside the first callback, before its Return key press, so it catches the question
        // that this Return opens. question is declared outside so the watch outlives the callback.
        question = TestSupport::onNextModal([&](QWidget* box) {
            asked = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    window.menuEntry(QStringLiteral("mnuBorrarLiq"))->trigger();
    // Restored before the checks, because a failing QCOMPARE returns and would otherwise leave the
    // real dialogs installed.
    setDialogs(previous);
    QCOMPARE(asked, QStringLiteral("¿Realmente desea borrar la liquidación?"));
    QCOMPARE(TestSupport::rowCount(QStringLiteral("liquidaciones")), 1);
}

void TestKeyboard::childAccessKeysWinOverTheMenu()
{
    TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("CON SUCURSALES"), true);
    frmPadre window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.menuEntry(QStringLiteral("mnuEmpresas"))->trigger();
    auto* companies = ChildWindows::find<frmEmpr>(window.mdiArea());
    QVERIFY(companies);
    // A company with branches makes cmdSucursales visible, so "&Sucursales" and the menu's
    // "&Salir!" both claim Alt+S.
    QVERIFY(companies->cmdSucursales->isVisible());
    // The focus is placed inside the child window so the key press travels from there, as a real
    // key press would.
    companies->txtField1->setFocus();
    QTRY_VERIFY(companies->txtField1->hasFocus());

    // "&Sucursales" claims S: the branches open and the run goes on ("&Salir!" has S too).
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    QTRY_VERIFY(ChildWindows::find<frmSucur2>(window.mdiArea()));
    QVERIFY(!RunControl::endRequested());
}

void TestKeyboard::closeButtonClosesTheFrame_data()
{
    QTest::addColumn<QString>("menu");
    QTest::newRow("Datos Empresas") << QStringLiteral("mnuEmpresas");
    QTest::newRow("Sucursales") << QStringLiteral("sucursales");
}

void TestKeyboard::closeButtonClosesTheFrame()
{
    QFETCH(QString, menu);
    Global::EmpresaActual =
        TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("CON SUCURSALES"), true);
    frmPadre window;
    window.show();
    // The count is taken before opening rather than assumed, so any sub windows already present do
    // not affect the result.
    const int before = subWindowCount(window.mdiArea());
    QWidget* child = nullptr;
    if (menu == QStringLiteral("mnuEmpresas")) {
        window.menuEntry(menu)->trigger();
        child = ChildWindows::find<frmEmpr>(window.mdiArea());
    } else {
        window.openBranches();
        child = ChildWindows::find<frmSucur2>(window.mdiArea());
    }
    QVERIFY(child);
    QCOMPARE(subWindowCount(window.mdiArea()), before + 1);
    auto* close = child->findChild<QPushButton*>(QStringLiteral("cmdCerrar"));
    QVERIFY(close);
    QTest::mouseClick(close, Qt::LeftButton);
    // QTRY because the sub window may be removed later in the event loop rather than during the
    // click. The count must drop by one, not just hide the child.
    QTRY_COMPARE(subWindowCount(window.mdiArea()), before);
}

void TestKeyboard::afterClosingAChildTheNextOneHasTheKeys()
{
    TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("CON SUCURSALES"), true);
    frmPadre window;
    window.load(); // with its cover, a child window too
    frmEmpr* companies = openCompanyWindow(window);
    QVERIFY(companies);
    QTRY_VERIFY(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    QTRY_VERIFY(ChildWindows::find<frmSucur2>(window.mdiArea()));
    // The focus must move into the branch list before Alt+C is sent, or the key would belong to
    // the company window.
    QTRY_VERIFY(ChildWindows::find<frmSucur2>(window.mdiArea())->isAncestorOf(QApplication::focusWidget()));
    // "&Cerrar" of the branches by its key...
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    QTRY_VERIFY(!ChildWindows::find<frmSucur2>(window.mdiArea()));
    // ...leaves the company window with the keys: S opens the branches
    // again, it does not end the run through "&Salir!".
    QTRY_VERIFY(companies->isAncestorOf(QApplication::focusWidget()));
    // The active sub window is the QMdiSubWindow that wraps the company window, which is the
    // child's parentWidget.
    QCOMPARE(window.mdiArea()->activeSubWindow(), companies->parentWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    QTRY_VERIFY(ChildWindows::find<frmSucur2>(window.mdiArea()));
    QVERIFY(!RunControl::endRequested());
}

void TestKeyboard::modalDialogOfAChildKeepsItsKeys_data()
{
    // The branch list behind the dialog has "&Cerrar" and "&Agregar": they
    // must not act while its dialog is open (closing the list under its
    // open dialog ended the program).
    QTest::addColumn<int>("key");
    QTest::newRow("Alt+C") << int(Qt::Key_C);
    QTest::newRow("Alt+A") << int(Qt::Key_A);
}

// The branch list opens its add dialog with Alt+A. Inside that modal dialog the key from the data
// row is pressed, then the visible frmAltaSucur windows are counted, and the dialog is cancelled
// if it is still showing.
void TestKeyboard::modalDialogOfAChildKeepsItsKeys()
{
    QFETCH(int, key);
    Global::EmpresaActual =
        TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("CON SUCURSALES"), true);
    frmPadre window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.openBranches();
    QPointer<frmSucur2> branches = ChildWindows::find<frmSucur2>(window.mdiArea());
    QVERIFY(branches);
    QTRY_VERIFY(branches->isAncestorOf(QApplication::focusWidget()));
    int dialogsShown = -1;
    // listOpen starts false, so the checks fail if the callback never ran.
    bool listOpen = false;
    {
        const auto modal = TestSupport::onNextModal([&](QWidget* dialog) {
            QVERIFY(qobject_cast<frmAltaSucur*>(dialog));
            QTRY_VERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::AltModifier);
            // Lets any window that the key press would open or close appear before the count.
            QApplication::processEvents();
            const QWidgetList tops = QApplication::topLevelWidgets();
            dialogsShown = int(std::count_if(tops.begin(), tops.end(), [](QWidget* w) {
                return qobject_cast<frmAltaSucur*>(w) && w->isVisible();
            }));
            // branches is a QPointer, so it reads null if the list was deleted while the dialog
            // was open.
            listOpen = branches && branches->isVisible();
            // Cancelling only a dialog that is still showing lets the outer exec return, so the
            // scoped block can end.
            if (dialog->isVisible())
                qobject_cast<frmAltaSucur*>(dialog)->cmdCancelar->click();
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    }
    QVERIFY(listOpen);
    QVERIFY(dialogsShown <= 1); // no second dialog stacked on the first
    QVERIFY(branches);
    QVERIFY(!RunControl::endRequested());
}

// A payment opened just after a modal dialog must get the keys. Alt+S selects tab 1 of SSTab1,
// which is "Info &Sucursales", and it must still do so after the company window closes and when no
// control has the focus.
void TestKeyboard::paymentOpenedFromASelectionHasTheKeys()
{
    Global::EmpresaActual =
        TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("CON SUCURSALES"), true);
    const int payment = TestSupport::addPayment(Global::EmpresaActual, 5, 2007, 0, 1);
    // With a branch line the payment shows "Info &Sucursales".
    Database::exec(QStringLiteral("insert into liquidaciones_suc (idliquidacion, idsucursal) values (?, 1)"), {payment});
    frmPadre window;
    window.load();
    frmEmpr* companies = openCompanyWindow(window);
    QVERIFY(companies);
    companies->txtField1->setFocus();
    QTRY_VERIFY(companies->txtField1->hasFocus());
    // A selection dialog over the company window, then the payment opens.
    {
        // The watch accepts at once, so exec returns as soon as the dialog is shown. This
        // reproduces a selection dialog closing just before the payment opens.
        const auto modal = TestSupport::onNextModal([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->accept(); });
        QDialog selection(&window);
        selection.exec();
    }
    PaymentWindowRequest request;
    request.ModoConsulta = true;
    // The payment opens read-only for the row added above, with IdLiquid and IdOldLiquid both set
    // to it.
    request.IdLiquid = request.IdOldLiquid = payment;
    window.openPaymentWindow(request);
    auto* period = ChildWindows::find<frmNuevaLiquid>(window.mdiArea());
    QVERIFY(period);
    // The main window is active again once the dialog has gone.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_VERIFY(period->isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(window.mdiArea()->activeSubWindow(), period->parentWidget());
    // A short wait, then a second check, to catch focus being moved away after the first check
    // passed.
    QTest::qWait(50);
    QVERIFY(period->isAncestorOf(QApplication::focusWidget()));

    // Closing the company window leaves the keys with the payment:
    // "Info &Sucursales", not "&Salir!".
    companies->parentWidget()->close();
    QTRY_VERIFY(!ChildWindows::find<frmEmpr>(window.mdiArea()));
    QTRY_VERIFY(period->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(period->SSTab1->currentIndex(), 1);
    QVERIFY(!RunControl::endRequested());

    // With no control focused the key reaches the main window itself: it is
    // still the child window's.
    period->SSTab1->setCurrentIndex(0);
    // Clearing the focus sends the next key to the main window itself, which must still route
    // Alt+S to the payment window.
    QApplication::focusWidget()->clearFocus();
    QVERIFY(!QApplication::focusWidget());
    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(period->SSTab1->currentIndex(), 1);
    QVERIFY(!RunControl::endRequested());
}

void TestKeyboard::escapeRunsEachDialogsCancel_data()
{
    // Where the dialog is opened from, and the button Esc stands for.
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("Sucursales (alta)") << QStringLiteral("branch") << QStringLiteral("cmdCancelar");
    QTest::newRow("Búsqueda de Rubros") << QStringLiteral("search") << QStringLiteral("cmdCancelar");
    QTest::newRow("Porcentaje de Aporte") << QStringLiteral("mnuParametros") << QStringLiteral("cmdClose");
    QTest::newRow("Copia de Seguridad") << QStringLiteral("mnuBackUP") << QStringLiteral("cmdClose");
    QTest::newRow("Impresión de Rubros") << QStringLiteral("ImpRubros") << QStringLiteral("cmdCancelar");
    QTest::newRow("Cuenta de Correo Saliente") << QStringLiteral("mnuCuentaCorreo") << QStringLiteral("cmdCancelar");
    QTest::newRow("Selección de Impresora") << QStringLiteral("mnuSelImpresora") << QStringLiteral("cmdCancelar");
    QTest::newRow("Mensaje de correo electrónico") << QStringLiteral("compose") << QStringLiteral("cmdCancelar");
}

// pressEscape counts clicks on the named cancel button, then sends Esc where a real key press
// would land. clicked must be exactly 1, so Esc runs that button's handler once. The database file
// must be byte for byte unchanged.
void TestKeyboard::escapeRunsEachDialogsCancel()
{
    QFETCH(QString, opener);
    QFETCH(QString, cancel);
    Global::EmpresaActual =
        TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("CON SUCURSALES"), true);
    frmPadre window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const QByteArray before = TestSupport::digest(Database::filePath());
    RecordingDialogs dialogs;
    dialogs.answers << true << true; // a "Sí" ready, should anything ask
    int clicked = 0;
    bool closed = false;
    auto pressEscape = [&](QWidget* dialog) {
        auto* button = dialog->findChild<QAbstractButton*>(cancel);
        QVERIFY(button);
        // Captures clicked by reference. The connection goes away with the button when the dialog
        // is destroyed.
        QObject::connect(button, &QAbstractButton::clicked, [&clicked] { ++clicked; });
        QTest::keyClick(keyTarget(dialog), Qt::Key_Escape);
        // Read right after the key press, so the dialog must hide during the Esc handling itself.
        closed = !dialog->isVisible();
    };

    if (opener == QStringLiteral("search")) {
        // The category search is shown without waiting for it.
        frmEmpr* companies = openCompanyWindow(window);
        QVERIFY(companies);
        companies->Agregar();
        QTest::mouseClick(companies->imgBuscar, Qt::LeftButton);
        // The search is not modal, so it is found as a child of the company window once the click
        // has opened it.
        QTRY_VERIFY(companies->findChild<frmBuscaRubro*>());
        auto* search = companies->findChild<frmBuscaRubro*>();
        QVERIFY(QTest::qWaitForWindowActive(search));
        pressEscape(search);
        // Leaving the search with Esc must not choose a category, so the combo keeps no current
        // item.
        QCOMPARE(companies->cboRubro->currentIndex(), -1);
        companies->Cancelar();
    } else {
        // All remaining openers show a modal dialog, which the watch hands to pressEscape.
        const auto modal = TestSupport::onNextModal(pressEscape);
        if (opener == QStringLiteral("branch")) {
            window.openBranches();
            auto* branches = ChildWindows::find<frmSucur2>(window.mdiArea());
            QVERIFY(branches);
            branches->findChild<QPushButton*>(QStringLiteral("cmdAgregar"))->click();
        } else if (opener == QStringLiteral("compose")) {
            QString to = QStringLiteral("aportes@talven.org.ar"), subject = QStringLiteral("Asunto"),
                    text = QStringLiteral("T\r\n");
            // The compose dialog is driven through MailWindows directly. A cancel must make
            // confirmMessage return false.
            QVERIFY(!MailWindows().confirmMessage(to, subject, text));
        } else {
            window.menuEntry(opener)->trigger();
        }
    }
    QCOMPARE(clicked, 1);
    QVERIFY(closed);
    QVERIFY(dialogs.calls.isEmpty());
    QCOMPARE(TestSupport::digest(Database::filePath()), before);
    QVERIFY(!RunControl::endRequested());
}

// Rows for typing, deleting, pasting and cutting. Each one must leave the read-only field as it
// was.
void TestKeyboard::readOnlyPercentageSurvivesTypingAndPaste_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow(",") << QKeySequence(Qt::Key_Comma);
    QTest::newRow(".") << QKeySequence(Qt::Key_Period);
    QTest::newRow("digit") << QKeySequence(Qt::Key_7);
    QTest::newRow("Backspace") << QKeySequence(Qt::Key_Backspace);
    QTest::newRow("Delete") << QKeySequence(Qt::Key_Delete);
    QTest::newRow("paste") << QKeySequence(QKeySequence::Paste);
    QTest::newRow("Shift+Insert") << QKeySequence(Qt::ShiftModifier | Qt::Key_Insert);
    QTest::newRow("cut") << QKeySequence(QKeySequence::Cut);
}

void TestKeyboard::readOnlyPercentageSurvivesTypingAndPaste()
{
    QFETCH(QKeySequence, keys);
    frmParam dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QLineEdit* field = dialog.txtPorcentaje;
    const QString shown = field->text();
    QVERIFY(!shown.isEmpty());
    QVERIFY(field->isReadOnly());
    // A clipboard with content, so that a paste which got through would change the text.
    QGuiApplication::clipboard()->setText(QStringLiteral("1"));
    RecordingDialogs dialogs;
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    // Each sequence is sent twice: once with the cursor at position 2 and once with all text
    // selected, so that deleting and cutting have something to act on.
    field->setCursorPosition(2);
    QTest::keySequence(field, keys);
    field->selectAll();
    QTest::keySequence(field, keys);
    QCOMPARE(field->text(), shown);
    QVERIFY(dialogs.calls.isEmpty());
    // Leaving it does not rewrite it either.
    dialog.cmdClose->setFocus();
    // Moving the focus away must not reformat the shown value either.
    QCOMPARE(field->text(), shown);
    // A read-only field is no tab stop.
    QVERIFY(!(field->focusPolicy() & Qt::TabFocus));
}

void TestKeyboard::focusBackOnCuitAfterWrongCuit_data()
{
    QTest::addColumn<QString>("leaveBy");
    QTest::newRow("Tab") << QStringLiteral("Tab");
    QTest::newRow("click on Persona Jurídica") << QStringLiteral("OptJoF0");
    QTest::newRow("click on the name") << QStringLiteral("txtField1");
}

// A CUIT with a wrong check digit is typed, then the field is left by Tab or by a click. Exactly
// one message must appear, the focus must return to the CUIT field and stay there, and Alt+C must
// then cancel back to browse mode.
void TestKeyboard::focusBackOnCuitAfterWrongCuit()
{
    QFETCH(QString, leaveBy);
    frmPadre window;
    frmEmpr* companies = openCompanyWindow(window);
    QVERIFY(companies);
    QTest::mouseClick(companies->cmdAgregar, Qt::LeftButton);
    QTRY_VERIFY(companies->txtField0->hasFocus());
    QTest::keyClicks(companies->txtField0, QStringLiteral("20123456780")); // wrong check digit
    RealDialogs real;
    QStringList shown;
    int boxWidth = 0;
    // Records the text and width of the real message box, then accepts it with Return.
    auto answer = [&](QWidget* box) {
        shown << box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
        boxWidth = box->width();
        QTest::keyClick(box, Qt::Key_Return);
    };
    {
        const auto message = TestSupport::onNextModal(answer);
        if (leaveBy == QStringLiteral("Tab"))
            QTest::keyClick(companies->txtField0, Qt::Key_Tab);
        else
            QTest::mouseClick(companies->findChild<QWidget*>(leaveBy), Qt::LeftButton);
        // Waited for inside the block so the watch is still alive when the message comes.
        QTRY_COMPARE(shown.size(), 1);
    }
    QCOMPARE(shown.first(), QStringLiteral("C.U.I.T. incorrecto"));
    // The box is wide enough for its title beside the frame's buttons (the
    // frame's font may be larger than the program's).
    QFont bold = companies->font();
    bold.setBold(true);
    // The width must be at least twice the bold title's width in the company window's font. That
    // font may differ from the program's.
    QVERIFY(boxWidth >= 2 * QFontMetrics(bold).horizontalAdvance(QStringLiteral("ERROR DE DATOS")));
    // The window manager gives the main window back its activation.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // QTRY because the focus comes back only after the main window is active again.
    QTRY_COMPARE(focusName(companies), QStringLiteral("txtField0"));
    // It stays there: no late focus move and no second message.
    QTest::qWait(100);
    QVERIFY(companies->txtField0->hasFocus());
    QCOMPARE(shown.size(), 1);
    // The typed digits must stay, shown with the CUIT's dashes.
    QCOMPARE(Fields::cuitText(companies->txtField0), QStringLiteral("20-12345678-0"));
    // "&Cancelar" by its key: back in browse mode, the keys go to the list.
    QTest::keyClick(companies->txtField0, Qt::Key_C, Qt::AltModifier);
    // Checked at once, so the mode must change during the Alt+C handling.
    QCOMPARE(companies->mode(), frmEmpr::Mode::Browse);
    QTRY_COMPARE(focusName(companies), QStringLiteral("ListEmpresas"));
}

// A valid CUIT with no name is saved through Alt+G. The one message must name the missing name,
// and the focus must then land on txtField1.
void TestKeyboard::focusOnTheMissingFieldAfterGrabar()
{
    frmPadre window;
    frmEmpr* companies = openCompanyWindow(window);
    QVERIFY(companies);
    QTest::mouseClick(companies->cmdAgregar, Qt::LeftButton);
    QTRY_VERIFY(companies->txtField0->hasFocus());
    QTest::keyClicks(companies->txtField0, QStringLiteral("30123456781")); // valid; no name
    RealDialogs real;
    QStringList shown;
    {
        const auto message = TestSupport::onNextModal([&](QWidget* box) {
            shown << box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        // "&Grabar" by its key: the button takes the focus, then the message comes.
        QTest::keyClick(companies->txtField0, Qt::Key_G, Qt::AltModifier);
        QTRY_COMPARE(shown.size(), 1);
    }
    QCOMPARE(shown.first(), QStringLiteral("El nombre debe ser completado."));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // QTRY because the focus moves only once the main window is active again.
    QTRY_COMPARE(focusName(companies), QStringLiteral("txtField1"));
    companies->Cancelar();
}

void TestKeyboard::companyTabOrder_data()
{
    // The mode, where the focus starts, the key pressed first, then where
    // each Tab takes the focus (the date picker's day, month and year).
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("firstKey");
    QTest::addColumn<QStringList>("stops");
    // Adding runs the whole cycle and wraps back to txtField0, skipping cmdSucursales.
    QTest::newRow("add") << QStringLiteral("add") << QStringLiteral("txtField0") << int(Qt::Key_Tab)
                         << QStringList{QStringLiteral("OptJoF0"),   QStringLiteral("txtField1"),
                                        QStringLiteral("txtField2"), QStringLiteral("txtField3"),
                                        QStringLiteral("txtField4"), QStringLiteral("txtField5"),
                                        QStringLiteral("txtField6"), QStringLiteral("txtField7"),
                                        QStringLiteral("txtField12"), QStringLiteral("txtField8"),
                                        QStringLiteral("cboLocal"),  QStringLiteral("txtField11"),
                                        QStringLiteral("OptTieneSuc1"), QStringLiteral("dtpInicio"),
                                        QStringLiteral("imgBuscar"), QStringLiteral("cboRubro"),
                                        QStringLiteral("cmdGrabar"), QStringLiteral("cmdCancelar"),
                                        QStringLiteral("txtField0")};
    // Return in the postal code must move on as Tab does.
    QTest::newRow("Enter in the postal code")
        << QStringLiteral("add") << QStringLiteral("txtField8") << int(Qt::Key_Return)
        << QStringList{QStringLiteral("cboLocal"), QStringLiteral("txtField11"), QStringLiteral("OptTieneSuc1"),
                       QStringLiteral("dtpInicio")};
    // Modifying a company with branches reaches cmdSucursales between cboRubro and cmdGrabar.
    QTest::newRow("modify, company with branches")
        << QStringLiteral("modify") << QStringLiteral("txtField12") << int(Qt::Key_Tab)
        << QStringList{QStringLiteral("txtField8"), QStringLiteral("cboLocal"), QStringLiteral("txtField11"),
                       QStringLiteral("OptTieneSuc0"), QStringLiteral("dtpInicio"), QStringLiteral("imgBuscar"),
                       QStringLiteral("cboRubro"), QStringLiteral("cmdSucursales"), QStringLiteral("cmdGrabar"),
                       QStringLiteral("cmdCancelar")};
    // In browse mode, only the list and the buttons take the focus.
    QTest::newRow("browse: no read-only field")
        << QStringLiteral("browse") << QStringLiteral("ListEmpresas") << int(Qt::Key_Tab)
        << QStringList{QStringLiteral("cmdSucursales"), QStringLiteral("cmdAgregar"), QStringLiteral("cmdModificar"),
                       QStringLiteral("cmdBorrar"), QStringLiteral("cmdCerrar"), QStringLiteral("ListEmpresas")};
}

// visit appends a name only when it differs from the last one, so a date picker that takes one Tab
// per section counts as a single stop. The result must equal the expected stops exactly.
void TestKeyboard::companyTabOrder()
{
    QFETCH(QString, mode);
    QFETCH(QString, start);
    QFETCH(int, firstKey);
    QFETCH(QStringList, stops);
    TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("CON SUCURSALES"), true);
    frmPadre window;
    frmEmpr* companies = openCompanyWindow(window);
    QVERIFY(companies);
    RecordingDialogs dialogs; // the postal code's reminder
    if (mode == QStringLiteral("add")) {
        companies->Agregar();
        QTest::keyClicks(companies->txtField0, QStringLiteral("30123456781"));
        // The postal code is set without typing. The reminder it can raise is absorbed by the
        // recorder above.
        companies->txtField8->setText(QStringLiteral("4400"));
    } else if (mode == QStringLiteral("modify")) {
        companies->Modificar();
    } else {
        // The window opens with the keys on the company list.
        QTRY_COMPARE(focusName(companies), QStringLiteral("ListEmpresas"));
    }
    auto* first = companies->findChild<QWidget*>(start);
    QVERIFY(first);
    first->setFocus();
    QTRY_VERIFY(first->hasFocus());
    // The date picker takes one Tab per section it shows (none chosen: one);
    // a control met on consecutive presses counts once.
    QStringList visited;
    auto visit = [&] {
        const QString name = focusName(companies);
        if (visited.isEmpty() || visited.last() != name)
            visited << name;
    };
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(firstKey));
    visit();
    // Stops once enough distinct stops are seen, or after three presses per expected stop. For the
    // add row that is 19 stops and at most 57 presses, so a cycle that never reaches a stop still
    // ends and fails the comparison.
    for (int presses = 0; visited.size() < stops.size() && presses < 3 * int(stops.size()); ++presses) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visit();
    }
    QCOMPARE(visited, stops);
    companies->Cancelar();
}

void TestKeyboard::categoryListCentredAndHelpClosesOnEscape()
{
    frmPadre window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Screen geometry taken once, before the dialog opens, for the centring check.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QPoint offCentre;
    const auto modal = TestSupport::onNextModal([&](QWidget* dialog) {
        QCOMPARE(dialog->objectName(), QStringLiteral("frmImpRubros"));
        // frameGeometry includes the window frame, so the whole window must be centred, not just
        // its contents.
        offCentre = dialog->frameGeometry().center() - screen.center();
        QTest::keyClick(keyTarget(dialog), Qt::Key_Escape);
    });
    window.menuEntry(QStringLiteral("ImpRubros"))->trigger();
    // A Manhattan distance of at most 1 allows one pixel of rounding. The offset is printed on
    // failure.
    QVERIFY2(offCentre.manhattanLength() <= 1, qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));

    window.menuEntry(QStringLiteral("como"))->trigger();
    // The help window is found as a child of the main window and must close on Esc.
    auto* help = window.findChild<HelpWindow*>();
    QVERIFY(help);
    QVERIFY(QTest::qWaitForWindowActive(help));
    QTest::keyClick(keyTarget(help), Qt::Key_Escape);
    QTRY_VERIFY(!help->isVisible());
}

// A search with no matches must give exactly one message for one Return. A matching search must
// fill exactly one row, raise no new message and keep the window open.
void TestKeyboard::categorySearchRunsOnceOnEnter()
{
    frmPadre window;
    frmEmpr* companies = openCompanyWindow(window);
    QVERIFY(companies);
    companies->Agregar();
    RecordingDialogs dialogs;
    // Built directly with the company window's category combo, so no click on imgBuscar is needed.
    frmBuscaRubro search(companies->cboRubro, companies);
    search.show();
    QVERIFY(QTest::qWaitForWindowActive(&search));
    search.txtBuscar->setFocus();
    QTest::keyClicks(search.txtBuscar, QStringLiteral("zzzz no existe"));
    QTest::keyClick(search.txtBuscar, Qt::Key_Return);
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].text, QStringLiteral("No hay datos para su selección"));
    // A search that finds rows runs once too: the rows are not doubled.
    search.txtBuscar->clear();
    QTest::keyClicks(search.txtBuscar, QStringLiteral("101012"));
    QTest::keyClick(search.txtBuscar, Qt::Key_Return);
    // One row, not two, shows that the search ran once for this Return.
    QCOMPARE(search.grdRubros->rowCount(), 1);
    QCOMPARE(dialogs.calls.size(), 1);
    QVERIFY(search.isVisible());
    companies->Cancelar();
}

// With the real dialogs installed, the restore prompt must be a QFileDialog with this title and
// the default suffix mdb. Esc then leaves it without choosing a file.
void TestKeyboard::restoreDialogAddsMdb()
{
    frmPadre window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    RealDialogs real;
    QString suffix, title;
    const auto modal = TestSupport::onNextModal([&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(files);
        title = files->windowTitle();
        suffix = files->defaultSuffix();
        QTest::keyClick(keyTarget(dialog), Qt::Key_Escape);
    });
    window.menuEntry(QStringLiteral("mnuRestaurar"))->trigger();
    QCOMPARE(title, QStringLiteral("Seleccione Base de Datos"));
    QCOMPARE(suffix, QStringLiteral("mdb"));
}

// Each row gives the server and sender, the one message expected, and the field that must hold the
// focus afterwards.
void TestKeyboard::mailAccountSaysWhatIsMissing_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no server") << QString() << QStringLiteral("empresa@ejemplo.com.ar")
                               << QStringLiteral("Debe indicar el servidor de salida (SMTP).")
                               << QStringLiteral("txtServidor");
    QTest::newRow("sender without @") << QStringLiteral("smtp.ejemplo.com.ar") << QStringLiteral("empresa.ejemplo.com.ar")
                                      << QStringLiteral("Dirección de correo electrónico incorrecta.")
                                      << QStringLiteral("txtRemitente");
    QTest::newRow("no sender") << QStringLiteral("smtp.ejemplo.com.ar") << QString()
                               << QStringLiteral("Debe introducir una dirección de correo electrónico.")
                               << QStringLiteral("txtRemitente");
}

// The account dialog is confirmed with Enter. The one message is accepted with Return, the dialog
// is activated again, and then the focus must be on the field that was at fault while the dialog
// stays open.
void TestKeyboard::mailAccountSaysWhatIsMissing()
{
    QFETCH(QString, server);
    QFETCH(QString, sender);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    frmPadre window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    RealDialogs real;
    QStringList shown;
    QString focusAfter;
    bool stillOpen = false;
    // Declared outside the callback so the inner watch outlives it.
    std::unique_ptr<TestSupport::ModalWatch> box;
    const auto account = TestSupport::onNextModal([&](QWidget* dialog) {
        auto* fields = qobject_cast<frmCuentaCorreo*>(dialog);
        QVERIFY(fields);
        fields->txtServidor->setText(server);
        fields->txtRemitente->setText(sender);
        // The focus starts on a field that no row checks, so the focus afterwards shows where the
        // dialog moved it.
        fields->txtUsuario->setFocus();
        box = TestSupport::onNextModal([&](QWidget* shownBox) {
            shown << shownBox->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
            QTest::keyClick(shownBox, Qt::Key_Return);
        });
        // "Aceptar" by Enter, as a keyboard user does.
        QTest::keyClick(keyTarget(dialog), Qt::Key_Return);
        QTRY_COMPARE(shown.size(), 1);
        // The window manager gives the dialog back its activation.
        dialog->activateWindow();
        // QTRY because the focus comes back only after the dialog is active again.
        QTRY_VERIFY(QApplication::focusWidget() && dialog->isAncestorOf(QApplication::focusWidget()));
        focusAfter = focusName(dialog);
        stillOpen = dialog->isVisible();
        fields->cmdCancelar->click();
    });
    window.menuEntry(QStringLiteral("mnuCuentaCorreo"))->trigger();
    // Exactly one message, so the check must stop at the first fault it finds.
    QCOMPARE(shown, QStringList{message});
    QCOMPARE(focusAfter, focus);
    QVERIFY(stillOpen);
}

TALVEN_TEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
