/*
 * Drives the period window's branch grid with real clicks and key presses. It checks where the
 * floating editor goes and what it accepts, and how each keystroke reaches the settlement's branch
 * objects, the totals row, the first tab's labels and the cells the save writes. Each test gets a
 * fresh PeriodScene from init, which cleanup drops. openWithBranches keeps a non-owning w_ so the
 * click and type helpers can reach the grid, so the test must hold the returned pointer while it
 * uses them. With n branches the grid has n branch rows followed by one totals row.
 */
#include "PeriodScene.h"
#include "TestSupport.h"

#include "RecordingDialogs.h"
#include "base/Clock.h"
#include "data/DataRoutines.h"
#include "data/Database.h"
#include "data/Payments.h"
#include "period/BranchGrid.h"
#include "period/frmNuevaLiquid.h"
#include "settlement/Liquidacion.h"
#include "ui/AppState.h"
#include "util/NumericText.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include "company/frmSucur2.h"
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

namespace {

// L builds the expected on-screen texts, written with decimal commas; m builds a Money from a
// dot-decimal string, as in m("12.5").
constexpr auto L = &TestSupport::commaText;
constexpr auto m = &TestSupport::money;
using TestSupport::addBranch;

} // namespace

// The branch grid: the editor over the cells, its keys and typing rules, and
// the grid as a view of the settlement's branches.
class TestPeriodGrid : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void moves();
    void typingUpdatesBranchTotalsAndFirstTab();
    void zeroEmployeesAndTheClickRule();
    void arrowsWrapAndNeverReachTotals();
    void loweredAmountsStaySpread();
    void scrollingHidesTheEditor();
    void consultationOpensNoEditor();
    void maintenanceKeepsFiguresAndAddsZeros();
    void maintenanceWithoutBranchesFallsBack();

private:
    std::unique_ptr<frmNuevaLiquid> openWithBranches(int branches, bool consult = false, int id = 0);
    void click(int row, int column);
    void type(const QString& keys);
    // From the row's employees cell, the cells typed one after another to the right.
    void typeRow(int row, const QStringList& cells);

    std::unique_ptr<PeriodScene> scene_;
    RecordingDialogs* dialogs_ = nullptr;
    frmNuevaLiquid* w_ = nullptr;
    int company_ = 0;
};

void TestPeriodGrid::init()
{
    // dialogs_ points into the scene, so it is valid only until cleanup resets it.
    scene_ = std::make_unique<PeriodScene>();
    dialogs_ = &scene_->dialogs;
}

void TestPeriodGrid::cleanup()
{
    // The window w_ pointed at belonged to the finished test's local unique_ptr, so the alias is
    // cleared along with the scene.
    w_ = nullptr;
    dialogs_ = nullptr;
    scene_.reset();
}

// In New mode this creates a company with branches numbered 1 to branches. In Consult mode it
// creates nothing and opens payment id of the company_ the caller already set.
std::unique_ptr<frmNuevaLiquid> TestPeriodGrid::openWithBranches(int branches, bool consult, int id)
{
    // consultationOpensNoEditor sets company_ and stores its payment itself before calling with
    // consult true.
    if (!consult) {
        company_ = TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("UNA"), true);
        for (int i = 1; i <= branches; ++i)
            addBranch(company_, i);
    }
    // The current-company globals are set before the window opens, in both modes.
    Global::EmpresaActual = company_;
    Global::NombreEmpresaActual = QStringLiteral("UNA");
    auto w = openPeriodWindow(consult ? PeriodMode::Consult : PeriodMode::New, id, 1);
    // w_ does not own the window; click, type and typeRow use it.
    w_ = w.get();
    return w;
}

void TestPeriodGrid::click(int row, int column)
{
    QTableView* view = w_->grid->Grid1;
    // Clicks at the centre of the cell's visual rectangle in the viewport.
    const QRect cell = view->visualRect(view->model()->index(row, column));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    // Handles queued reactions to the click before the test checks the editor.
    QCoreApplication::processEvents();
}

void TestPeriodGrid::type(const QString& keys)
{
    QLineEdit* editor = w_->grid->txtEdit;
    // Typing fails the test unless the editor is visible and focused, so keys sent to a hidden
    // editor cannot pass silently.
    QVERIFY(editor->isVisible());
    QVERIFY(editor->hasFocus());
    QTest::keyClicks(editor, keys);
}

