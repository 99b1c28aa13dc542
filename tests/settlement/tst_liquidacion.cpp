/*
 * Tests the settlement model Liquidacion, its branch lines Sucursal, and their keyed collection
 * Sucursales. Covered are the rates taken from Parametros, the cap of paid amounts at calculated
 * ones, the spreading of a paid total over lines, clearing on zero payroll, the general total with
 * and without branches, the surcharge ceiling, the order of the two change signals, and loading
 * branches and the company from the database. Amounts come from TestSupport::money with dot
 * decimals, and EventLog records signals in arrival order. Only loadBranchesAndCompany opens a
 * database.
 */
#include "TestSupport.h"

#include "RecordingDialogs.h"
#include "data/Database.h"
#include "settlement/Liquidacion.h"

#include <QLocale>
#include <QSqlQuery>

namespace {

// A function pointer alias that keeps amount literals short.
constexpr auto m = &TestSupport::money;

// The installed database's percentages.
const Parametros rates{0.5, 2};

// Collects the events in the order they arrive.
struct EventLog {
    QStringList events;
    // Each signal appends a fixed word, so a test compares the whole sequence at once.
    explicit EventLog(Liquidacion& l)
    {
        QObject::connect(&l, &Liquidacion::CambioTotalEmpleados, [this] { events << QStringLiteral("empleados"); });
        QObject::connect(&l, &Liquidacion::CambioTotalGeneral, [this] { events << QStringLiteral("general"); });
    }
};

// Id and parent are set before Add takes the line. Add returns the stored pointer, or null when
// the id is already a key, as collectionKeysAndOrder shows.
Sucursal* addLine(Liquidacion& l, int id)
{
    auto line = std::make_unique<Sucursal>();
    line->setIdSuc(id);
    line->setLiquidacionPadre(&l);
    return l.Sucursales().Add(line);
}

} // namespace

class TestLiquidacion : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void payrollGivesFirstContribution();
    void paidNeverAboveCalculated();
    void spreadingOverLines_data();
    void spreadingOverLines();
    void payrollZeroClears();
    void lineWithoutEmployeesIgnoresPayroll();
    void generalTotalInBothModes();
    void surchargeCeiling();
    void eventsInOrderAndReentrant();
    void collectionKeysAndOrder();
    void loadBranchesAndCompany();

private:
    void openDatabase();
    std::unique_ptr<TestSupport::AppFolderFixture> folder_;
};

// Only the tests of the record and dialog reads need a database copy.
void TestLiquidacion::openDatabase()
{
    folder_ = std::make_unique<TestSupport::AppFolderFixture>();
    Database::open();
}

void TestLiquidacion::cleanup()
{
    folder_.reset();
    QLocale::setDefault(QLocale::c());
}

void TestLiquidacion::payrollGivesFirstContribution()
{
    Liquidacion l(rates);
    QCOMPARE(l.Porc05(), 0.005);
    QCOMPARE(l.Porc2(), 0.02);
    const Liquidacion other(Parametros{1.25, 3});
    QCOMPARE(other.Porc05(), 0.0125);
    QCOMPARE(other.Porc2(), 0.03);
    l.setRemuneraciones(m("12345.60"));
    // 12345.60 × 0.005 = 61.728. 617280 units shows amounts kept to four decimals, and format
    // rounds to 61,73 under es_AR. Paid follows calculated when not set.
    QCOMPARE(l.TotCalc05().units(), 617280LL);
    QCOMPARE(l.TotPagar05().units(), 617280LL);
    QLocale::setDefault(QLocale(QStringLiteral("es_AR")));
    QCOMPARE(l.TotCalc05().format(), QStringLiteral("61,73"));
    QCOMPARE(l.TotGeneral(), l.TotPagar05());
}

void TestLiquidacion::paidNeverAboveCalculated()
{
    Liquidacion l(rates);
    l.setRemuneraciones(m("1000"));
    // The calculated amount is 1000 × 0.005 = 5, so 10 is cut down to 5, while the lower 3.5 is
    // kept.
    l.setTotPagar05(m("10"));
    QCOMPARE(l.TotPagar05(), m("5"));
    l.setTotPagar05(m("3.5"));
    QCOMPARE(l.TotPagar05(), m("3.5"));
    QCOMPARE(l.TotGeneral(), m("3.5"));
}

