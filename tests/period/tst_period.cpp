/*
 * Drives the period payment window through its public widgets, with real key and mouse events, and
 * checks the window, its settlement object, the recorded dialogs and the stored liquidaciones
 * rows. Each test function gets a fresh PeriodScene from init and drops it in cleanup, so data
 * added through TestSupport never carries from one test to the next. Most tests open the window
 * through openNew, set the employees and remuneration with declare, and then compare field texts
 * written with a comma. Saving is checked both through the button and through Grabar, and
 * PeriodPayment::rows is checked directly on hand-built figures. The last test opens the window
 * from the main window's menu.
 */
#include "PeriodScene.h"
#include "TestSupport.h"

#include "RecordingDialogs.h"
#include "app/frmPadre.h"
#include "base/Clock.h"
#include "data/DataRoutines.h"
#include "data/Database.h"
#include "period/PeriodPayment.h"
#include "period/frmNuevaLiquid.h"
#include "settlement/Liquidacion.h"
#include "ui/AppState.h"
#include "ui/ChildWindows.h"
#include "util/NumericText.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>

namespace {

// Expected texts are written with a comma and passed through this, so one literal can serve each
// data row's locale, es_AR or en_US.
constexpr auto L = &TestSupport::commaText;
constexpr auto m = &TestSupport::money;
using TestSupport::addBranch;

// Returns the combo box's item texts in index order. An empty box gives an empty list.
QStringList entries(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

using TestSupport::typeIn;
constexpr auto enter = &TestSupport::enterField;

// Reads one stored row of liquidaciones.
QVariantMap storedRow(int id)
{
    // Binds the id as a parameter and reads at most one row. The 25 column names below are the
    // only values copied into the map.
    QSqlQuery q = Database::query(QStringLiteral("select * from liquidaciones where id = ?"), {id});
    QVariantMap out;
    // If no row has this id, the map stays empty. The deleted-payment check in
    // failedSaveChangesNothing relies on that.
    if (!q.next())
        return out;
    for (const char* column :
         {"idmatriz", "mes", "anio", "tipoboleta", "totalempleados", "porcentaje", "importeapagar05", "importepagado05",
          "acta_nro", "acta_cuota", "importeacta", "otros_conceptos", "otros_importeapagar", "porcentaje2",
          "total_remuneracion", "importeapagar2", "importepagado2", "orig_rect", "otros_conceptos_credito",
          "otros_importeapagar_credito", "numerador", "sac_remuneracion", "extraord", "coef", "pagadocoef"})
        out.insert(QString::fromLatin1(column), q.value(QString::fromLatin1(column)));
    return out;
}

// Compares stored numbers column by column with the expected figures.
void compareRow(const QVariantMap& row, const QVariantMap& expected)
{
    // Only the keys of the expected map are checked, so columns left out of it are free to hold
    // anything. On a mismatch QVERIFY2 returns from this helper at that column, and the failure is
    // already recorded.
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const QVariant stored = row.value(it.key());
        // A QString is compared exactly, so an empty expected string must match an empty stored
        // one. Any other type is read as a double and must lie within 1e-9.
        if (it.value().typeId() == QMetaType::QString)
            QVERIFY2(stored.toString() == it.value().toString(),
                     qPrintable(it.key() + u' ' + stored.toString() + QStringLiteral(" != ") + it.value().toString()));
        else
            QVERIFY2(qAbs(stored.toDouble() - it.value().toDouble()) < 1e-9,
                     qPrintable(it.key() + u' ' + stored.toString() + QStringLiteral(" != ") + it.value().toString()));
    }
}


} // namespace

// Each private slot is a QTest case, and each _data slot feeds rows to the slot of the same name
// that follows it.
class TestPeriod : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opening_data();
    void opening();
    void monthAndYearLeaving_data();
    void monthAndYearLeaving();
    void periodButtonsAndOneMonthLimit();
    void rectificationList();
    void consultation();
    void employeesAndRemuneration_data();
    void employeesAndRemuneration();
    void amountToPayNeverAboveCalculated_data();
    void amountToPayNeverAboveCalculated();
    void surcharge_data();
    void surcharge();
    void unchangedAmountKeepsItsTenThousandths_data();
    void unchangedAmountKeepsItsTenThousandths();
    void branchesLayoutAndOneDepositAmount();
    void saveInsertsThenOverwrites_data();
    void saveInsertsThenOverwrites();
    void saveRefusesWhatIsNotANumber();
    void failedSaveChangesNothing_data();
    void failedSaveChangesNothing();
    void rowsFromFigures();
    void openedFromMainWindow();

private:
    // A new payment window for the company, shown and active.
    std::unique_ptr<frmNuevaLiquid> openNew(int company, const QString& name = QStringLiteral("LA ESQUINA SA"));
    // Employees and remuneration typed on the first tab.
    void declare(frmNuevaLiquid& w, const QString& employees, const QString& remuneration);

    // Built fresh in init and destroyed in cleanup. The unique_ptr lets the scene's destructor
    // restore the clock, locale and current company between tests.
    std::unique_ptr<PeriodScene> scene_;
    // Points into scene_, so it is only valid between init and cleanup.
    RecordingDialogs* dialogs_ = nullptr;
};

// QTest runs this before every test function and before every data row, so each row starts on a
// new scene.
void TestPeriod::init()
{
    scene_ = std::make_unique<PeriodScene>();
    dialogs_ = &scene_->dialogs;
}

// Clears the pointer before the scene goes, so nothing can reach the destroyed recorder.
void TestPeriod::cleanup()
{
    // Set to null first, because it points into the scene that is reset on the next line.
    dialogs_ = nullptr;
    scene_.reset();
}

// The window reads the current company and name from these globals. They must be set before the
// call, and the scene's destructor clears them.
std::unique_ptr<frmNuevaLiquid> TestPeriod::openNew(int company, const QString& name)
{
    Global::EmpresaActual = company;
    Global::NombreEmpresaActual = name;
    return openPeriodWindow(PeriodMode::New);
}

// typeIn with its default leaves each field, so the window has already reacted to both values when
// this returns.
void TestPeriod::declare(frmNuevaLiquid& w, const QString& employees, const QString& remuneration)
{
    typeIn(w.txtEmpleados, employees);
    typeIn(w.txtRemun, remuneration);
}

// The month and year shown at opening depend on today's date: the expected period is the month
// before today, and in January it is December of the year before.
void TestPeriod::opening_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("year");
    // Today is 10 June 2007, so the window proposes May 2007.
    QTest::newRow("es_AR, June") << "es_AR" << QDate(2007, 6, 10) << "05" << "2007";
    // On 3 January 2008 the previous month is December 2007, so the year goes back as well.
    QTest::newRow("en_US, January") << "en_US" << QDate(2008, 1, 3) << "12" << "2007";
}

