/*
 * Tests the data layer against a real database. For each test, init builds a fresh application
 * folder, opens Database and runs Global::ActualizarEstructura, and cleanup drops the folder.
 * Every test therefore starts with no companies but with the reference lists and parameters
 * present. Helpers build companies, branches and payments whose text holds apostrophes and quotes
 * and whose figures all differ, so a round trip exposes every column and its quoting. Triggers
 * added mid-test make deletes or line inserts fail, to show that a failed write leaves every table
 * as it was.
 */
#include "TestSupport.h"

#include "data/Branches.h"
#include "data/Companies.h"
#include "data/DataRoutines.h"
#include "data/Database.h"
#include "data/Parameters.h"
#include "data/Payments.h"
#include "data/ReferenceLists.h"

#include <QSqlQuery>

namespace {

// Short alias: m("61.7280") builds a Money from its decimal text.
constexpr auto m = &TestSupport::money;

// Reads the first column of the first row as an int, or -1 when there is no row. A stored -1, as
// yes columns hold, reads the same as a missing row.
int countOf(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q = Database::query(sql, values);
    return q.next() ? q.value(0).toInt() : -1;
}

// Makes the next delete from the table fail, as a refusing engine would.
void refuseDeletes(const QString& table)
{
    // The trigger is named refuse_ plus the table name, and tests drop it by that name once the
    // failure has been checked. Until then every delete from the table aborts.
    Database::exec(QStringLiteral("create trigger refuse_%1 before delete on %1 begin select raise(abort, 'bloqueado'); end")
                       .arg(table));
}

// Every field is set, with apostrophes and double quotes in the text, so a round trip covers each
// column and its quoting.
CompanyRow fullCompany()
{
    CompanyRow c;
    c.cuit = QStringLiteral("30-12345678-1");
    c.razonsocial = QStringLiteral("O'HIGGINS SA");
    c.fantasia = QStringLiteral("LA \"ESQUINA\"");
    c.calle = QStringLiteral("D'AMICO");
    c.numero = QStringLiteral("123");
    c.piso = QStringLiteral("2");
    c.dpto = QStringLiteral("B");
    c.oficina = QStringLiteral("7");
    c.telefonos = QStringLiteral("0387-4211111");
    c.codpost = QStringLiteral("4400");
    c.localidad = QStringLiteral("Salta");
    c.codprov = QStringLiteral("Salta");
    c.email = QStringLiteral("info@ohiggins.com.ar");
    c.fechainicio = QDate(2001, 3, 15);
    c.sucursales = true;
    c.fisica = false;
    c.codrubro = QStringLiteral("471110");
    return c;
}

// Flattens a company into strings so that a failed QCOMPARE shows which field differs. The date
// goes as ISO text and the two flags as yes or no.
QStringList fieldsOf(const CompanyRow& c)
{
    return {QString::number(c.id), c.cuit, c.razonsocial, c.fantasia, c.calle, c.numero, c.piso, c.dpto, c.oficina,
            c.telefonos, c.codpost, c.localidad, c.codprov, c.email, c.fechainicio.toString(Qt::ISODate),
            c.sucursales ? "yes" : "no", c.fisica ? "yes" : "no", c.codrubro};
}

// Every company made here shares one CUIT, and inserting a second one succeeds, so only the name
// and the returned id tell them apart.
int addCompany(const QString& name)
{
    CompanyRow c;
    c.cuit = QStringLiteral("20-12345678-6");
    c.razonsocial = name;
    return Companies::insert(c);
}

// The braced Branch fields run id, company, code, address, postal code, locality, active. The id
// is given as 0, and the new id is what Branches::add returns.
int addBranch(int company, qint32 suc, const QString& address, const QString& postal = QStringLiteral("4400"))
{
    return Branches::add({0, company, suc, address, postal, QStringLiteral("Salta"), true});
}

// A period payment declared by branches, every column with its own value.
PaymentRow periodPayment(int company)
{
    PaymentRow r;
    r.idmatriz = company;
    r.mes = 5;
    r.anio = 2007;
    r.totalempleados = 12;
    r.porcentaje = 0.5;
    r.porcentaje2 = 2;
    // The dues follow from the total pay: 12345.60 × 0.5 % = 61.728 and 12345.60 × 2 % = 246.912,
    // matching porcentaje and porcentaje2.
    r.importeapagar05 = m("61.7280");
    r.importepagado05 = m("60");
    r.acta_nro = QStringLiteral("A'1");
    r.acta_cuota = QStringLiteral("3");
    r.importeacta = m("10.5");
    r.otros_conceptos = QStringLiteral("0");
    r.otros_importeapagar = m("96.1");
    r.total_remuneracion = m("12345.60");
    r.importeapagar2 = m("246.912");
    r.importepagado2 = m("240");
    r.orig_rect = 1;
    r.otros_conceptos_credito = QStringLiteral("0");
    r.otros_importeapagar_credito = m("90");
    r.coef = 1.0523;
    r.pagadocoef = 3.25;
    return r;
}

// Line b copies line a's dues and changes only the branch, staff and pay. The two lines therefore
// add up to the row's 12 employees and 12345.60 pay. The four-decimal figures check that stored
// lines keep all four decimals.
QList<PaymentLine> twoLines(int firstBranch, int secondBranch)
{
    PaymentLine a;
    a.idsuc = firstBranch;
    a.totalempleados = 5;
    a.totalremuneraciones = m("5000");
    a.importeapagar05 = m("40");
    a.importepagado05 = m("24.3333");
    a.importeapagar2 = m("100");
    a.importepagado2 = m("97.1667");
    PaymentLine b = a;
    b.idsuc = secondBranch;
    b.totalempleados = 7;
    b.totalremuneraciones = m("7345.60");
    return {a, b};
}

// The written line's figures as they read back.
bool sameFigures(const PaymentLine& read, const PaymentLine& written)
{
    // The branch code, address and locality are left out: written lines do not carry them, while
    // loaded lines get them from the branch.
    return read.idsuc == written.idsuc && read.totalempleados == written.totalempleados &&
           read.totalremuneraciones == written.totalremuneraciones && read.importeapagar05 == written.importeapagar05 &&
           read.importepagado05 == written.importepagado05 && read.importeapagar2 == written.importeapagar2 &&
           read.importepagado2 == written.importepagado2;
}

} // namespace

