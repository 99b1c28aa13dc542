// The windows as a keyboard user meets them: Esc cancels, the active child
// window's access keys win over the menu's, "&Cerrar" takes the frame along.
#include "TestSupport.h"

#include "RecordingDialogs.h"
#include "app/frmPadre.h"
#include "app/frmSelec.h"
#include "app/frmSelecLiquid.h"
#include "base/RunControl.h"
#include "company/frmEmpr.h"
#include "company/frmSucur2.h"
#include "data/DataRoutines.h"
#include "data/Database.h"
#include "ui/AppState.h"
#include "ui/ChildWindows.h"
#include "ui/QtUserDialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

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

private:
    std::unique_ptr<TestSupport::AppFolderFixture> folder_;
};

namespace {

// How a dialog is left without a choice.
void leave(QWidget* dialog, bool closeBox)
{
    if (closeBox)
        dialog->close();
    else
        QTest::keyClick(dialog, Qt::Key_Escape);
}

void leaveRows()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Esc") << false;
    QTest::newRow("close box") << true;
}

int subWindowCount(QMdiArea* area)
{
    return int(area->subWindowList().size());
}

} // namespace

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

void TestKeyboard::escapeCancelsCompanySelection()
{
    QFETCH(bool, closeBox);
    frmPadre window;
    const int first = TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("UNA"));
    TestSupport::addCompany(QStringLiteral("20-12345678-6"), QStringLiteral("OTRA"));
    Global::EmpresaActual = first;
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
        question = TestSupport::onNextModal([&](QWidget* box) {
            asked = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    window.menuEntry(QStringLiteral("mnuBorrarLiq"))->trigger();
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
    QVERIFY(companies->cmdSucursales->isVisible());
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
    QTRY_COMPARE(subWindowCount(window.mdiArea()), before);
}

TALVEN_TEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