void TestPeriod::opening()
{
    QFETCH(QString, locale);
    QFETCH(QDate, today);
    QFETCH(QString, month);
    QFETCH(QString, year);
    // This replaces the scene's locale and date for this row only; the scene's destructor resets
    // both.
    QLocale::setDefault(QLocale(locale));
    Clock::setToday(today);
    const int company = TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("LA ESQUINA SA"));
    auto w = openNew(company);
    // QTRY waits for the focus, because the window sets it only after it has been shown and
    // activated.
    QTRY_VERIFY(w->txtEmpleados->hasFocus());

    QCOMPARE(w->windowTitle(), QStringLiteral("LA ESQUINA SA     -     Liquidacion Periodo"));
    QCOMPARE(w->lblMes->text(), month);
    QCOMPARE(w->lblAnio->text(), year);
    QCOMPARE(w->LiqActual->IdEmpresa(), company);
    QCOMPARE(w->LiqActual->NombreEmpresa(), QStringLiteral("LA ESQUINA SA"));
    QCOMPARE(w->lblAporte05->text(), L("Aporte 0,5%"));
    QCOMPARE(w->lblAporte2->text(), QStringLiteral("Aporte 2%"));
    QCOMPARE(w->lblDetalle0->text(), L("DETALLE DE APORTES DEL  0,50%"));
    QCOMPARE(w->lblDetalle1->text(), L("DETALLE DE OTROS CONCEPTOS  2,00%"));
    // Without branches: no frame, no button, no second tab.
    QVERIFY(!w->LiqActual->UsaSucurs());
    // A company created without the branches flag hides every branch control.
    QVERIFY(w->Frame2P->isHidden());
    QVERIFY(w->cmdSucur->isHidden());
    QCOMPARE(w->SSTab1->tabText(1), QString());
    QVERIFY(!w->SSTab1->isTabEnabled(1));
    // Asking for the disabled second tab leaves the first one current.
    w->SSTab1->setCurrentIndex(1);
    QCOMPARE(w->SSTab1->currentIndex(), 0);
    QCOMPARE(entries(w->cboRectif), QStringList{QStringLiteral("Original")});
    QCOMPARE(w->cmdGrabar->text(), QStringLiteral("G&rabar"));
    // A new window has no saved payment to point at, so the id is 0 until the first save.
    QCOMPARE(w->IdLiquid, 0);
    // The activation's refresh filled every field.
    QCOMPARE(w->txtEmpleados->text(), QStringLiteral("0"));
    QCOMPARE(w->txtRemun->text(), L("0,00"));
    QCOMPARE(w->txtCoef->text(), L("0,0000"));
    QCOMPARE(w->txtPagadoRecargo->text(), L("0,00"));
    QVERIFY(w->txtPagadoRecargo->isReadOnly());
    QCOMPARE(w->txtCoef->toolTip(), QStringLiteral("Consulte la tabla de coeficientes en www.talven.org.ar"));
    QCOMPARE(w->lblAporteCalculado05->text(), L("0,00"));
    QCOMPARE(w->lblSubTotal->text(), L("0,00"));
    QCOMPARE(w->lblTotal->text(),
             L("Recuerde Imprimir la Liquidación en Hoja A4           MONTO TOTAL A DEPOSITAR   $0,00"));
    // With every total at zero, both save and print stay disabled.
    QVERIFY(!w->cmdGrabar->isEnabled());
    QVERIFY(!w->cmdImprimir->isEnabled());
    QVERIFY(dialogs_->calls.isEmpty());
}

// Each row types a value into the month field or the year field, leaves the field, and gives the
// text expected afterwards.
void TestPeriod::monthAndYearLeaving_data()
{
    QTest::addColumn<bool>("month");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("left");
    // Month 13 is brought down to 12, while 0 and an empty field become 01. A single digit is
    // padded to two.
    QTest::newRow("month 13") << true << "13" << "12";
    QTest::newRow("month 0") << true << "0" << "01";
    QTest::newRow("month empty") << true << "" << "01";
    QTest::newRow("month 3") << true << "3" << "03";
    // 2031 lies more than a month beyond June 2007, so the period falls back to the current year,
    // 2007. Earlier years such as 1999 are kept.
    QTest::newRow("later year") << false << "2031" << "2007";
    QTest::newRow("earlier year") << false << "1999" << "1999";
    QTest::newRow("empty year") << false << "" << "2007";
}

// Both fields share the same steps, so one test body covers both kinds of row.
void TestPeriod::monthAndYearLeaving()
{
    QFETCH(bool, month);
    QFETCH(QString, typed);
    QFETCH(QString, left);
    auto w = openNew(TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("UNA")));
    // The month and year fields are line edits, even though their names start with lbl.
    QLineEdit* field = month ? w->lblMes : w->lblAnio;
    // Months are tried in a past year, clear of the one-month limit.
    if (month)
        typeIn(w->lblAnio, QStringLiteral("2006"));
    // The field is entered and Backspace is pressed before typing, so what the row types becomes
    // the field's whole text.
    enter(field);
    QTest::keyClick(field, Qt::Key_Backspace);
    // "x-" is appended to each typed value. The expected texts show that neither character is
    // kept.
    QTest::keyClicks(field, typed + QStringLiteral("x-"));
    QTest::keyClick(field, Qt::Key_Tab);
    // Checked after Tab, because the window corrects the value when focus leaves the field.
    QCOMPARE(field->text(), left);
    // A later year typed digit by digit reaches the one-month limit first.
    const bool limit = !month && typed == QStringLiteral("2031");
    QCOMPARE(dialogs_->calls.size(), limit ? 1 : 0);
}

// One saved payment for December 2006 lets the test see the combo box change when the period moves
// onto that month and off it.
void TestPeriod::periodButtonsAndOneMonthLimit()
{
    const int company = TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("UNA"));
    // A saved payment makes its period list "Original *" for the saved entry and a further
    // rectifying entry after it.
    TestSupport::addPayment(company, 12, 2006, 0, 1);
    auto w = openNew(company);
    typeIn(w->lblMes, QStringLiteral("01"));
    typeIn(w->lblAnio, QStringLiteral("2006"));
    // Going back from month 01 gives 12, but the year stays 2006. The month buttons wrap around
    // without touching the year.
    QTest::mouseClick(w->cmdMesAtras, Qt::LeftButton);
    QCOMPARE(w->lblMes->text(), QStringLiteral("12"));
    QCOMPARE(w->lblAnio->text(), QStringLiteral("2006"));
    QCOMPARE(w->LiqActual->Mes(), 12);
    QCOMPARE(entries(w->cboRectif), (QStringList{QStringLiteral("Original *"), QStringLiteral("Rectificativa Nº 1")}));
    // Going forward from 12 wraps to 01 in the same year, and that period has no saved payment, so
    // only the new Original is listed.
    QTest::mouseClick(w->cmdMesAdelante, Qt::LeftButton);
    QCOMPARE(w->lblMes->text(), QStringLiteral("01"));
    QCOMPARE(w->lblAnio->text(), QStringLiteral("2006"));
    QCOMPARE(entries(w->cboRectif), QStringList{QStringLiteral("Original")});
    // The year button changes only the year, and the settlement's Anio follows it.
    QTest::mouseClick(w->cmdAnioAdelante, Qt::LeftButton);
    QCOMPARE(w->lblAnio->text(), QStringLiteral("2007"));
    QCOMPARE(w->LiqActual->Anio(), 2007);
    QVERIFY(dialogs_->calls.isEmpty());

    // The next month is accepted; the month after next falls back to the current period.
    typeIn(w->lblMes, QStringLiteral("07"));
    // July 2007 is one month after the June 2007 of the scene, which is still within the limit, so
    // no dialog is shown.
    QCOMPARE(w->lblMes->text(), QStringLiteral("07"));
    QVERIFY(dialogs_->calls.isEmpty());
    // August 2007 is two months ahead. One information dialog is recorded and the period is reset.
    QTest::mouseClick(w->cmdMesAdelante, Qt::LeftButton);
    QCOMPARE(dialogs_->calls.size(), 1);
    const RecordingDialogs::Call& call = dialogs_->calls.first();
    QCOMPARE(call.icon, MessageIcon::Information);
    QCOMPARE(call.title, QStringLiteral("INFORMACIÓN DEL SISTEMA"));
    QCOMPARE(call.text, QStringLiteral("No se puede generar liquidación correspondiente a período que supere al actual en "
                                       "más de un mes.\rSe establecerán mes y año al período actual."));
    // After the dialog, the month and year show the current period, June 2007, and not the
    // previous month that the window opens on.
    QCOMPARE(w->lblMes->text(), QStringLiteral("06"));
    QCOMPARE(w->lblAnio->text(), QStringLiteral("2007"));
    QCOMPARE(entries(w->cboRectif), QStringList{QStringLiteral("Original")});
}