class TestRecords : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void companyRoundTrip();
    void companyListAndDeletion();
    void branches();
    void numeradorSharedByBothKinds();
    void periodPaymentRoundTrip();
    void actsPaymentRoundTrip();
    void failedWritesChangeNothing_data();
    void failedWritesChangeNothing();
    void paymentListsAndDeletion();
    void parametersAndReferenceLists();

private:
    // Held here so that cleanup can drop the folder and init can make a new one for each test.
    std::unique_ptr<TestSupport::AppFolderFixture> folder_;
};

void TestRecords::init()
{
    folder_ = std::make_unique<TestSupport::AppFolderFixture>();
    Database::open();
    Global::ActualizarEstructura();
}

void TestRecords::cleanup()
{
    folder_.reset();
}

void TestRecords::companyRoundTrip()
{
    CompanyRow written = fullCompany();
    written.id = Companies::insert(written);
    QVERIFY(written.id > 0);
    const std::optional<CompanyRow> read = Companies::load(written.id);
    QVERIFY(read);
    QCOMPARE(fieldsOf(*read), fieldsOf(written));
    // Yes/no columns hold -1 and 0.
    QCOMPARE(countOf(QStringLiteral("select sucursales from empresas where id = ?"), {written.id}), -1);
    QCOMPARE(countOf(QStringLiteral("select fisica from empresas where id = ?"), {written.id}), 0);

    // Flips both flags and clears the category, so the update must write each kind of value, an
    // empty text included.
    CompanyRow changed = *read;
    changed.razonsocial = QStringLiteral("D'ARTAGNAN SRL");
    changed.fisica = true;
    changed.sucursales = false;
    changed.codrubro.clear();
    Companies::update(changed);
    QCOMPARE(fieldsOf(*Companies::load(written.id)), fieldsOf(changed));
    QCOMPARE(Companies::nameAndCuit(written.id)->razonsocial, QStringLiteral("D'ARTAGNAN SRL"));
    QCOMPARE(Companies::nameAndCuit(written.id)->cuit, QStringLiteral("30-12345678-1"));
    // Only one company exists, so id + 1 finds nothing and both lookups return an empty optional.
    QVERIFY(!Companies::load(written.id + 1));
    QVERIFY(!Companies::nameAndCuit(written.id + 1));

    // The slip's address.
    QCOMPARE(read->address(), QStringLiteral("D'AMICO 123 DPTO. B PISO 2 OFICINA 7 (4400) Salta, Salta"));
    // 13 is the length of a CUIT written as 30-12345678-1: two digits, a dash, eight digits, a
    // dash and one digit.
    QCOMPARE(Companies::cuitWidth(), 13);
}

