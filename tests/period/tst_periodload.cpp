/*
 * Reopens a saved period payment, either in consultation or as the start of a new payment. The
 * tests check the month, year, rectification list, first-tab fields and branch lines the window
 * shows. They also check that saving a payment started from an old one inserts a new row and
 * leaves the old one as it was. addBranchPayment stores a payment with two branch lines through
 * Payments::insert, then rewrites its sac_remuneracion to pick the layout. open sets the
 * current-company globals and returns null when the payment cannot be opened.
 */
#include "PeriodScene.h"
#include "TestSupport.h"

#include "RecordingDialogs.h"
#include "base/Clock.h"
#include "data/DataRoutines.h"
#include "data/Database.h"
#include "data/Payments.h"
#include "period/frmNuevaLiquid.h"
#include "settlement/Liquidacion.h"
#include "ui/AppState.h"
#include "util/NumericText.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace {

constexpr auto L = &TestSupport::commaText;
constexpr auto m = &TestSupport::money;
using TestSupport::addBranch;

// A period payment of March 2006 with two branch lines, saved by this
// system or (sac_remuneracion 0) with the older layout.
int addBranchPayment(int company, int first, int second, int layout)
{
    PaymentRow row;
    row.idmatriz = company;
    row.mes = 3;
    row.anio = 2006;
    row.totalempleados = 9;
    row.total_remuneracion = m("3000");
    row.importeapagar05 = m("15");
    row.importepagado05 = m("15");
    row.importeapagar2 = m("60");
    // Of the 60 to pay, 50 was paid: the branches' 16.666667 + 33.333333.
    row.importepagado2 = m("50");
    row.otros_importeapagar = m("20");
    row.otros_importeapagar_credito = m("18");
    row.coef = 1.5;
    row.pagadocoef = 7.5;
    PaymentLine a;
    a.idsuc = first;
    a.totalempleados = 4;
    a.totalremuneraciones = m("1000");
    a.importeapagar05 = m("12.5");
    a.importepagado05 = m("5");
    a.importeapagar2 = m("20");
    a.importepagado2 = m("16.666667");
    // b starts as a copy of a, and every figure that differs is then set.
    PaymentLine b = a;
    b.idsuc = second;
    b.totalempleados = 5;
    b.totalremuneraciones = m("2000");
    b.importeapagar05 = m("7.5");
    b.importepagado05 = m("10");
    b.importeapagar2 = m("40");
    b.importepagado2 = m("33.333333");
    const int id = Payments::insert(row, QList<PaymentLine>{a, b});
    // The layout is written after the insert, so both layouts read the same stored lines.
    Database::exec(QStringLiteral("update liquidaciones set sac_remuneracion = ? where id = ?"), {layout, id});
    return id;
}

QStringList entries(const QComboBox* box)
{
    // Every item text of the combo, in order.
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace

// A saved period payment shown again: consulted, or the start of a new one.
class TestPeriodLoad : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void consultedWithBranches_data();
    void consultedWithBranches();
    void startedFromAnOldPayment();
    void branchesInactiveNowGiveNoLines();
    void paymentGoneIsNotOpened_data();
    void paymentGoneIsNotOpened();

private:
    std::unique_ptr<frmNuevaLiquid> open(int company, int id, bool consult);

    std::unique_ptr<PeriodScene> scene_;
    RecordingDialogs* dialogs_ = nullptr;
};

void TestPeriodLoad::init()
{
    scene_ = std::make_unique<PeriodScene>();
    dialogs_ = &scene_->dialogs;
}

void TestPeriodLoad::cleanup()
{
    dialogs_ = nullptr;
    scene_.reset();
}

std::unique_ptr<frmNuevaLiquid> TestPeriodLoad::open(int company, int id, bool consult)
{
    Global::EmpresaActual = company;
    Global::NombreEmpresaActual = QStringLiteral("UNA");
    // Without consultation, the saved payment is only the base for a new one.
    return openPeriodWindow(consult ? PeriodMode::Consult : PeriodMode::FromSaved, id);
}

void TestPeriodLoad::consultedWithBranches_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("header");
    // Only the header of the cuota column tells the layouts apart; the values below are the same.
    QTest::newRow("saved by this system") << 1 << "C. Sind.";
    QTest::newRow("older layout") << 0 << "0,5% Calc.";
}