// Checks that the rectification list holds only this company's payments for the shown period, with
// a new entry after the saved ones.
void TestPeriod::rectificationList()
{
    const int company = TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("UNA"));
    const int other = TestSupport::addCompany(QStringLiteral("30-12345678-2"), QStringLiteral("OTRA"));
    // The original and its first rectification are both for May 2007, the period that opens by
    // default.
    const int original = TestSupport::addPayment(company, 5, 2007, 0, 1);
    const int first = TestSupport::addPayment(company, 5, 2007, 1, 2);
    TestSupport::addPayment(other, 5, 2007, 0, 1);
    TestSupport::addPayment(company, 0, 0, 0, 3, true);
    auto w = openNew(company);

    // The payment of the other company for the same period is not listed. The saved entries are
    // marked with "*", and a new Rectificativa Nº 2 follows them.
    QCOMPARE(entries(w->cboRectif), (QStringList{QStringLiteral("Original *"), QStringLiteral("Rectificativa Nº 1 *"),
                                                 QStringLiteral("Rectificativa Nº 2")}));
    QCOMPARE(w->cboRectif->currentIndex(), 2);
    QCOMPARE(w->cmdGrabar->text(), QStringLiteral("G&rabar"));
    QCOMPARE(w->Rectificativa, 2);
    QCOMPARE(w->LiqActual->Rectif(), 2);
    // Choosing a saved entry turns the button into Modificar and points IdLiquid, Rectificativa
    // and the settlement at that payment.
    w->cboRectif->setCurrentIndex(0);
    QCOMPARE(w->cmdGrabar->text(), QStringLiteral("&Modificar"));
    QCOMPARE(w->IdLiquid, original);
    QCOMPARE(w->Rectificativa, 0);
    QCOMPARE(w->LiqActual->IdLiquid(), original);
    w->cboRectif->setCurrentIndex(1);
    QCOMPARE(w->IdLiquid, first);
    // Another period: the saved entry is not there, the new one is chosen.
    typeIn(w->lblMes, QStringLiteral("04"));
    // After moving to April, only a new Original is listed, so the window goes back to inserting
    // with id 0.
    QCOMPARE(entries(w->cboRectif), QStringList{QStringLiteral("Original")});
    QCOMPARE(w->IdLiquid, 0);
    QCOMPARE(w->cmdGrabar->text(), QStringLiteral("G&rabar"));
}

// Opens a saved rectifying payment in consult mode and checks that nothing in the window can be
// changed.
void TestPeriod::consultation()
{
    const int company = TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("UNA"));
    TestSupport::addPayment(company, 3, 2006, 0, 1);
    const int first = TestSupport::addPayment(company, 3, 2006, 1, 2);
    Global::EmpresaActual = company;
    Global::NombreEmpresaActual = QStringLiteral("UNA");
    // In consult mode the window is opened on the given payment id, with no current period to
    // choose.
    auto w = openPeriodWindow(PeriodMode::Consult, first);

    QCOMPARE(w->lblMes->text(), QStringLiteral("03"));
    QCOMPARE(w->lblAnio->text(), QStringLiteral("2006"));
    // Only the consulted entry is listed, and Rectificativa stays 0 even though the entry is Nº 1.
    QCOMPARE(entries(w->cboRectif), QStringList{QStringLiteral("Rectificativa Nº 1 *")});
    QCOMPARE(w->IdLiquid, first);
    QCOMPARE(w->Rectificativa, 0);
    // The frame is disabled, save is hidden and print stays visible.
    QVERIFY(!w->SSFrame1->isEnabled());
    QVERIFY(w->cmdGrabar->isHidden());
    QVERIFY(!w->cmdImprimir->isHidden());
    for (QLineEdit* field : w->findChildren<QLineEdit*>())
        QVERIFY2(field->isReadOnly(), qPrintable(field->objectName()));
    // Nothing can be typed, and a double-click changes nothing either.
    const QString employees = w->txtEmpleados->text();
    w->txtEmpleados->setFocus();
    QTest::keyClicks(w->txtEmpleados, QStringLiteral("7"));
    QCOMPARE(w->txtEmpleados->text(), employees);
    // The saved 0.5 % to pay stays; the calculated label reads 0,00.
    QCOMPARE(w->lblAporteCalculado05->text(), L("0,00"));
    QTest::mouseDClick(w->lblAporteCalculado05, Qt::LeftButton);
    // The double-click that pays the calculated amount in new mode must not touch the stored
    // 1200,00 here.
    QCOMPARE(w->txtAPagar05->text(), L("1200,00"));
}

void TestPeriod::employeesAndRemuneration_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("es_AR") << "es_AR";
    QTest::newRow("en_US") << "en_US";
}