void TestRecords::companyListAndDeletion()
{
    // A fresh folder has no companies, so first() is empty and count() is 0.
    QVERIFY(!Companies::first());
    QCOMPARE(Companies::count(), 0);
    const int zeta = addCompany(QStringLiteral("ZETA"));
    QCOMPARE(Companies::first()->id, zeta);
    QCOMPARE(Companies::first()->razonsocial, QStringLiteral("ZETA"));
    const int alfa = addCompany(QStringLiteral("ALFA"));
    QCOMPARE(Companies::count(), 2);
    // The list is ordered by name, so ALFA comes first although it was added last.
    const QList<CompanyEntry> list = Companies::list();
    QCOMPARE(list.size(), 2);
    QCOMPARE(list[0].id, alfa);
    QCOMPARE(list[0].razonsocial, QStringLiteral("ALFA"));
    QCOMPARE(list[1].id, zeta);
    QCOMPARE(list[1].cuit, QStringLiteral("20-12345678-6"));

    // Deleting a company takes its branches along, or nothing at all.
    addBranch(alfa, 1, QStringLiteral("MITRE 1"));
    addBranch(alfa, 2, QStringLiteral("MITRE 2"));
    addBranch(zeta, 1, QStringLiteral("SARMIENTO 1"));
    refuseDeletes(QStringLiteral("empresas"));
    // With deletes refused, remove throws DbError, and both companies and ALFA's two branches are
    // still there afterwards.
    QVERIFY_THROWS_EXCEPTION(DbError, Companies::remove(alfa));
    QCOMPARE(Branches::countFor(alfa), 2);
    QCOMPARE(Companies::count(), 2);
    Database::exec(QStringLiteral("drop trigger refuse_empresas"));
    // Once the trigger is dropped, the same removal goes through and takes only ALFA's branches;
    // ZETA keeps its one branch.
    Companies::remove(alfa);
    QCOMPARE(Branches::countFor(alfa), 0);
    QCOMPARE(Branches::countFor(zeta), 1);
    QCOMPARE(Companies::count(), 1);
}