void TestLiquidacion::spreadingOverLines_data()
{
    QTest::addColumn<QString>("calc");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QStringList>("shares");
    // Each line's share is line calc × paid ÷ total calc: 10 × 30 ÷ 60 = 5, 20 × 30 ÷ 60 = 10, 30
    // × 30 ÷ 60 = 15.
    QTest::newRow("half") << "60" << "30" << QStringList{"5", "10", "15"};
    // With nothing calculated, every share is zero.
    QTest::newRow("nothing calculated") << "0" << "30" << QStringList{"0", "0", "0"};
    // 10 × 20 ÷ 60 = 3.33333 rounds to 3.3333, and 20 × 20 ÷ 60 = 6.66667 rounds to 6.6667. Each
    // share is rounded on its own, not adjusted to the total.
    QTest::newRow("thirds round one by one") << "60" << "20" << QStringList{"3.3333", "6.6667", "10"};
}

void TestLiquidacion::spreadingOverLines()
{
    QFETCH(QString, calc);
    QFETCH(QString, paid);
    QFETCH(QStringList, shares);
    Liquidacion l(rates);
    l.setUsaSucurs(true);
    const QList<const char*> lineCalc = {"10", "20", "30"};
    for (int i = 0; i < 3; ++i) {
        Sucursal* line = addLine(l, i + 1);
        line->setTotCalc05(m(lineCalc[i]));
        line->setTotPagar05(m(lineCalc[i]));
    }
    l.setTotCalc05(m(calc.toLatin1().constData()));
    // Attached after the calculated total is set, so only the paid change is logged: a single
    // "general".
    EventLog log(l);
    l.setTotPagar05(m(paid.toLatin1().constData()));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(l.Sucursales().Item(i + 1)->TotPagar05(), m(shares[i].toLatin1().constData()));
        QVERIFY(!l.Sucursales().Item(i + 1)->EnCarga());
    }
    QCOMPARE(log.events, QStringList{"general"});

    // The second contribution spreads the same way.
    for (int i = 0; i < 3; ++i)
        l.Sucursales().Item(i + 1)->setTotCalc2(m(lineCalc[i]));
    l.setTotCalc2(m(calc.toLatin1().constData()));
    l.setTotPagar2(m(paid.toLatin1().constData()));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(l.Sucursales().Item(i + 1)->TotPagar2(), m(shares[i].toLatin1().constData()));
}

void TestLiquidacion::payrollZeroClears()
{
    Liquidacion l(rates);
    l.setRemuneraciones(m("1000"));
    l.setTotPagarActa(m("100"));
    l.setTotPagarOtros(m("50"));
    l.setTotCreditos(m("20"));
    QCOMPARE(l.TotGeneral(), m("135"));
    l.setRemuneraciones(Money());
    QCOMPARE(l.TotPagarActa(), Money());
    QCOMPARE(l.TotPagarOtros(), Money());
    QCOMPARE(l.TotCreditos(), Money());
    QCOMPARE(l.TotPagar05(), Money());
    QCOMPARE(l.TotGeneral(), Money());
}

void TestLiquidacion::lineWithoutEmployeesIgnoresPayroll()
{
    Liquidacion l(rates);
    l.setUsaSucurs(true);
    Sucursal* line = addLine(l, 7);
    EventLog log(l);
    // With zero employees, the payroll is refused: it stays zero and no signal fires.
    line->setRemuneraciones(m("1000"));
    QCOMPARE(line->Remuneraciones(), Money());
    QVERIFY(log.events.isEmpty());
    line->setCantEmpleados(3);
    // The employee count fires "empleados" and then "general".
    QCOMPARE(log.events, (QStringList{"empleados", "general"}));
    line->setRemuneraciones(m("1000"));
    QCOMPARE(line->Remuneraciones(), m("1000"));
    // 1000 at 0.5% and 2% gives 5 and 20 on the line, and the settlement sums the lines' second
    // contribution.
    QCOMPARE(line->TotCalc05(), m("5"));
    QCOMPARE(line->TotPagar05(), m("5"));
    QCOMPARE(line->TotCalc2(), m("20"));
    QCOMPARE(line->TotPagar2(), m("20"));
    QCOMPARE(l.TotCalc2(), m("20"));
    QCOMPARE(l.TotPagar2(), m("20"));
    QCOMPARE(log.events.size(), 4);

    // While being filled, a line does not call back into its settlement.
    line->setEnCarga(true);
    line->setTotCuotaSindical(m("12.5"));
    line->setRemuneraciones(m("2000"));
    QCOMPARE(log.events.size(), 4);
    line->setEnCarga(false);
    // Once loading ends, setting the same dues again notifies the settlement, which picks up the
    // 2000 payroll set while loading: 2000 × 2% = 40.
    line->setTotCuotaSindical(m("12.5"));
    QCOMPARE(log.events.size(), 6);
    QCOMPARE(l.TotCalc2(), m("40"));
    QCOMPARE(l.TotCuotaSindical(), m("12.5"));
}