// Runs once per locale. The test types a comma in both, and expects the system separator to appear
// in the field.
void TestPeriod::employeesAndRemuneration()
{
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    auto w = openNew(TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("UNA")));

    // No key reaches the remuneration while there are no employees.
    typeIn(w->txtRemun, QStringLiteral("500"), false);
    // Neither Backspace nor Delete may change the remuneration while there are no employees.
    QTest::keyClick(w->txtRemun, Qt::Key_Backspace);
    QTest::keyClick(w->txtRemun, Qt::Key_Delete);
    QCOMPARE(w->txtRemun->text(), L("0,00"));
    QCOMPARE(w->LiqActual->Remuneraciones(), Money());

    // With employees, the comma key types the system separator and every
    // keystroke reaches the settlement.
    typeIn(w->txtEmpleados, QStringLiteral("12"));
    // With employees set, the remuneration field accepts keys.
    QCOMPARE(w->LiqActual->Empleados(), 12);
    // Passing false keeps focus in the field, so the raw text can be read before Tab formats it.
    typeIn(w->txtRemun, QStringLiteral("12345,6"), false);
    QCOMPARE(w->txtRemun->text(), L("12345,6"));
    QCOMPARE(w->LiqActual->Remuneraciones(), m("12345.6"));
    // 12345.6 × 0.005 = 61.728. The settlement keeps 61.728, while the label, the field to pay and
    // the totals show 61,73.
    QCOMPARE(w->lblAporteCalculado05->text(), L("61,73"));
    QCOMPARE(w->LiqActual->TotCalc05(), m("61.728"));
    QCOMPARE(w->txtAPagar05->text(), L("61,73"));
    QCOMPARE(w->lblSubTotal->text(), L("61,73"));
    QVERIFY(w->lblTotal->text().endsWith(L("$61,73")));
    QVERIFY(w->cmdGrabar->isEnabled() && w->cmdImprimir->isEnabled());
    // A second separator: only the last one stays.
    QTest::keyClicks(w->txtRemun, QStringLiteral(".5"));
    // "12345,6" followed by ".5" holds two separators. The earlier one is dropped and its digits
    // are joined, giving 123456,5.
    QCOMPARE(w->txtRemun->text(), L("123456,5"));
    QTest::keyClick(w->txtRemun, Qt::Key_Tab);
    // Tab pads the remuneration to two decimals.
    QCOMPARE(w->txtRemun->text(), L("123456,50"));
    QCOMPARE(w->LiqActual->Remuneraciones(), m("123456.5"));
    QVERIFY(dialogs_->calls.isEmpty());

    // Employees 0 clears the remuneration; the total goes back to 0.
    typeIn(w->txtEmpleados, QStringLiteral("0"));
    QCOMPARE(w->LiqActual->Empleados(), 0);
    // Setting the employees to 0 empties the remuneration too, and every amount after it.
    QCOMPARE(w->txtRemun->text(), L("0,00"));
    QCOMPARE(w->LiqActual->Remuneraciones(), Money());
    QCOMPARE(w->txtAPagar05->text(), L("0,00"));
    QVERIFY(!w->cmdGrabar->isEnabled() && !w->cmdImprimir->isEnabled());
    // An emptied employees field reads 0.
    enter(w->txtEmpleados);
    QTest::keyClick(w->txtEmpleados, Qt::Key_Backspace);
    // Clearing the employees field shows 0 at once, without leaving it.
    QCOMPARE(w->txtEmpleados->text(), QStringLiteral("0"));

    // Too many employees or too large a remuneration: "Número no válido."
    typeIn(w->txtEmpleados, QStringLiteral("3000000000"), false);
    // 3000000000 is larger than a 32-bit int can hold (2147483647), so the window shows a warning.
    QCOMPARE(dialogs_->calls.size(), 1);
    QCOMPARE(dialogs_->calls.last().icon, MessageIcon::Warning);
    QCOMPARE(dialogs_->calls.last().title, QStringLiteral("ERROR"));
    QCOMPARE(dialogs_->calls.last().text, QStringLiteral("Número no válido."));
    typeIn(w->txtEmpleados, QStringLiteral("3"));
    dialogs_->calls.clear();
    // A twenty-digit remuneration is refused with the same "Número no válido." text.
    typeIn(w->txtRemun, QStringLiteral("99999999999999999999"));
    QCOMPARE(dialogs_->calls.size(), 1);
    QCOMPARE(dialogs_->calls.last().text, QStringLiteral("Número no válido."));
    // The focus goes back to the remuneration only after queued events have run, so the test
    // processes them before checking.
    QCoreApplication::processEvents();
    QVERIFY(w->txtRemun->hasFocus());
}

// Reuses the locale rows, so this test runs in both es_AR and en_US.
void TestPeriod::amountToPayNeverAboveCalculated_data()
{
    employeesAndRemuneration_data();
}

// The amount to pay may go lower than the calculated 0.5 % but never higher.
void TestPeriod::amountToPayNeverAboveCalculated()
{
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    auto w = openNew(TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("UNA")));
    declare(*w, QStringLiteral("5"), QStringLiteral("20000"));
    // 20000 × 0.005 = 100. The number of employees does not enter the calculation.
    QCOMPARE(w->lblAporteCalculado05->text(), L("100,00"));

    enter(w->txtAPagar05);
    QTest::keyClicks(w->txtAPagar05, QStringLiteral("15"));
    // A value below the calculated one stays as typed and unformatted while the field keeps focus,
    // and it already reaches the settlement.
    QCOMPARE(w->txtAPagar05->text(), QStringLiteral("15"));
    QCOMPARE(w->LiqActual->TotPagar05(), m("15"));
    QCOMPARE(w->lblSubTotal->text(), L("15,00"));
    QTest::keyClicks(w->txtAPagar05, QStringLiteral("0"));
    // Typing 0 after 15 makes 150, which is more than 100, so the field is put back to the
    // calculated 100,00 at once.
    QCOMPARE(w->txtAPagar05->text(), L("100,00"));
    QCOMPARE(w->LiqActual->TotPagar05(), m("100"));
    // Emptied: zero at once.
    w->txtAPagar05->selectAll();
    QTest::keyClick(w->txtAPagar05, Qt::Key_Backspace);
    // An emptied field turns into 0,00 immediately, and save is disabled because the total is now
    // zero.
    QCOMPARE(w->txtAPagar05->text(), L("0,00"));
    QCOMPARE(w->LiqActual->TotPagar05(), Money());
    QVERIFY(!w->cmdGrabar->isEnabled());
    w->txtAPagar05->selectAll();
    QTest::keyClicks(w->txtAPagar05, QStringLiteral("80,5"));
    QTest::keyClick(w->txtAPagar05, Qt::Key_Tab);
    // 80,5 is accepted, and Tab formats it as 80,50. The banner total follows.
    QCOMPARE(w->txtAPagar05->text(), L("80,50"));
    QCOMPARE(w->LiqActual->TotPagar05(), m("80.5"));
    QVERIFY(w->lblTotal->text().endsWith(L("$80,50")));
    // A double-click on the calculated amount pays it in full.
    QTest::mouseDClick(w->lblAporteCalculado05, Qt::LeftButton);
    QCOMPARE(w->txtAPagar05->text(), L("100,00"));
    QCOMPARE(w->LiqActual->TotPagar05(), m("100"));
    QVERIFY(dialogs_->calls.isEmpty());
}

void TestPeriod::surcharge_data()
{
    employeesAndRemuneration_data();
}