void TestRecords::branches()
{
    const int company = addCompany(QStringLiteral("UNA"));
    const int other = addCompany(QStringLiteral("OTRA"));
    const int mitre = addBranch(company, 20, QStringLiteral("MITRE 10"));
    const int quoted = addBranch(company, 3, QStringLiteral("D'AMICO 5"), QStringLiteral("B1900XYZ"));
    const int inactive = addBranch(company, 1, QStringLiteral("ALSINA 1"));
    addBranch(other, 3, QStringLiteral("SARMIENTO 2"));
    // Yes/no columns hold -1 for yes and 0 for no, as for companies.
    QCOMPARE(countOf(QStringLiteral("select activa from sucursales where id = ?"), {mitre}), -1);
    Branches::setActive(inactive, false);
    QCOMPARE(countOf(QStringLiteral("select activa from sucursales where id = ?"), {inactive}), 0);

    // The list: active branches first, each group by code; nulls stay null.
    const ResultTable table = Branches::listFor(company);
    QCOMPARE(table.columns, (QStringList{"CODIGO", "domicilio", "codpost", "localidad", "activa", "id", "idmatriz"}));
    // Worked order: among active branches, code 3 comes before code 20. The inactive code 1 comes
    // last even though its code is lowest. Column 5 holds the id.
    QCOMPARE(table.rows.size(), 3);
    QCOMPARE(table.rows[0][5].toInt(), quoted);
    QCOMPARE(table.rows[0][1].toString(), QStringLiteral("D'AMICO 5"));
    QCOMPARE(table.rows[1][5].toInt(), mitre);
    QCOMPARE(table.rows[2][5].toInt(), inactive);

    // activeFor leaves out the inactive branch and keeps the same order, code 3 before code 20.
    const QList<Branch> active = Branches::activeFor(company);
    QCOMPARE(active.size(), 2);
    QCOMPARE(active[0].id, quoted);
    QCOMPARE(active[0].suc, 3);
    QCOMPARE(active[0].codpost, QStringLiteral("B1900XYZ"));
    QCOMPARE(active[1].localidad, QStringLiteral("Salta"));

    // Codes are checked per company: OTRA's code 3 stays taken after UNA's branch moves from 3 to
    // 4.
    QVERIFY(Branches::codeTaken(company, 3));
    QVERIFY(!Branches::codeTaken(company, 4));
    Branches::modify({quoted, company, 4, QStringLiteral("D'AMICO 7"), QStringLiteral("8324"), QStringLiteral("Cipolletti"), true});
    QVERIFY(Branches::codeTaken(company, 4));
    QVERIFY(!Branches::codeTaken(company, 3));
    QVERIFY(Branches::codeTaken(other, 3));
    // Ids with no branch, like 999, are simply absent from the map, and an empty list gives an
    // empty map.
    QCOMPARE(Branches::postalCodes({quoted, mitre, 999}), (QHash<int, QString>{{quoted, "8324"}, {mitre, "4400"}}));
    QVERIFY(Branches::postalCodes({}).isEmpty());

    // A branch named in a payment's lines is in use.
    PaymentRow payment = periodPayment(company);
    // Only the MITRE 10 line is saved, so that branch is in use while the other is not and can be
    // removed.
    Payments::insert(payment, QList<PaymentLine>{twoLines(mitre, quoted).first()});
    QVERIFY(Branches::isInUse(mitre));
    QVERIFY(!Branches::isInUse(quoted));
    Branches::remove(quoted);
    // Two branches remain: MITRE 10 and the inactive one.
    QCOMPARE(Branches::countFor(company), 2);
}

void TestRecords::numeradorSharedByBothKinds()
{
    const int company = addCompany(QStringLiteral("UNA"));
    const int other = addCompany(QStringLiteral("OTRA"));
    // A company with no payments starts at 1.
    QCOMPARE(Payments::nextNumerador(company), 1);
    PaymentRow first = periodPayment(company);
    Payments::insert(first);
    // insert writes the assigned number back into the row it was given.
    QCOMPARE(first.numerador, 1);
    PaymentRow acts;
    acts.idmatriz = company;
    acts.extraord = true;
    // An acts payment draws from the same sequence and takes 2.
    Payments::insert(acts);
    QCOMPARE(acts.numerador, 2);
    QCOMPARE(Payments::nextNumerador(company), 3);
    // Each company counts its own payments; gaps are not filled.
    QCOMPARE(Payments::nextNumerador(other), 1);
    // Worked number: with the first payment renumbered to 7, the next is one above the highest, 8,
    // not the free 3.
    Database::exec(QStringLiteral("update liquidaciones set numerador = 7 where id = ?"), {first.id});
    PaymentRow third = periodPayment(company);
    Payments::insert(third);
    QCOMPARE(third.numerador, 8);
    QCOMPARE(Payments::row(third.id)->numerador, 8);
}