void TestPeriodLoad::consultedWithBranches()
{
    QFETCH(int, layout);
    QFETCH(QString, header);
    const int company = TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("UNA"), true);
    const int first = addBranch(company, 1);
    const int second = addBranch(company, 2);
    const int id = addBranchPayment(company, first, second, layout);
    auto w = open(company, id, true);
    QVERIFY(w);
    QCOMPARE(w->cuotaColumnHeader(), header);
    QCOMPARE(w->lblMes->text(), QStringLiteral("03"));
    QCOMPARE(w->lblAnio->text(), QStringLiteral("2006"));
    // In consultation the only entry is "Original *"; started from a saved payment it is
    // "Original".
    QCOMPARE(entries(w->cboRectif), QStringList{QStringLiteral("Original *")});
    QVERIFY(w->cmdGrabar->isHidden());
    QCOMPARE(w->IdLiquid, id);
    QCOMPARE(w->LiqActual->IdLiquid(), id);

    // The lines as saved, the same values in both layouts.
    Sucursales& lines = w->LiqActual->Sucursales();
    QCOMPARE(lines.Count(), 2);
    QCOMPARE(lines.Item(1)->IdSuc(), first);
    QCOMPARE(lines.Item(1)->Suc(), QStringLiteral("1"));
    QCOMPARE(lines.Item(1)->CantEmpleados(), 4);
    // The branch's cuota sindical is the stored importeapagar05 of its line, 12.5 for the first
    // branch.
    QCOMPARE(lines.Item(1)->TotCuotaSindical(), m("12.5"));
    // 33.333333 shows as 33,33 when formatted to two places.
    QCOMPARE(lines.Item(2)->TotPagar2().format(QStringLiteral("0.00")), L("33,33"));
    // branchCells().at(1) is the second line, whose stored importeapagar05 is 7.5.
    QCOMPARE(w->branchCells().at(1).cuotaSindical, L("7,50"));

    QCOMPARE(w->txtEmpleados->text(), QStringLiteral("9"));
    QCOMPARE(w->txtRemun->text(), L("3000,00"));
    QCOMPARE(w->txtAPagar05->text(), L("15,00"));
    QCOMPARE(w->lblAporteCalculado05->text(), L("15,00"));
    QCOMPARE(w->lblAporteCalculado2->text(), L("60,00"));
    QCOMPARE(w->txtAPagar2->text(), L("50,00"));
    // The calculated cuota sindical shows otros_importeapagar (20), and the amount to pay shows
    // otros_importeapagar_credito (18).
    QCOMPARE(w->lblCalculadoCuotaSindical->text(), L("20,00"));
    QCOMPARE(w->txtAPagarCuotaSindical->text(), L("18,00"));
    QCOMPARE(w->LiqActual->TotPagadoCuotaSindical(), m("18"));
    QCOMPARE(w->txtCoef->text(), L("1,50"));
    // Coefficient and paid surcharge come straight from coef and pagadocoef.
    QCOMPARE(w->txtPagadoRecargo->text(), L("7,50"));
}

// Three months later: last month proposed, the old figures, and a save that
// inserts beside the old row.
void TestPeriodLoad::startedFromAnOldPayment()
{
    const int company = TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("UNA"));
    const int old = TestSupport::addPayment(company, 3, 2007, 0, 1);
    const std::optional<PaymentRow> before = Payments::row(old);
    QVERIFY(before);
    auto w = open(company, old, false);
    QVERIFY(w);
    QCOMPARE(w->lblMes->text(), QStringLiteral("05"));
    QCOMPARE(w->lblAnio->text(), QStringLiteral("2007"));
    QCOMPARE(entries(w->cboRectif), QStringList{QStringLiteral("Original")});
    // A payment started from a saved one has no id until it is saved, and it can be saved.
    QCOMPARE(w->IdLiquid, 0);
    QVERIFY(!w->cmdGrabar->isHidden());
    QCOMPARE(w->txtEmpleados->text(), QStringLiteral("12"));
    QCOMPARE(w->txtRemun->text(), L("240000,00"));
    QCOMPARE(w->txtAPagar05->text(), L("1200,00"));
    QVERIFY(!w->txtEmpleados->isReadOnly());

    // Saving inserts a second row; the old row must keep its month, remuneration, amount paid and
    // numerador.
    QVERIFY(w->Grabar());
    QVERIFY(w->IdLiquid != old && w->IdLiquid != 0);
    QCOMPARE(TestSupport::rowCount(QStringLiteral("liquidaciones")), 2);
    const std::optional<PaymentRow> saved = Payments::row(w->IdLiquid);
    QVERIFY(saved);
    QCOMPARE(saved->mes, 5);
    QCOMPARE(saved->totalempleados, 12);
    QCOMPARE(saved->total_remuneracion, m("240000"));
    const std::optional<PaymentRow> after = Payments::row(old);
    QCOMPARE(after->mes, before->mes);
    QCOMPARE(after->total_remuneracion, before->total_remuneracion);
    QCOMPARE(after->importepagado05, before->importepagado05);
    QCOMPARE(after->numerador, before->numerador);
}

void TestPeriodLoad::branchesInactiveNowGiveNoLines()
{
    const int company = TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("UNA"), true);
    const int first = addBranch(company, 1);
    const int second = addBranch(company, 2);
    const int id = addBranchPayment(company, first, second, 1);
    Database::exec(QStringLiteral("update sucursales set activa = 0 where idmatriz = ?"), {company});
    // Opened as the base of a new payment, branches that are inactive now give no lines, and the
    // employee count falls back to the row's total of 9.
    auto w = open(company, id, false);
    QVERIFY(w);
    QVERIFY(!w->LiqActual->UsaSucurs());
    QCOMPARE(w->LiqActual->Sucursales().Count(), 0);
    QVERIFY(w->Frame2P->isHidden());
    QCOMPARE(w->txtEmpleados->text(), QStringLiteral("9"));
    // Consulted, the same payment keeps its lines.
    auto consulted = open(company, id, true);
    QVERIFY(consulted->LiqActual->UsaSucurs());
    QCOMPARE(consulted->LiqActual->Sucursales().Count(), 2);
}

void TestPeriodLoad::paymentGoneIsNotOpened_data()
{
    QTest::addColumn<bool>("consult");
    QTest::newRow("consultation") << true;
    QTest::newRow("start from it") << false;
}

void TestPeriodLoad::paymentGoneIsNotOpened()
{
    QFETCH(bool, consult);
    const int company = TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("UNA"));
    const int id = TestSupport::addPayment(company, 3, 2007, 0, 1);
    // The row is deleted before the window is asked to open it.
    Payments::remove(id);
    // open returns null in both modes, after exactly one information message.
    QVERIFY(!open(company, id, consult));
    QCOMPARE(dialogs_->calls.size(), 1);
    QCOMPARE(dialogs_->calls[0].icon, MessageIcon::Information);
    QCOMPARE(dialogs_->calls[0].text, QStringLiteral("La liquidación seleccionada ya no existe."));
}

TALVEN_TEST_MAIN(TestPeriodLoad)
#include "tst_periodload.moc"