// The coefficient adds a surcharge of A × C − A, where A is the 0.5 % to pay and C the
// coefficient.
void TestPeriod::surcharge()
{
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    auto w = openNew(TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("UNA")));
    declare(*w, QStringLiteral("5"), QStringLiteral("20000"));
    QCOMPARE(w->txtAPagar05->text(), L("100,00"));

    typeIn(w->txtCoef, QStringLiteral("1,0523"), false);
    QCOMPARE(w->LiqActual->Coeficiente(), 1.0523);
    // 100 × 1.0523 − 100 = 5.23. The surcharge field becomes editable once the coefficient is not
    // zero.
    QCOMPARE(w->txtPagadoRecargo->text(), L("5,23"));
    QCOMPARE(w->LiqActual->PagadoRecargo(), 5.23);
    QVERIFY(!w->txtPagadoRecargo->isReadOnly());
    QCOMPARE(w->lblSubTotal->text(), L("105,23"));
    QTest::keyClick(w->txtCoef, Qt::Key_Tab);
    QCOMPARE(w->txtCoef->text(), L("1,0523"));

    // A typed surcharge above (A x C) / 100 goes back to A x C - A; below it stays.
    typeIn(w->txtPagadoRecargo, QStringLiteral("3"), false);
    // With A = 100 and C = 1.0523, (A × C) / 100 = 1.0523. A typed 3 is above that, so the field
    // returns to 5.23.
    QCOMPARE(w->txtPagadoRecargo->text(), L("5,23"));
    w->txtPagadoRecargo->selectAll();
    QTest::keyClicks(w->txtPagadoRecargo, QStringLiteral("1"));
    // 1 is below 1.0523, so it is kept as typed.
    QCOMPARE(w->txtPagadoRecargo->text(), QStringLiteral("1"));
    QCOMPARE(w->LiqActual->PagadoRecargo(), 1.0);
    QTest::keyClick(w->txtPagadoRecargo, Qt::Key_Tab);
    QCOMPARE(w->txtPagadoRecargo->text(), L("1,00"));
    // Subtotal = 100 + 1 = 101,00.
    QCOMPARE(w->lblSubTotal->text(), L("101,00"));

    // The 0.5 % to pay touched: the surcharge follows A x C - A (90 x 0.0523).
    typeIn(w->txtAPagar05, QStringLiteral("90"), false);
    // 90 × 1.0523 − 90 = 4.707, which is shown and kept as 4,71.
    QCOMPARE(w->txtPagadoRecargo->text(), L("4,71"));
    QCOMPARE(w->LiqActual->PagadoRecargo(), 4.71);
    QTest::keyClick(w->txtAPagar05, Qt::Key_Tab);
    QCOMPARE(w->lblSubTotal->text(), L("94,71"));

    // Above 100 the coefficient is 100.
    typeIn(w->txtCoef, QStringLiteral("250"), false);
    // A coefficient of 250 is capped at 100 and shown with four decimals.
    QCOMPARE(w->txtCoef->text(), L("100,0000"));
    QCOMPARE(w->LiqActual->Coeficiente(), 100.0);
    // 90 × 100 − 90 = 8910.
    QCOMPARE(w->txtPagadoRecargo->text(), L("8910,00"));

    // 0 (typed or emptied): surcharge 0.00, read-only; the 0.5 % still counts.
    for (const bool emptied : {false, true}) {
        // A coefficient of 1,5 gives 90 × 0.5 = 45,00, a nonzero surcharge that each pass then
        // clears.
        typeIn(w->txtCoef, QStringLiteral("1,5"));
        QCOMPARE(w->txtPagadoRecargo->text(), L("45,00"));
        enter(w->txtCoef);
        if (emptied)
            QTest::keyClick(w->txtCoef, Qt::Key_Backspace);
        else
            QTest::keyClicks(w->txtCoef, QStringLiteral("0"));
        // A typed 0 stays unformatted while the field has focus. An emptied field shows 0,0000 at
        // once.
        QCOMPARE(w->txtCoef->text(), emptied ? L("0,0000") : QStringLiteral("0"));
        QCOMPARE(w->txtPagadoRecargo->text(), L("0,00"));
        QVERIFY(w->txtPagadoRecargo->isReadOnly());
        QCOMPARE(w->LiqActual->PagadoRecargo(), 0.0);
        // The total is the 90 paid and nothing more, because the surcharge is now 0.
        QVERIFY(w->lblTotal->text().endsWith(L("$90,00")));
        QVERIFY(w->cmdGrabar->isEnabled());
    }
    QVERIFY(dialogs_->calls.isEmpty());
}

// The stored figure must be the settlement's four-decimal calculation when the amount to pay was
// only visited and left as it was.
void TestPeriod::unchangedAmountKeepsItsTenThousandths_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("keys"); // remuneration typed in steps, each left with Tab
    QTest::addColumn<bool>("paste");       // the last step pasted with Ctrl+V
    QTest::newRow("es_AR typed") << "es_AR" << QStringList{QStringLiteral("12344,98")} << false;
    QTest::newRow("en_US corrected") << "en_US" << QStringList{QStringLiteral("12344.9"), QStringLiteral("12344.98")}
                                     << false;
    // From 0,00 at once to a display that rounds down (61,7249 shown 61,72).
    QTest::newRow("es_AR pasted") << "es_AR" << QStringList{QStringLiteral("12344,98")} << true;
    // The remuneration goes from 1 straight to 12344.98 through a paste, not key by key.
    QTest::newRow("en_US pasted") << "en_US" << QStringList{QStringLiteral("1"), QStringLiteral("12344.98")} << true;
    // 12345.26 × 0.005 = 61.7263, which the display rounds up to 61,73.
    QTest::newRow("es_AR rounding up") << "es_AR" << QStringList{QStringLiteral("12345,26")} << true;
}

// Four employees keep the remuneration field open for typing.
void TestPeriod::unchangedAmountKeepsItsTenThousandths()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, keys);
    QFETCH(bool, paste);
    QLocale::setDefault(QLocale(locale));
    auto w = openNew(TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("UNA")));
    typeIn(w->txtEmpleados, QStringLiteral("4"));
    // Every step is typed and left with Tab, except that the last one is pasted with Ctrl+V when
    // the row asks for it.
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (paste && i == keys.size() - 1) {
            // The pasted text must appear whole in the field before it is left.
            QGuiApplication::clipboard()->setText(keys[i]);
            enter(w->txtRemun);
            QTest::keyClick(w->txtRemun, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(w->txtRemun->text(), keys[i]);
            QTest::keyClick(w->txtRemun, Qt::Key_Tab);
        } else {
            typeIn(w->txtRemun, keys[i]);
        }
    }
    // The 0.5 % to pay and the coefficient visited, nothing typed.
    enter(w->txtAPagar05);
    QTest::keyClick(w->txtAPagar05, Qt::Key_Tab);
    typeIn(w->txtCoef, QStringLiteral("1"));
    // The amount to pay still equals the full-precision calculated amount. For 12344.98 that is
    // 61.7249, shown as 61,72.
    QCOMPARE(w->LiqActual->TotPagar05(), w->LiqActual->TotCalc05());
    // The row only counts when the calculated amount has digits below the cent, which the display
    // then rounds.
    QVERIFY(w->LiqActual->TotCalc05().units() % 100 != 0); // the display rounds it
    QCOMPARE(w->txtAPagar05->text(), w->LiqActual->TotCalc05().format(QStringLiteral("0.00")));
    // The banner shows the amount the slip deposits.
    QVERIFY(w->lblTotal->text().endsWith(u'$' + w->montoADepositar().format(QStringLiteral("0.00"))));
    // The amount to deposit matches the two-decimal text shown in the field to pay, not the
    // four-decimal figure.
    QCOMPARE(w->montoADepositar(), *Money::fromText(w->txtAPagar05->text()));
}