void TestRecords::periodPaymentRoundTrip()
{
    const int company = addCompany(QStringLiteral("UNA"));
    const int mitre = addBranch(company, 20, QStringLiteral("MITRE 10"));
    const int belgrano = addBranch(company, 3, QStringLiteral("BELGRANO 5"));
    PaymentRow written = periodPayment(company);
    const QList<PaymentLine> lines = twoLines(mitre, belgrano);
    const int id = Payments::insert(written, lines);
    QCOMPARE(written.id, id);
    // insert sets sac_remuneracion to 1 on a period payment and writes it back into the caller's
    // row.
    QCOMPARE(written.sac_remuneracion, 1);

    const std::optional<Payment> read = Payments::load(id);
    QVERIFY(read);
    const PaymentRow& r = read->row;
    QCOMPARE(r.idmatriz, company);
    QCOMPARE((QList<int>{r.mes, r.anio, r.totalempleados, r.orig_rect, r.numerador, r.sac_remuneracion}),
             (QList<int>{5, 2007, 12, 1, 1, 1}));
    QVERIFY(!r.extraord);
    QCOMPARE(r.porcentaje, 0.5);
    QCOMPARE(r.porcentaje2, 2.0);
    // Money compares by value, so the stored 61.7280 equals 61.728.
    QCOMPARE(r.importeapagar05, m("61.728"));
    QCOMPARE(r.importepagado05, m("60"));
    QCOMPARE(r.acta_nro, QStringLiteral("A'1"));
    QCOMPARE(r.acta_cuota, QStringLiteral("3"));
    // The act and other-concept amounts are optional and come back set.
    QCOMPARE(r.importeacta, std::optional<Money>(m("10.5")));
    QCOMPARE(r.otros_conceptos, QStringLiteral("0"));
    QCOMPARE(r.otros_importeapagar, std::optional<Money>(m("96.1")));
    QCOMPARE(r.total_remuneracion, m("12345.6"));
    QCOMPARE(r.importeapagar2, m("246.912"));
    QCOMPARE(r.importepagado2, m("240"));
    QCOMPARE(r.otros_importeapagar_credito, m("90"));
    QCOMPARE(r.coef, std::optional<double>(1.0523));
    QCOMPARE(r.pagadocoef, std::optional<double>(3.25));
    // Lines in the order saved, four decimals kept, with the branch's code and address.
    QCOMPARE(read->lines.size(), 2);
    QVERIFY(sameFigures(read->lines[0], lines[0]));
    QVERIFY(sameFigures(read->lines[1], lines[1]));
    QCOMPARE(read->lines[0].importepagado05, m("24.3333"));
    QCOMPARE((QStringList{read->lines[0].suc, read->lines[0].domicilio, read->lines[1].suc, read->lines[1].localidad}),
             (QStringList{"20", "MITRE 10", "3", "Salta"}));

    // Overwriting keeps the period, rectification, number and layout mark,
    // and replaces the lines.
    PaymentRow changed = r;
    changed.mes = 9;
    changed.orig_rect = 4;
    changed.numerador = 99;
    changed.sac_remuneracion = 0;
    changed.totalempleados = 13;
    changed.importepagado05 = m("1.5");
    changed.coef = 1.1;
    // Clearing pagadocoef must store an empty value, which reads back as an empty optional.
    changed.pagadocoef.reset();
    QList<PaymentLine> oneLine = {lines[1]};
    oneLine[0].importepagado2 = m("0.5");
    Payments::overwrite(changed, oneLine);
    const Payment again = *Payments::load(id);
    // The changed month 9, rectification 4, number 99 and mark 0 are all ignored, so the stored 5,
    // 1, 1, 1 stay.
    QCOMPARE((QList<int>{again.row.mes, again.row.orig_rect, again.row.numerador, again.row.sac_remuneracion}),
             (QList<int>{5, 1, 1, 1}));
    QCOMPARE(again.row.totalempleados, 13);
    QCOMPARE(again.row.importepagado05, m("1.5"));
    QCOMPARE(again.row.coef, std::optional<double>(1.1));
    QVERIFY(!again.row.pagadocoef);
    // The two saved lines are replaced by the single one given, for BELGRANO 5.
    QCOMPARE(again.lines.size(), 1);
    QCOMPARE(again.lines[0].idsuc, belgrano);
    QCOMPARE(again.lines[0].importepagado2, m("0.5"));
    // Still one payment: overwrite changes the row in place and adds no other.
    QCOMPARE(countOf(QStringLiteral("select count(*) from liquidaciones")), 1);

    // Without lines given, the saved lines stay.
    Payments::overwrite(changed);
    QCOMPARE(Payments::lines(id).size(), 1);
}