void TestLiquidacion::generalTotalInBothModes()
{
    Liquidacion l(rates);
    Sucursal* line = addLine(l, 1);
    line->setCantEmpleados(2);
    line->setRemuneraciones(m("1000"));
    line->setTotCuotaSindical(m("30"));
    l.setRemuneraciones(m("1000"));
    l.setTotPagadoCuotaSindical(m("25"));
    l.setTotPagarActa(m("100"));
    l.setTotPagarOtros(m("10"));
    l.setTotCreditos(m("1"));
    l.setCoeficiente(1.0);
    l.setPagadoRecargo(2.0);

    // Without branches: no second contribution, the lines' dues instead of the paid dues.
    l.setTotPagar2(m("20"));
    // Without branches, the second contribution cannot be set and stays zero.
    QCOMPARE(l.TotPagar2(), Money());
    QCOMPARE(l.TotCalc2(), Money());
    l.Recalcular();
    // The 2 of surcharge, the line's 30 of dues, the 5 of first contribution, 100 and 10, less 1
    // of credits.
    QCOMPARE(l.TotGeneral(), m("2") + m("30") + m("5") + m("100") + m("10") - m("1"));

    l.setUsaSucurs(true);
    l.Recalcular();
    QCOMPARE(l.TotPagar2(), m("20"));
    // With branches, the second contribution of 20 counts, and the settlement's paid dues of 25
    // replace the line's 30.
    QCOMPARE(l.TotGeneral(), m("2") + m("25") + m("5") + m("20") + m("100") + m("10") - m("1"));
}

void TestLiquidacion::surchargeCeiling()
{
    Liquidacion l(rates);
    l.setTotCalc05(m("100"));
    l.setTotPagar05(m("100"));
    l.setCoeficiente(1.2);
    // The surcharge due is 100 × 1.2 = 120, which caps what is paid.
    QCOMPARE(l.APagarRecargo(), 120.0);
    EventLog log(l);
    l.setPagadoRecargo(150);
    QCOMPARE(l.PagadoRecargo(), 120.0);
    l.setPagadoRecargo(80.5);
    QCOMPARE(l.PagadoRecargo(), 80.5);
    // Setting the surcharge paid fires no signal; the general total waits for Recalcular: 100 +
    // 80.5 = 180.5.
    QVERIFY(log.events.isEmpty());
    l.Recalcular();
    QCOMPARE(l.TotGeneral(), m("180.5"));
}

void TestLiquidacion::eventsInOrderAndReentrant()
{
    Liquidacion l(rates);
    EventLog log(l);
    l.Recalcular();
    // Recalcular emits both signals in this order even on an empty settlement.
    QCOMPARE(log.events, (QStringList{"empleados", "general"}));
    log.events.clear();
    l.setEmpleados(12);
    QCOMPARE(log.events, QStringList{"empleados"});
    log.events.clear();
    l.setTotCreditos(m("3"));
    QCOMPARE(log.events, QStringList{"general"});

    // A handler that sets the object again sees the nested event first.
    log.events.clear();
    bool again = true;
    // Connected after EventLog, so "general" is logged first. The nested set logs a second
    // "general" before "handled". The total is 7 + 1 − 3 = 5.
    QObject::connect(&l, &Liquidacion::CambioTotalGeneral, [&] {
        if (again) {
            again = false;
            l.setTotPagarActa(m("7"));
            log.events << QStringLiteral("handled");
        }
    });
    l.setTotPagarOtros(m("1"));
    QCOMPARE(log.events, (QStringList{"general", "general", "handled"}));
    QCOMPARE(l.TotGeneral(), m("5"));
}