// Branch layout, the branch figures, one deposit amount, and the branch lines written when the
// payment is saved.
void TestPeriod::branchesLayoutAndOneDepositAmount()
{
    const int company = TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("UNA"), true);
    addBranch(company, 2);
    addBranch(company, 1);
    // Branch 3 is inactive and must not appear among the settlement's branches.
    addBranch(company, 3, {.active = false});
    const int inactiveOnly = TestSupport::addCompany(QStringLiteral("30-12345678-2"), QStringLiteral("OTRA"), true);
    addBranch(inactiveOnly, 1, {.active = false});
    {
        // Marked with branches, none active: no branches at all.
        auto w = openNew(inactiveOnly);
        // A company flagged for branches but with no active branch is treated as having none.
        QVERIFY(!w->LiqActual->UsaSucurs());
        QVERIFY(w->Frame2P->isHidden());
    }
    auto w = openNew(company);
    QVERIFY(w->LiqActual->UsaSucurs());
    QVERIFY(!w->Frame2P->isHidden());
    QVERIFY(!w->cmdSucur->isHidden());
    QCOMPARE(w->SSTab1->tabText(1), QStringLiteral("Detalle de Sucursales"));
    QVERIFY(w->SSTab1->isTabEnabled(1));
    // Only the two active branches are loaded, and item 1 is branch 1.
    QCOMPARE(w->LiqActual->Sucursales().Count(), 2);
    // Branches were added as 2 and then 1, yet item 1 is branch "1".
    QCOMPARE(w->LiqActual->Sucursales().Item(1)->Suc(), QStringLiteral("1"));
    QTest::mouseClick(w->cmdSucur, Qt::LeftButton);
    QCOMPARE(w->SSTab1->currentIndex(), 1);
    QTest::mouseClick(w->cmdResumen, Qt::LeftButton);
    QCOMPARE(w->SSTab1->currentIndex(), 0);

    // The branch grid's figures, as the grid gives them to the branch lines.
    declare(*w, QStringLiteral("10"), QStringLiteral("12345,26"));
    // The test writes the branch figures itself, in the same way the grid passes them to a branch
    // line.
    Sucursal* branch = w->LiqActual->Sucursales().Item(1);
    branch->setCantEmpleados(10);
    branch->setRemuneraciones(m("12345.26"));
    branch->setTotCuotaSindical(m("20"));
    // 12345.26 × 0.02 = 246.9052. The settlement keeps the four decimals and the label and field
    // show 246,91.
    QCOMPARE(w->lblAporteCalculado2->text(), L("246,91"));
    QCOMPARE(w->LiqActual->TotPagar2(), m("246.9052"));
    QCOMPARE(w->txtAPagar2->text(), L("246,91"));
    // The informed cuota is copied to the cuota to pay.
    QCOMPARE(w->lblCalculadoCuotaSindical->text(), L("20,00"));
    QCOMPARE(w->txtAPagarCuotaSindical->text(), L("20,00"));
    QCOMPARE(w->LiqActual->TotPagadoCuotaSindical(), m("20"));
    // Four-decimal total 328.6315; the slip adds 61,73 + 246,91 + 20: one amount, 328,64.
    QCOMPARE(w->LiqActual->TotGeneral(), m("328.6315"));
    // The slip adds the two-decimal figures 61.73 + 246.91 + 20 = 328.64, while the settlement's
    // total of 61.7263 + 246.9052 + 20 = 328.6315 would round to 328.63.
    QCOMPARE(w->montoADepositar(), m("328.64"));
    QVERIFY(w->lblTotal->text().endsWith(L("$328,64")));

    // A lower 2 % and cuota typed; the spread is the settlement's.
    typeIn(w->txtAPagar2, QStringLiteral("300"), false);
    // 300 is above the calculated 2 %, so both the field and the settlement go back to the
    // calculated amount.
    QCOMPARE(w->txtAPagar2->text(), L("246,91"));
    QCOMPARE(w->LiqActual->TotPagar2(), m("246.9052"));
    w->txtAPagar2->selectAll();
    QTest::keyClicks(w->txtAPagar2, QStringLiteral("100"));
    QTest::keyClick(w->txtAPagar2, Qt::Key_Tab);
    QCOMPARE(w->LiqActual->TotPagar2(), m("100"));
    typeIn(w->txtAPagarCuotaSindical, QStringLiteral("5"));
    QCOMPARE(w->LiqActual->TotPagadoCuotaSindical(), m("5"));
    // 61.73 + 100 + 5 = 166.73.
    QVERIFY(w->lblTotal->text().endsWith(L("$166,73")));
    QTest::mouseDClick(w->lblCalculadoCuotaSindical, Qt::LeftButton);
    QCOMPARE(w->LiqActual->TotPagadoCuotaSindical(), m("20"));

    // Saved with its branch lines, in the settlement's order.
    QVERIFY(w->Grabar());
    // Branch lines are read in insert order, so they follow the order of the settlement's
    // branches.
    QSqlQuery lines = Database::query(QStringLiteral("select idsucursal, totalempleados, totalremuneraciones, "
                                                     "importeapagar05, importepagado05, importeapagar2, importepagado2 "
                                                     "from liquidaciones_suc where idliquidacion = ? order by id"),
                                      {w->IdLiquid});
    QVERIFY(lines.next());
    QCOMPARE(lines.value(0).toInt(), branch->IdSuc());
    QCOMPARE(lines.value(1).toInt(), 10);
    // The first line is the branch that received the figures: 10 employees and 12345.26 of
    // remuneration.
    QCOMPARE(lines.value(2).toDouble(), 12345.26);
    QCOMPARE(lines.value(3).toDouble(), 20.0);
    // The stored amount to pay is the grid's 246.91, not the four-decimal 246.9052.
    QCOMPARE(lines.value(5).toDouble(), 246.91); // the grid's two-decimal text
    QCOMPARE(lines.value(6).toDouble(), 100.0);
    // The second active branch gets a line too, with 0 employees.
    QVERIFY(lines.next());
    QCOMPARE(lines.value(1).toInt(), 0);
    QVERIFY(!lines.next());
    const QVariantMap row = storedRow(w->IdLiquid);
    // The cuota to pay (20 after the double-click) is stored in both otros columns.
    compareRow(row, {{"importeapagar2", 246.91}, {"importepagado2", 100.0}, {"otros_importeapagar", 20.0},
                     {"otros_importeapagar_credito", 20.0}});
}

void TestPeriod::saveInsertsThenOverwrites_data()
{
    employeesAndRemuneration_data();
}