void TestRecords::actsPaymentRoundTrip()
{
    const int company = addCompany(QStringLiteral("UNA"));
    // An acts payment writes zeros into the period columns, whatever it holds.
    PaymentRow acts = periodPayment(company);
    acts.extraord = true;
    acts.otros_conceptos = QStringLiteral("GASTOS");
    acts.otros_conceptos_credito = QStringLiteral("SALDO A FAVOR");
    // The row still carries the period figures from periodPayment; only extraord and the concept
    // texts differ.
    const int id = Payments::insert(acts);
    QVERIFY(Payments::isActs(id));
    PaymentRow r = *Payments::row(id);
    QVERIFY(r.extraord);
    QCOMPARE(countOf(QStringLiteral("select extraord from liquidaciones where id = ?"), {id}), -1);
    // Month, year, staff, rectification and mark read 0. The number is still assigned: 1, for the
    // company's first payment.
    QCOMPARE((QList<int>{r.mes, r.anio, r.totalempleados, r.orig_rect, r.sac_remuneracion, r.numerador}),
             (QList<int>{0, 0, 0, 0, 0, 1}));
    // sac_remuneracion is stored as null yet reads back as 0.
    QCOMPARE(countOf(QStringLiteral("select sac_remuneracion is null from liquidaciones where id = ?"), {id}), 1);
    for (Money zero : {r.importeapagar05, r.importepagado05, r.total_remuneracion, r.importeapagar2, r.importepagado2})
        QCOMPARE(zero, Money());
    // The percentages are zeroed too, while the act amount, other concepts, credit amount and
    // coefficient are stored as given.
    QCOMPARE(r.porcentaje, 0.0);
    QCOMPARE(r.importeacta, std::optional<Money>(m("10.5")));
    QCOMPARE(r.otros_conceptos, QStringLiteral("GASTOS"));
    QCOMPARE(r.otros_importeapagar_credito, m("90"));
    QCOMPARE(r.coef, std::optional<double>(1.0523));

    r.acta_nro = QStringLiteral("B-2");
    r.totalempleados = 12;
    r.pagadocoef = 0.75;
    // Overwriting an acts payment keeps the same rule. acta_nro and pagadocoef change, but the
    // staff count of 12 is stored as 0, and the payment stays an acts payment.
    Payments::overwrite(r);
    const PaymentRow again = *Payments::row(id);
    QCOMPARE(again.acta_nro, QStringLiteral("B-2"));
    QCOMPARE(again.totalempleados, 0);
    QCOMPARE(again.pagadocoef, std::optional<double>(0.75));
    QVERIFY(again.extraord);
    // No payment has this id, so isActs is false.
    QVERIFY(!Payments::isActs(id + 1));
}

void TestRecords::failedWritesChangeNothing_data()
{
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("insert") << false;
    QTest::newRow("overwrite") << true;
}