void TestPeriodGrid::typeRow(int row, const QStringList& cells)
{
    // Column 2 is employees; Right then steps 2 to 3 to 4, so typeRow(0, {"3", "900", "7"}) fills
    // employees, remuneration and cuota of the first branch.
    click(row, 2);
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            QTest::keyClick(w_->grid->txtEdit, Qt::Key_Right);
        type(cells[i]);
    }
}

void TestPeriodGrid::moves()
{
    QList<int> ring;
    int c = 2;
    for (int i = 0; i < 5; ++i)
        ring << (c = BranchGridMoves::right(c));
    // Right walks the ring 2, 3, 4, 5, 7 and wraps from 7 back to 2, skipping 6.
    QCOMPARE(ring, (QList<int>{3, 4, 5, 7, 2}));
    for (int column : {2, 3, 4, 5, 7})
        QCOMPARE(BranchGridMoves::left(BranchGridMoves::right(column)), column);
    // Columns outside the ring, such as 1 and 6, map to themselves.
    QCOMPARE(BranchGridMoves::right(1), 1);
    QCOMPARE(BranchGridMoves::left(6), 6);
}

void TestPeriodGrid::typingUpdatesBranchTotalsAndFirstTab()
{
    auto w = openWithBranches(3);
    BranchGridModel* grid = w->grid->model();
    QCOMPARE(grid->rowCount(), 4);
    QCOMPARE(grid->cell(3, 0), QStringLiteral("Totales"));
    QCOMPARE(grid->headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(), L("0,5% a Pagar"));
    QCOMPARE(grid->headerData(7, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("2% a Pagar"));
    // Columns 5 and 7 are in the ring yet hidden, with the headers checked just above.
    QVERIFY(w->grid->Grid1->isColumnHidden(5) && w->grid->Grid1->isColumnHidden(7));
    // Under Qt::UserRole a row holds its branch id; grid row r is item r+1, because
    // Sucursales().Item counts from 1.
    QCOMPARE(grid->data(grid->index(1, 0), Qt::UserRole).toInt(), w->LiqActual->Sucursales().Item(2)->IdSuc());

    click(1, 2);
    type(QStringLiteral("4"));
    QTest::keyClick(w->grid->txtEdit, Qt::Key_Right);
    QCOMPARE(w->grid->currentColumn(), 3);
    type(QStringLiteral("1000"));
    QTest::keyClick(w->grid->txtEdit, Qt::Key_Return); // dropped
    QTest::keyClick(w->grid->txtEdit, Qt::Key_Right);
    type(QStringLiteral("12,5"));

    Sucursal* branch = w->LiqActual->Sucursales().Item(2);
    QCOMPARE(branch->CantEmpleados(), 4);
    QCOMPARE(branch->Remuneraciones(), m("1000"));
    QCOMPARE(branch->TotCuotaSindical(), m("12.5"));
    QCOMPARE(grid->cell(1, 3), L("1000,00"));
    QCOMPARE(grid->cell(1, 4), L("12,50"));
    // Column 6 is 2 % of the remuneration, 1000 × 2 % = 20,00; column 7, the 2 % to pay, is shown
    // with six decimals.
    QCOMPARE(grid->cell(1, 6), L("20,00"));
    QCOMPARE(grid->cell(1, 7), L("20,000000"));
    // Row 3 is the totals row for three branches; only the one filled branch adds to it.
    QCOMPARE(grid->cell(3, 2), QStringLiteral("4"));
    QCOMPARE(grid->cell(3, 3), L("1000,00"));
    QCOMPARE(grid->cell(3, 4), L("12,50"));
    QCOMPARE(w->grid->lblTotCalcSuc05->text(), L("12,50"));
    QCOMPARE(w->grid->lblTotCalcSuc2->text(), L("20,00"));
    // The first tab follows.
    QCOMPARE(w->lblAporteCalculado2->text(), L("20,00"));
    QCOMPARE(w->lblCalculadoCuotaSindical->text(), L("12,50"));
    // What the save writes is what the grid shows.
    QCOMPARE(w->branchCells().at(1).remuneracion, grid->cell(1, 3));
    QCOMPARE(w->branchCells().at(1).aPagar2, grid->cell(1, 7));

    // Right from "C. Sind." lands on a hidden column: the editor closes.
    QTest::keyClick(w->grid->txtEdit, Qt::Key_Right);
    QCOMPARE(w->grid->currentColumn(), 5);
    QVERIFY(!w->grid->txtEdit->isVisible());
}

void TestPeriodGrid::zeroEmployeesAndTheClickRule()
{
    auto w = openWithBranches(2);
    BranchGridModel* grid = w->grid->model();
    // Remuneration of a branch without employees: the editor goes to employees.
    click(0, 3);
    QCOMPARE(w->grid->currentColumn(), 2);
    QVERIFY(w->grid->txtEdit->isVisible());
    type(QStringLiteral("3"));
    QTest::keyClick(w->grid->txtEdit, Qt::Key_Right);
    type(QStringLiteral("900"));
    QCOMPARE(grid->cell(0, 3), L("900,00"));
    // Emptied: zero in the editor and the cell.
    w->grid->txtEdit->selectAll();
    QTest::keyClick(w->grid->txtEdit, Qt::Key_Backspace);
    // Emptying the remuneration cell shows 0,00 at once, in the editor and in the cell.
    QCOMPARE(w->grid->txtEdit->text(), L("0,00"));
    QCOMPARE(grid->cell(0, 3), L("0,00"));
    type(QStringLiteral("900"));
    // Left from remuneration returns to employees, whose editor text is still "3".
    QTest::keyClick(w->grid->txtEdit, Qt::Key_Left);
    QCOMPARE(w->grid->currentColumn(), 2);
    // Letters do not reach the employees.
    type(QStringLiteral("x"));
    QCOMPARE(w->grid->txtEdit->text(), QStringLiteral("3"));
    w->grid->txtEdit->selectAll();
    type(QStringLiteral("0"));
    // Setting employees back to zero clears the remuneration typed just before, in the grid and in
    // the settlement's branch alike; row 0 is Item(1).
    QCOMPARE(grid->cell(0, 3), L("0,00"));
    QCOMPARE(w->LiqActual->Sucursales().Item(1)->Remuneraciones(), Money());
    QCOMPARE(w->LiqActual->Sucursales().Item(1)->CantEmpleados(), 0);
    // The totals row opens nothing.
    click(2, 2);
    QVERIFY(!w->grid->txtEdit->isVisible());
}

void TestPeriodGrid::arrowsWrapAndNeverReachTotals()
{
    auto w = openWithBranches(3);
    click(0, 2);
    // Up from the first of three branches wraps to row 2, the last branch, never to the totals row
    // 3.
    QTest::keyClick(w->grid->txtEdit, Qt::Key_Up);
    QCOMPARE(w->grid->currentRow(), 2);
    QVERIFY(w->grid->txtEdit->isVisible());
    QTest::keyClick(w->grid->txtEdit, Qt::Key_Down);
    QCOMPARE(w->grid->currentRow(), 0);
    QTest::keyClick(w->grid->txtEdit, Qt::Key_Down);
    QTest::keyClick(w->grid->txtEdit, Qt::Key_Down);
    // Three Downs from row 0 go 1, 2 and back to 0.
    QTest::keyClick(w->grid->txtEdit, Qt::Key_Down);
    QCOMPARE(w->grid->currentRow(), 0);
    // With Shift held the arrows do not move.
    QTest::keyClick(w->grid->txtEdit, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(w->grid->currentRow(), 0);
}

void TestPeriodGrid::scrollingHidesTheEditor()
{
    // Forty rows make the grid scroll, so the last row starts out of view.
    auto w = openWithBranches(40);
    click(0, 2);
    QVERIFY(w->grid->txtEdit->isVisible());
    // Up from the first row wraps to the last, scrolled into view.
    QTest::keyClick(w->grid->txtEdit, Qt::Key_Up);
    QCOMPARE(w->grid->currentRow(), 39);
    QVERIFY(w->grid->txtEdit->isVisible());
    QVERIFY(w->grid->Grid1->viewport()->rect().contains(w->grid->txtEdit->geometry().topLeft()));
    // The new branch has no employees, so its editor shows "0".
    QCOMPARE(w->grid->txtEdit->text(), QStringLiteral("0"));
    // Scrolling back to the top moves row 39 out of the viewport, and the editor hides with it.
    w->grid->Grid1->verticalScrollBar()->setValue(0);
    QVERIFY(!w->grid->txtEdit->isVisible());
}

// A company amount to pay lowered on the first tab stays spread over the
// branches when a branch changes afterwards.
void TestPeriodGrid::loweredAmountsStaySpread()
{
    auto w = openWithBranches(2);
    // 2 % of 5000 gives a calculated 100 for the first branch.
    typeRow(0, {"5", "5000"});
    // The company's 2 % to pay is lowered to 60, below the calculated 100, before the second
    // branch is typed.
    w->LiqActual->setTotPagar2(m("60"));
    w->LiqActual->Recalcular();
    typeRow(1, {"5", "5000"});
    Money sum;
    for (const auto& row : w->grid->model()->rows())
        sum = sum + *Money::fromText(row.cells[7]);
    QCOMPARE(w->LiqActual->TotPagar2(), m("60"));
    // After a second 5000 brings the calculation to 200, the branch amounts still add to 60, the
    // same as the totals row.
    QCOMPARE(sum.format(QStringLiteral("0.00")), L("60,00"));
    QCOMPARE(w->grid->model()->cell(2, 7), L("60,000000"));
}

void TestPeriodGrid::consultationOpensNoEditor()
{
    company_ = TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("UNA"), true);
    PaymentRow row;
    row.idmatriz = company_;
    row.mes = 3;
    row.anio = 2006;
    PaymentLine line;
    line.idsuc = addBranch(company_, 1);
    line.totalempleados = 4;
    line.totalremuneraciones = m("1000");
    const int id = Payments::insert(row, QList<PaymentLine>{line});
    // Opens the stored payment in Consult mode for the company_ set above.
    auto w = openWithBranches(0, true, id);
    QVERIFY(w->grid);
    QCOMPARE(w->grid->model()->cell(0, 2), QStringLiteral("4"));
    click(0, 2);
    // In consultation a click on an editable cell opens no editor.
    QVERIFY(!w->grid->txtEdit->isVisible());
}

// Through the button: the branch records window opens, a branch is added
// meanwhile, and leaving the window reloads the grid.
void TestPeriodGrid::maintenanceKeepsFiguresAndAddsZeros()
{
    auto w = openWithBranches(2);
    typeRow(0, {"3", "900", "7"});
    bool opened = false;
    // QVERIFY(opened) right after the click needs this lambda to have run before mouseClick
    // returned. It polls up to 100 times at 20 ms for a visible frmSucur2, adds branch 3 while
    // that window is open, then closes it.
    QTimer::singleShot(0, this, [&] {
        for (int i = 0; i < 100 && !opened; ++i) {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* records = qobject_cast<frmSucur2*>(top); records && records->isVisible()) {
                    opened = true;
                    QVERIFY(QTest::qWaitForWindowActive(records));
                    addBranch(company_, 3);
                    records->close();
                }
            if (!opened)
                QTest::qWait(20);
        }
    });
    QTest::mouseClick(w->cmdSucursales, Qt::LeftButton);
    QVERIFY(opened);
    BranchGridModel* grid = w->grid->model();
    // The reload keeps the first branch's typed 3, 900 and 7, and adds branch 3 as row 2 with
    // zeros.
    QCOMPARE(grid->branchCount(), 3);
    QCOMPARE(grid->cell(0, 2), QStringLiteral("3"));
    QCOMPARE(grid->cell(0, 3), L("900,00"));
    QCOMPARE(grid->cell(0, 4), L("7,00"));
    QCOMPARE(grid->cell(2, 0), QStringLiteral("3"));
    QCOMPARE(grid->cell(2, 2), QStringLiteral("0"));
    QCOMPARE(grid->cell(2, 3), L("0,00"));
    QCOMPARE(grid->cell(3, 2), QStringLiteral("3"));
    // 2 % of the 900 typed for the first branch is 18,00.
    QCOMPARE(w->lblAporteCalculado2->text(), L("18,00"));
}