// The first save inserts a row, the second overwrites it, and choosing the new list entry inserts
// a rectifying payment.
void TestPeriod::saveInsertsThenOverwrites()
{
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    const int company = TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("UNA"));
    TestSupport::addPayment(company, 0, 0, 0, 3, true);
    auto w = openNew(company);
    declare(*w, QStringLiteral("7"), QStringLiteral("1234,56"));
    typeIn(w->txtCoef, QStringLiteral("1,0523"));
    // The apostrophe must reach the stored row unchanged.
    w->txtNroActa->setText(QStringLiteral("O'1"));
    const int before = TestSupport::rowCount(QStringLiteral("liquidaciones"));

    // A successful click records one information dialog.
    QTest::mouseClick(w->cmdGrabar, Qt::LeftButton);
    QCOMPARE(dialogs_->calls.size(), 1);
    QCOMPARE(dialogs_->calls.last().icon, MessageIcon::Information);
    QCOMPARE(dialogs_->calls.last().title, QStringLiteral("GRABACIÓN"));
    QCOMPARE(dialogs_->calls.last().text, QStringLiteral("Liquidación grabada."));
    QCOMPARE(TestSupport::rowCount(QStringLiteral("liquidaciones")), before + 1);
    const int id = w->IdLiquid;
    QVERIFY(id != 0);
    QCOMPARE(w->LiqActual->IdLiquid(), id);
    QSqlQuery last = Database::query(QStringLiteral("select max(id) from liquidaciones"));
    QVERIFY(last.next());
    QCOMPARE(last.value(0).toInt(), id);
    // After the insert, the saved entry becomes Original * and stays selected, a new Rectificativa
    // Nº 1 follows it, and the button becomes Modificar.
    QCOMPARE(entries(w->cboRectif), (QStringList{QStringLiteral("Original *"), QStringLiteral("Rectificativa Nº 1")}));
    QCOMPARE(w->cboRectif->currentIndex(), 0);
    QCOMPARE(w->cmdGrabar->text(), QStringLiteral("&Modificar"));
    // 1234.56 x 0.005 = 6.1728, shown and stored 6.17; surcharge 6.17 x 0.0523 = 0.32.
    const QVariantMap expected{{"idmatriz", company},
                               {"mes", 5},
                               {"anio", 2007},
                               {"tipoboleta", 1},
                               {"totalempleados", 7},
                               {"porcentaje", 0.5},
                               {"importeapagar05", 6.17},
                               {"importepagado05", 6.17},
                               {"acta_nro", QStringLiteral("O'1")},
                               {"acta_cuota", QString()},
                               {"importeacta", 0.0},
                               {"otros_conceptos", QStringLiteral("0")},
                               {"otros_importeapagar", 0.0},
                               {"porcentaje2", 2.0},
                               {"total_remuneracion", 1234.56},
                               {"importeapagar2", 0.0},
                               {"importepagado2", 0.0},
                               {"orig_rect", 0},
                               {"otros_conceptos_credito", QStringLiteral("0")},
                               {"otros_importeapagar_credito", 0.0},
                               {"numerador", 4},
                               {"sac_remuneracion", 1},
                               {"extraord", 0},
                               {"coef", 1.0523},
                               {"pagadocoef", 0.32}};
    // Every listed column is checked, including the 0.32 surcharge computed from the two-decimal
    // 6.17 rather than from 6.1728.
    compareRow(storedRow(id), expected);
    // A company without branches saves no branch lines.
    QCOMPARE(Payments::lineCount(id), 0);

    // The second save overwrites the same row.
    typeIn(w->txtRemun, QStringLiteral("2000"));
    // 2000 × 0.005 = 10, and 8.5 is paid. The surcharge becomes 8.5 × 0.0523 = 0.44455, stored as
    // 0.44.
    typeIn(w->txtAPagar05, QStringLiteral("8,5"));
    QTest::mouseClick(w->cmdGrabar, Qt::LeftButton);
    QCOMPARE(dialogs_->calls.size(), 2);
    QCOMPARE(dialogs_->calls.last().text, QStringLiteral("Liquidación grabada."));
    // The row count does not change and IdLiquid is kept, so the second save updated the same row.
    QCOMPARE(TestSupport::rowCount(QStringLiteral("liquidaciones")), before + 1);
    QCOMPARE(w->IdLiquid, id);
    QVariantMap changed = expected;
    changed[QStringLiteral("total_remuneracion")] = 2000.0;
    changed[QStringLiteral("importeapagar05")] = 10.0;
    changed[QStringLiteral("importepagado05")] = 8.5;
    changed[QStringLiteral("pagadocoef")] = 0.44;
    compareRow(storedRow(id), changed);

    // The new entry of the list inserts a rectifying payment.
    w->cboRectif->setCurrentIndex(1);
    // The unsaved list entry switches the button back to Grabar.
    QCOMPARE(w->cmdGrabar->text(), QStringLiteral("G&rabar"));
    QVERIFY(w->Grabar());
    // A rectifying insert gets a new id. It is expected with orig_rect 1 and numerador 5, one
    // above the 4 of the first save.
    QVERIFY(w->IdLiquid != id);
    QVariantMap rectifying = changed;
    rectifying[QStringLiteral("orig_rect")] = 1;
    rectifying[QStringLiteral("numerador")] = 5;
    compareRow(storedRow(w->IdLiquid), rectifying);
    QCOMPARE(entries(w->cboRectif), (QStringList{QStringLiteral("Original *"), QStringLiteral("Rectificativa Nº 1 *"),
                                                 QStringLiteral("Rectificativa Nº 2")}));
    QCOMPARE(w->cboRectif->currentIndex(), 1);
}

// A lone separator left in the coefficient makes the save fail without writing anything.
void TestPeriod::saveRefusesWhatIsNotANumber()
{
    auto w = openNew(TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("UNA")));
    declare(*w, QStringLiteral("7"), QStringLiteral("1234,56"));
    // A lone separator stays in the coefficient when it is left.
    typeIn(w->txtCoef, QStringLiteral(","));
    // A lone separator is kept even after the field has been left.
    QCOMPARE(w->txtCoef->text(), QStringLiteral(","));
    const int before = TestSupport::rowCount(QStringLiteral("liquidaciones"));
    QTest::mouseClick(w->cmdGrabar, Qt::LeftButton);
    QCOMPARE(dialogs_->calls.size(), 1);
    QCOMPARE(dialogs_->calls.last().icon, MessageIcon::Error);
    QCOMPARE(dialogs_->calls.last().title, QStringLiteral("ERROR DE GRABACIÓN"));
    QCOMPARE(dialogs_->calls.last().text, QStringLiteral("No se pudo grabar la liquidación. Verifique los datos."));
    // No row is added, and the window stays unsaved, with id 0 and the Grabar text.
    QCOMPARE(TestSupport::rowCount(QStringLiteral("liquidaciones")), before);
    QCOMPARE(w->IdLiquid, 0);
    QCOMPARE(w->cmdGrabar->text(), QStringLiteral("G&rabar"));
}

void TestPeriod::failedSaveChangesNothing_data()
{
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("insert") << false;
    QTest::newRow("overwrite") << true;
}

// A save that fails because the table is locked leaves the window, its ids and any stored row as
// they were.
void TestPeriod::failedSaveChangesNothing()
{
    QFETCH(bool, overwrite);
    const int company = TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("UNA"));
    auto w = openNew(company);
    declare(*w, QStringLiteral("7"), QStringLiteral("1234,56"));
    // The insert row keeps id 0. The overwrite row first saves for real and then changes the
    // remuneration, so there is something to overwrite.
    int id = 0;
    QVariantMap saved;
    if (overwrite) {
        QVERIFY(w->Grabar());
        id = w->IdLiquid;
        saved = storedRow(id);
        // The recorded success dialog of the first save is cleared, so the check below sees only
        // the failure.
        dialogs_->calls.clear();
        typeIn(w->txtRemun, QStringLiteral("5000"));
    }
    const QString shown = w->txtRemun->text();
    const int rows = TestSupport::rowCount(QStringLiteral("liquidaciones"));
    {
        // The click happens while the lock is held, and the lock is released when the scope ends,
        // before the checks.
        TestSupport::ExclusiveLock lock;
        QVERIFY(lock.locked());
        QTest::mouseClick(w->cmdGrabar, Qt::LeftButton);
    }
    QCOMPARE(dialogs_->calls.size(), 1);
    QCOMPARE(dialogs_->calls.last().title, QStringLiteral("ERROR DE GRABACIÓN"));
    QCOMPARE(dialogs_->calls.last().text, QStringLiteral("No se pudo grabar la liquidación. Verifique los datos."));
    // After the failure, the window and the settlement still point at the earlier id, or at 0.
    QCOMPARE(w->IdLiquid, id);
    QCOMPARE(w->LiqActual->IdLiquid(), id);
    QCOMPARE(w->txtRemun->text(), shown);
    QCOMPARE(TestSupport::rowCount(QStringLiteral("liquidaciones")), rows);
    if (overwrite)
        QCOMPARE(storedRow(id), saved);

    // Deleted meanwhile: the overwrite fails instead of changing nothing.
    if (overwrite) {
        // The row is deleted behind the window's back.
        Payments::remove(id);
        dialogs_->calls.clear();
        // Updating a row that no longer exists must fail with the save error. The check after it
        // shows that no row was written for that id.
        QVERIFY(!w->Grabar());
        QCOMPARE(dialogs_->calls.last().title, QStringLiteral("ERROR DE GRABACIÓN"));
        QVERIFY(storedRow(id).isEmpty());
        QCOMPARE(w->IdLiquid, id);
    }
}