void TestRecords::failedWritesChangeNothing()
{
    QFETCH(bool, overwrite);
    const int company = addCompany(QStringLiteral("UNA"));
    const int mitre = addBranch(company, 20, QStringLiteral("MITRE 10"));
    const int belgrano = addBranch(company, 3, QStringLiteral("BELGRANO 5"));
    PaymentRow saved = periodPayment(company);
    // After insert, saved holds the new id, so copies made from it name that payment when
    // overwritten.
    Payments::insert(saved, twoLines(mitre, belgrano));
    // An acta number longer than its column fails the main statement; a
    // refused line fails after the row was written.
    PaymentRow tooLong = saved;
    tooLong.acta_nro = QString(16, u'9');
    PaymentRow badLine = saved;
    // Staff is raised to 99 only to see whether the row change survives the failed line.
    badLine.totalempleados = 99;
    // The trigger refuses only lines with no staff, so the first line of a write passes and the
    // second one aborts.
    Database::exec(QStringLiteral("create trigger refuse_line before insert on liquidaciones_suc when new.totalempleados = 0 "
                                  "begin select raise(abort, 'bloqueado'); end"));
    QList<PaymentLine> refused = twoLines(mitre, belgrano);
    refused[1].totalempleados = 0;
    // Each row is taken by value, so any id or number a call writes into row never reaches tooLong
    // or badLine.
    for (PaymentRow row : {tooLong, badLine}) {
        try {
            if (overwrite)
                Payments::overwrite(row, refused);
            else
                Payments::insert(row, refused);
            QFAIL("the write went through");
        } catch (const DbError& e) {
            // Only the too-long number is a width error; the trigger's abort is some other
            // DbError.
            if (row.acta_nro == tooLong.acta_nro)
                QVERIFY(e.isWidthViolation());
        }
        // Whatever failed, there is still one payment with two lines, and it keeps its own acta
        // number and 12 employees. For overwrite this means the old lines were not deleted either.
        QCOMPARE(countOf(QStringLiteral("select count(*) from liquidaciones")), 1);
        QCOMPARE(countOf(QStringLiteral("select count(*) from liquidaciones_suc")), 2);
        const PaymentRow kept = *Payments::row(saved.id);
        QCOMPARE(kept.acta_nro, saved.acta_nro);
        QCOMPARE(kept.totalempleados, saved.totalempleados);
    }
    // Still 2: no failed insert left a payment behind that would raise the next number.
    QCOMPARE(Payments::nextNumerador(company), 2);
}

void TestRecords::paymentListsAndDeletion()
{
    const int company = addCompany(QStringLiteral("UNA"));
    // Acts payments get month and year 0. Each insert takes the next number, so the five payments
    // below are numbered 1 to 5 in order.
    auto add = [&](int mes, int rect, bool acts) {
        PaymentRow r = periodPayment(company);
        r.mes = acts ? 0 : mes;
        r.anio = acts ? 0 : 2007;
        r.orig_rect = rect;
        r.extraord = acts;
        return Payments::insert(r);
    };
    const int mayOriginal = add(5, 0, false);
    const int actsFirst = add(0, 0, true);
    const int mayRectified = add(5, 1, false);
    const int march = add(3, 0, false);
    add(0, 0, true);
    QCOMPARE(Payments::countFor(company), 5);

    auto describe = [](const QList<PaymentEntry>& entries) {
        QStringList out;
        for (const PaymentEntry& e : entries)
            out << QStringLiteral("%1 %2/%3 r%4 n%5").arg(e.extraord ? "actas" : "periodo").arg(e.mes).arg(e.anio)
                       .arg(e.rectificativa).arg(e.numerador);
        return out;
    };
    // Worked order: period payments go by month, then by rectification, so March (n4) precedes May
    // original (n1) and May rectified (n3). Acts payments follow by number.
    QCOMPARE(describe(Payments::listAll(company)),
             (QStringList{"periodo 3/2007 r0 n4", "periodo 5/2007 r0 n1", "periodo 5/2007 r1 n3", "actas 0/0 r0 n2",
                          "actas 0/0 r0 n5"}));
    // Of the five, only the May original is left out, and its period has a later rectification.
    // The entries here carry numerador 0, and their ids run March, May rectified, then the first
    // acts payment.
    const QList<PaymentEntry> deletable = Payments::listDeletable(company);
    QCOMPARE(describe(deletable).mid(0, 2), (QStringList{"periodo 3/2007 r0 n0", "periodo 5/2007 r1 n0"}));
    QCOMPARE((QList<int>{deletable[0].id, deletable[1].id, deletable[2].id}), (QList<int>{march, mayRectified, actsFirst}));
    QCOMPARE(deletable.size(), 4);

    // Deleting a payment takes its lines along, or nothing at all.
    const int branch = addBranch(company, 1, QStringLiteral("MITRE 1"));
    PaymentRow withLines = periodPayment(company);
    Payments::insert(withLines, QList<PaymentLine>{twoLines(branch, branch).first()});
    refuseDeletes(QStringLiteral("liquidaciones"));
    // With deletes from liquidaciones refused, remove throws and the payment's line is still
    // there.
    QVERIFY_THROWS_EXCEPTION(DbError, Payments::remove(withLines.id));
    QCOMPARE(Payments::lines(withLines.id).size(), 1);
    Database::exec(QStringLiteral("drop trigger refuse_liquidaciones"));
    Payments::remove(withLines.id);
    QVERIFY(!Payments::load(withLines.id));
    // No lines are left: this payment held the only lines, because the earlier payments were saved
    // without any.
    QCOMPARE(countOf(QStringLiteral("select count(*) from liquidaciones_suc")), 0);
    // The company's other payments are untouched.
    QVERIFY(Payments::row(mayOriginal));
}