void TestLiquidacion::collectionKeysAndOrder()
{
    Sucursales lines;
    // Added out of order: Item(int) is 1-based by insertion position, while Item(QString) looks up
    // the id as text.
    for (int id : {30, 10, 20}) {
        auto line = std::make_unique<Sucursal>();
        line->setIdSuc(id);
        QVERIFY(lines.Add(line));
        QVERIFY(!line); // the collection took it
    }
    auto duplicate = std::make_unique<Sucursal>();
    duplicate->setIdSuc(10);
    QVERIFY(!lines.Add(duplicate));
    QVERIFY(duplicate); // refused: still the caller's
    QCOMPARE(lines.Count(), 3);
    QCOMPARE(lines.Item(1)->IdSuc(), 30);
    QCOMPARE(lines.Item(QStringLiteral("20"))->IdSuc(), 20);
    QVERIFY(!lines.Item(4));
    QVERIFY(!lines.Item(QStringLiteral("99")));
    // Removing key "10" and then position 1 (id 30) leaves only 20. Re-adding 10 appends it after
    // 20, and iteration follows that order.
    QVERIFY(lines.Remove(QStringLiteral("10")));
    QVERIFY(lines.Remove(1));
    QCOMPARE(lines.Count(), 1);
    QCOMPARE(lines.Item(1)->IdSuc(), 20);
    QVERIFY(lines.Add(duplicate)); // its key is free again
    QList<int> order;
    for (const auto& line : lines)
        order << line->IdSuc();
    QCOMPARE(order, (QList<int>{20, 10}));
}

void TestLiquidacion::loadBranchesAndCompany()
{
    openDatabase();
    Database::exec(QStringLiteral("INSERT INTO empresas (id, cuit, razonsocial) VALUES (5, '30-12345678-1', 'LA ESQUINA SA')"));
    Database::exec(QStringLiteral("INSERT INTO empresas (id, cuit, razonsocial) VALUES (6, '20-12345678-6', 'OTRA')"));
    const QString insert = QStringLiteral("INSERT INTO sucursales (idmatriz, suc, domicilio, codpost, localidad, activa) VALUES (?, ?, ?, ?, ?, ?)");
    // Company 5 has branches with activa -1, 1 and 0. Only the first two load, so a 0 row is left
    // out.
    Database::exec(insert, {5, 20, "MITRE 10", "4400", "Salta", -1});
    Database::exec(insert, {5, 3, "BELGRANO 5", "4400", "Salta", 1});
    Database::exec(insert, {5, 9, "ALSINA 1", "4400", "Salta", 0});
    Database::exec(insert, {6, 1, "SARMIENTO 2", "5000", "Córdoba", 0});

    Liquidacion l(rates);
    l.setIdEmpresa(5);
    QCOMPARE(l.NombreEmpresa(), QStringLiteral("LA ESQUINA SA"));
    QCOMPARE(l.Cuit(), QStringLiteral("30-12345678-1"));
    addLine(l, 99);
    // The line with id 99 added beforehand is replaced, not kept, since the count is 2, not 3.
    QCOMPARE(l.CargarSuc(), 2);
    QCOMPARE(l.Sucursales().Count(), 2);
    Sucursal* first = l.Sucursales().Item(1);
    QCOMPARE(first->Suc(), QStringLiteral("3"));
    QCOMPARE(first->Domicilio(), QStringLiteral("BELGRANO 5"));
    QCOMPARE(first->CodPost(), QStringLiteral("4400"));
    QCOMPARE(first->LiquidacionPadre(), &l);
    QCOMPARE(first->Remuneraciones(), Money());
    // Loaded by branch number, so 3 comes before 20.
    QCOMPARE(l.Sucursales().Item(2)->Suc(), QStringLiteral("20"));
    QVERIFY(l.Sucursales().Item(Sucursales::keyOf(first->IdSuc())) == first);

    l.setIdEmpresa(6);
    // Company 6 has only an inactive branch. Loading returns 0 and empties the collection.
    QCOMPARE(l.CargarSuc(), 0);
    QCOMPARE(l.Sucursales().Count(), 0);
}

TALVEN_TEST_MAIN(TestLiquidacion)
#include "tst_liquidacion.moc"