// Calls PeriodPayment::rows directly, without a window, and checks how it turns the field texts
// and grid cells into a row and branch lines.
void TestPeriod::rowsFromFigures()
{
    PeriodPayment::Figures f;
    f.company = 9;
    f.usaSucurs = true;
    f.porcentaje = 0.5;
    f.porcentaje2 = 2;
    f.rectificativa = 2;
    f.mes = QStringLiteral("05");
    f.anio = QStringLiteral("2007");
    f.empleados = QStringLiteral("3");
    f.remuneracion = QStringLiteral("1234,56");
    f.calculado05 = QStringLiteral("6,17");
    f.aPagar05 = QStringLiteral("6,17");
    f.calculado2 = QStringLiteral("24,69");
    f.aPagar2 = QStringLiteral("20");
    // "10,005" becomes 10.01, as the comment on the matching check notes: the value is formatted
    // with two decimals before it is stored.
    f.cuotaInformada = QStringLiteral("10,005");
    f.cuotaAPagar = QStringLiteral("7,5");
    f.actaNro = QStringLiteral("A'1");
    f.actaCuota = QStringLiteral("2");
    f.actaImporte = QStringLiteral("0,00");
    f.coef = QStringLiteral("1,0523");
    f.pagadoRecargo = QStringLiteral("0,324");
    // Each cell list holds a branch id followed by text cells with the comma separator. Some of
    // them carry six decimals.
    const QList<PeriodPayment::BranchCells> cells{{11, "2", "1000,00", "10,00", "4,123456", "20,00", "16,200000"},
                                                  {12, "1", "234,56", "0,00", "1,000000", "4,69", "3,800000"}};
    const std::optional<Payment> p = PeriodPayment::rows(f, cells);
    QVERIFY(p);
    const PaymentRow& r = p->row;
    QCOMPARE(r.idmatriz, 9);
    QCOMPARE(r.mes, 5);
    QCOMPARE(r.totalempleados, 3);
    QCOMPARE(r.total_remuneracion, m("1234.56"));
    QCOMPARE(r.importeapagar2, m("24.69"));
    QCOMPARE(r.importepagado2, m("20"));
    QCOMPARE(*r.otros_importeapagar, m("10.01")); // formatted with two decimals first
    QCOMPARE(r.otros_importeapagar_credito, m("7.5"));
    QCOMPARE(r.orig_rect, 2);
    QCOMPARE(r.acta_nro, QStringLiteral("A'1"));
    QCOMPARE(*r.coef, 1.0523);
    // "0,324" is stored as 0.32.
    QCOMPARE(*r.pagadocoef, 0.32);
    QCOMPARE(p->lines.size(), 2);
    QCOMPARE(p->lines[0].idsuc, 11);
    QCOMPARE(p->lines[0].importeapagar05, m("10"));
    // The six-decimal cell "4,123456" becomes the four-decimal amount 4.1235.
    QCOMPARE(p->lines[0].importepagado05, m("4.1235"));
    QCOMPARE(p->lines[1].importepagado2, m("3.8"));

    // Without branches the 2 % is 0 whatever the fields hold, and there are no lines.
    PeriodPayment::Figures single = f;
    single.usaSucurs = false;
    // Without branches the unreadable 2 % text is never parsed, so the rows are still produced.
    single.calculado2 = QStringLiteral(",");
    const std::optional<Payment> q = PeriodPayment::rows(single, cells);
    QVERIFY(q);
    QCOMPARE(q->row.importeapagar2, Money());
    QCOMPARE(q->row.importepagado2, Money());
    QVERIFY(q->lines.isEmpty());

    // A text that is not a number refuses the rows.
    for (auto field : {&PeriodPayment::Figures::coef, &PeriodPayment::Figures::pagadoRecargo,
                       &PeriodPayment::Figures::remuneracion, &PeriodPayment::Figures::empleados,
                       &PeriodPayment::Figures::mes}) {
        PeriodPayment::Figures bad = f;
        // The member pointer lets one loop give each of the five fields a lone separator in turn.
        // Every one of them must make rows return no value.
        bad.*field = QStringLiteral(",");
        QVERIFY(!PeriodPayment::rows(bad, cells));
    }
    QList<PeriodPayment::BranchCells> badCells = cells;
    // An empty branch cell also makes rows return no value.
    badCells[1].aPagar2 = QString();
    QVERIFY(!PeriodPayment::rows(f, badCells));
}

// Opens the window from the main window's menu, opens it again for consultation, and checks that
// it is reused and then closed.
void TestPeriod::openedFromMainWindow()
{
    const int company = TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("UNA"));
    const int saved = TestSupport::addPayment(company, 2, 2007, 0, 1);
    Global::EmpresaActual = company;
    Global::NombreEmpresaActual = QStringLiteral("UNA");
    frmPadre main;
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    // The menu entry creates the child window in the MDI area.
    main.menuEntry(QStringLiteral("mnu_LiquidNormal"))->trigger();
    auto* w = ChildWindows::find<frmNuevaLiquid>(main.mdiArea());
    QVERIFY(w);
    // The window opened from the menu is in new mode.
    QVERIFY(w->ModoAltaNueva);
    // Activated as a child: the refresh has filled the fields.
    QCOMPARE(w->txtCoef->text(), L("0,0000"));
    QTRY_VERIFY(w->txtEmpleados->hasFocus());
    typeIn(w->txtEmpleados, QStringLiteral("2"));
    typeIn(w->txtRemun, QStringLiteral("1000"));

    // Opened again: the same window, its modes set, its figures and save target kept.
    PaymentWindowRequest consult;
    consult.ModoConsulta = true;
    consult.IdLiquid = saved;
    consult.IdOldLiquid = saved;
    // Opening again with a consult request reuses the window that is already open instead of
    // adding a second one.
    main.openPaymentWindow(consult);
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
    QCOMPARE(ChildWindows::find<frmNuevaLiquid>(main.mdiArea()), w);
    QVERIFY(w->ModoConsulta && !w->ModoAltaNueva);
    QCOMPARE(w->IdOldLiquid, saved);
    // The modes and IdOldLiquid are taken from the request, but IdLiquid stays 0 and the figures
    // typed before remain.
    QCOMPARE(w->IdLiquid, 0);
    QCOMPARE(w->txtRemun->text(), L("1000,00"));
    QCOMPARE(main.mdiArea()->activeSubWindow()->widget(), w);

    // "&Cerrar" closes it; the next command opens a fresh one.
    QTest::mouseClick(w->cmdCancelar, Qt::LeftButton);
    // QTRY waits because the child window goes away only after its close has been processed.
    QTRY_VERIFY(!ChildWindows::find<frmNuevaLiquid>(main.mdiArea()));
    main.menuEntry(QStringLiteral("mnu_LiquidNormal"))->trigger();
    auto* fresh = ChildWindows::find<frmNuevaLiquid>(main.mdiArea());
    QVERIFY(fresh);
    // The new window starts empty, without the remuneration typed into the closed one.
    QCOMPARE(fresh->txtRemun->text(), L("0,00"));
    QVERIFY(dialogs_->calls.isEmpty());
}

// Expands to this test's main function for the TestPeriod class.
TALVEN_TEST_MAIN(TestPeriod)
#include "tst_period.moc"