void TestRecords::parametersAndReferenceLists()
{
    // 0.5 and 2.0 are the parameters present in a fresh folder.
    const Parametros installed = Parameters::read();
    QCOMPARE(installed.porcentaje, 0.5);
    QCOMPARE(installed.porcentaje2, 2.0);
    Parameters::write({0.75, 2.5});
    QCOMPARE(Parameters::read().porcentaje, 0.75);
    QCOMPARE(Parameters::read().porcentaje2, 2.5);
    // Writing replaces the single parameters row rather than adding another.
    QCOMPARE(countOf(QStringLiteral("select count(*) from parametros")), 1);

    // Postal code 8324 has two localities, returned in this order; the first lies in Río Negro.
    const QList<Locality> several = ReferenceLists::localitiesFor(QStringLiteral("8324"));
    QCOMPARE(several.size(), 2);
    QCOMPARE(several[0].name, QStringLiteral("Cipolletti"));
    QCOMPARE(several[1].name, QStringLiteral("General Fernández Oro"));
    QCOMPARE(ReferenceLists::provinceName(several[0].idProvincia), QStringLiteral("Río Negro"));
    // An unknown or empty postal code gives an empty list, and an unknown province id gives an
    // empty name.
    QVERIFY(ReferenceLists::localitiesFor(QStringLiteral("9999")).isEmpty());
    QVERIFY(ReferenceLists::localitiesFor(QString()).isEmpty());
    QVERIFY(ReferenceLists::provinceName(999).isEmpty());

    const QList<Category> byDescription = ReferenceLists::categoriesByDescription();
    // The description order covers every row of rubros, more than 100 in a fresh folder.
    QCOMPARE(byDescription.size(), countOf(QStringLiteral("select count(*) from rubros")));
    QVERIFY(byDescription.size() > 100);
    // QString <= compares UTF-16 code units, so this checks plain code-unit order rather than a
    // locale's.
    for (qsizetype i = 1; i < byDescription.size(); ++i)
        QVERIFY(byDescription[i - 1].descripcion <= byDescription[i].descripcion);
    // true gives strictly rising codes, which also rules out any code listed twice.
    const QList<Category> byCode = ReferenceLists::categoriesForList(true);
    for (qsizetype i = 1; i < byCode.size(); ++i)
        QVERIFY(byCode[i - 1].codigo < byCode[i].codigo);
    // false starts with the same category as the description order.
    QCOMPARE(ReferenceLists::categoriesForList(false).first().codigo, byDescription.first().codigo);
}

TALVEN_TEST_MAIN(TestRecords)
#include "tst_records.moc"