void TestPeriodGrid::maintenanceWithoutBranchesFallsBack()
{
    auto w = openWithBranches(2);
    typeRow(0, {"3", "900", "7"});
    QVERIFY(w->LiqActual->TotGeneral() > Money());
    // Deactivating every branch of the company leaves RecargarSuc nothing to load.
    Database::exec(QStringLiteral("update sucursales set activa = 0 where idmatriz = ?"), {company_});
    w->RecargarSuc();
    QVERIFY(!w->LiqActual->UsaSucurs());
    // Without branches the grid object is gone, its frame is hidden and the first tab is current.
    QVERIFY(!w->grid);
    QVERIFY(w->Frame2P->isHidden());
    QCOMPARE(w->SSTab1->currentIndex(), 0);
    QCOMPARE(w->LiqActual->Sucursales().Count(), 0);
    QVERIFY(w->branchCells().isEmpty());
    // The branches' cuota sindical and 2 % no longer count.
    QCOMPARE(w->LiqActual->TotGeneral(), Money());
    QCOMPARE(w->montoADepositar(), Money());
    QCOMPARE(w->txtEmpleados->text(), QStringLiteral("0"));
    // The employee count is typed again on the first tab: it reads 0 and can be edited.
    QVERIFY(!w->txtEmpleados->isReadOnly());
}

TALVEN_TEST_MAIN(TestPeriodGrid)
#include "tst_periodgrid.moc"
