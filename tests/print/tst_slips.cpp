/*
 * Tests slip and report printing against a RecordingSurface, which stores each text, line, image
 * and dot run with its position, font and document index instead of drawing it. Printed bundles a
 * surface, a BarcodeOptions preset as at startup, and a PageWriter over that surface, so each case
 * prints onto fresh state. The cases cover the fixed and conditional items of the period slip, the
 * acts slip, the barcode digits and their check digit, the bars drawn, report pagination and
 * heading font, and how print errors become dialogs. initTestCase fixes the locale and clock so
 * amounts and the version line come out the same on each run. cleanup restores the locale after
 * barcodeData changes it.
 */
#include "TestSupport.h"

#include "RecordingDialogs.h"
#include "print/BarcodeDrawing.h"
#include "print/BarcodeOptions.h"
#include "print/BranchReport.h"
#include "print/CategoryList.h"
#include "print/PageSurface.h"
#include "print/PageWriter.h"
#include "print/PaymentBarcode.h"
#include "print/PaymentSlip.h"
#include "print/PrintError.h"
#include "slipfixture.h"
#include "base/Clock.h"

#include <QFontInfo>
#include <QLocale>
#include <QSet>

using Item = RecordingSurface::Item;

namespace {

// Member order matters: surface is declared before page, so page{surface} binds to a surface that
// is already constructed.
struct Printed {
    RecordingSurface surface;
    BarcodeOptions barcode;
    PageWriter page{surface};
    Printed() { barcode.presetAtStartup(); }
};

// Counts the items of one kind, for example Dots for the bars of a barcode.
int countKind(const RecordingSurface& s, Item::Kind kind)
{
    int n = 0;
    for (const Item& i : s.items)
        n += i.kind == kind;
    return n;
}

// The pointers point into s.items, so they stay valid only while the surface does not change.
QList<const Item*> textsStartingWith(const RecordingSurface& s, const QString& start)
{
    QList<const Item*> out;
    for (const Item& i : s.items)
        if (i.kind == Item::Text && i.text.startsWith(start))
            out << &i;
    return out;
}

// Where the number of an amount printed as "$ " + number ends.
double numberRightEdge(RecordingSurface& s, const Item& item)
{
    // Measures the text without its first two characters, the "$ ", in the item's own font from
    // its x. For "$ 1200,00" the width of "1200,00" is added.
    QFont font(item.family);
    font.setPointSizeF(item.size);
    font.setBold(item.bold);
    return item.x + s.textWidth(item.text.mid(2), font);
}

} // namespace

class TestSlips : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup() { QLocale::setDefault(QLocale(QStringLiteral("es_AR"))); }
    void periodFixedItems_data();
    void periodFixedItems();
    void periodConditionalItems_data();
    void periodConditionalItems();
    void periodAmountsAndAddress();
    void pageItems();
    void actsSlip();
    void barcodeData_data();
    void barcodeData();
    void barcodeDataFailures();
    void barcodeNumericFields_data();
    void barcodeNumericFields();
    void slipTextsDoNotOverlap_data();
    void slipTextsDoNotOverlap();
    void barcodeDrawing_data();
    void barcodeDrawing();
    void barcodeFailureLeavesPageComplete();
    void branchReport_data();
    void branchReport();
    void categoryListPages_data();
    void categoryListPages();
    void reportHeadingFont_data();
    void reportHeadingFont();
    void printErrorMessages();
    void printCommandReportsFailure();
};

// The fixed clock is what the version line row of periodFixedItems expects.
void TestSlips::initTestCase()
{
    QLocale::setDefault(QLocale(QStringLiteral("es_AR")));
    Clock::setNow(QDateTime(QDate(2007, 6, 10), QTime(10, 30)));
}

// x and y are in mm within the first copy. The second copy is expected 130 mm lower.
void TestSlips::periodFixedItems_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y"); // within the copy: o is added
    QTest::addColumn<double>("size");
    QTest::addColumn<bool>("bold");
    QTest::newRow("TALVEN heading") << "TALVEN" << 25.0 << 5.0 << 20.0 << true;
    QTest::newRow("collector's stamp") << "SELLO DEL RECAUDADOR" << 143.0 << 34.0 << 4.0 << true;
    QTest::newRow("signature") << "FIRMA Y ACLARACIÓN" << 173.0 << 34.0 << 4.0 << true;
    QTest::newRow("federation name") << "TRABAJADORES ASOCIADOS" << 25.0 << 12.0 << 10.0 << true;
    QTest::newRow("collection points") << "Centros de Pago Autorizados" << 80.0 << 12.0 << 9.0 << true;
    QTest::newRow("sworn declaration") << "DECLARACIÓN JURADA DE APORTES SINDICALES" << 6.0 << 27.0 << 7.0 << false;
    QTest::newRow("CUIT caption") << "CUIT:  " << 6.0 << 38.0 << 8.0 << true;
    QTest::newRow("name caption") << "RAZÓN SOCIAL:  " << 44.0 << 38.0 << 8.0 << true;
    QTest::newRow("period caption") << "PERÍODO: " << 144.0 << 38.0 << 8.0 << true;
    QTest::newRow("address caption") << "DIRECCION : " << 6.0 << 42.0 << 8.0 << true;
    QTest::newRow("employees caption") << "TOTAL EMPLEADOS:  " << 6.0 << 46.0 << 8.0 << true;
    QTest::newRow("payroll caption") << "TOTAL REMUNERACIONES:  $ " << 44.0 << 46.0 << 8.0 << true;
    QTest::newRow("payment type caption") << "TIPO DE PAGO " << 144.0 << 42.0 << 8.0 << true;
    QTest::newRow("first contribution title") << " APORTE DEL 0,5%" << 6.0 << 53.0 << 10.0 << true;
    QTest::newRow("other concepts title") << " OTROS CONCEPTOS " << 102.0 << 53.0 << 10.0 << true;
    QTest::newRow("other contributions title") << " OTROS CONCEPTOS DE APORTES" << 6.0 << 81.0 << 10.0 << true;
    QTest::newRow("branch count caption") << "TOTAL DE SUCURSALES : " << 144.0 << 46.0 << 8.0 << true;
    QTest::newRow("payment method title") << "FORMA DE PAGO" << 6.0 << 99.0 << 10.0 << true;
    QTest::newRow("amount to deposit caption") << "MONTO TOTAL A DEPOSITAR" << 105.0 << 81.0 << 10.0 << true;
    QTest::newRow("version line") << "Versión 4.01 - 10/6/07 - 10:30" << 5.0 << 128.0 << 7.0 << true;
    QTest::newRow("type digit") << "8" << 166.0 << 42.0 << 8.0 << true;
    QTest::newRow("digits") << "409320000000028000181060052007000120012000000004800000961084" << 70.0 << 120.0 << 6.0 << true;
}

void TestSlips::periodFixedItems()
{
    QFETCH(QString, text);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, size);
    QFETCH(bool, bold);
    Printed p;
    printPeriodSlip(p.page, p.barcode, periodFixture(true, true));
    for (int copy = 0; copy < 2; ++copy) {
        // findText(text, copy) returns the copy-th match counted from 0, so copy 0 is the original
        // and copy 1 the duplicate.
        const Item* item = p.surface.findText(text, copy);
        QVERIFY2(item, qPrintable(text));
        QCOMPARE(item->x, x);
        QCOMPARE(item->y, y + 130 * copy);
        QCOMPARE(item->size, size);
        QCOMPARE(item->bold, bold);
        QCOMPARE(item->family, QStringLiteral("Arial"));
    }
    // Each fixed text appears only in the two copies. A third match is allowed only for the
    // one-character type digit "8".
    QVERIFY(!p.surface.findText(text, 2) || text == QStringLiteral("8"));
}

void TestSlips::periodConditionalItems_data()
{
    QTest::addColumn<bool>("branches");
    QTest::addColumn<bool>("surcharge");
    QTest::newRow("branches and surcharge") << true << true;
    QTest::newRow("neither") << false << false;
}

void TestSlips::periodConditionalItems()
{
    QFETCH(bool, branches);
    QFETCH(bool, surcharge);
    Printed p;
    printPeriodSlip(p.page, p.barcode, periodFixture(branches, surcharge));
    // The coefficient line is printed once per copy when there is a surcharge, and not at all
    // without one.
    QCOMPARE(textsStartingWith(p.surface, QStringLiteral(" Coeficiente    ")).size(), surcharge ? 2 : 0);
    QCOMPARE(bool(p.surface.findText(QStringLiteral(" OTROS CONCEPTOS DE APORTES"))), branches);
    QCOMPARE(bool(p.surface.findText(QStringLiteral("TOTAL DE SUCURSALES : "))), branches);
    QCOMPARE(bool(p.surface.findText(QStringLiteral("  Cuota Sindical "))), branches);
    // The total line follows two empty lines after the coefficient line, or
    // after the empty line under the first contribution.
    const Item* amount = p.surface.findText(QStringLiteral(" Importe 0,5%"));
    const Item* total = p.surface.findText(QStringLiteral("TOTAL APORTE DEL 0,5%"));
    QVERIFY(amount && total);
    QFont six(QStringLiteral("Arial"));
    six.setPointSizeF(6);
    const double line = p.surface.lineHeight(six);
    // Worked numbers in 6 pt Arial lines: with a surcharge the coefficient sits 2 lines below the
    // amount and the total 5 lines below; without one the total sits 4 lines below.
    QVERIFY(qAbs(total->y - amount->y - (surcharge ? 5 : 4) * line) < 1e-9);
    QCOMPARE(amount->x, 12.0);
    if (surcharge) {
        // The coefficient 0.02875 is printed with three decimals and a comma, as "0,029 ".
        const Item* coef = p.surface.findText(QStringLiteral("0,029 "));
        QVERIFY(coef);
        QVERIFY(qAbs(coef->y - amount->y - 2 * line) < 1e-9);
    }
    // Lower-left box drawn only with branches.
    int lowerLeftBoxes = 0;
    // The top edge of the lower-left box, at y 80 from x 5 to 98, is drawn once with branches and
    // not at all without them.
    for (const Item& i : p.surface.items)
        lowerLeftBoxes += i.kind == Item::Line && i.x == 5 && i.y == 80 && i.x2 == 98 && i.y2 == 80;
    QCOMPARE(lowerLeftBoxes, branches ? 1 : 0);
}

void TestSlips::periodAmountsAndAddress()
{
    Printed p;
    PeriodSlipData d = periodFixture(true, true);
    // fisica switches the name caption to "APELLIDO y NOMBRE:  ". The 70-character street checks
    // how the address line is cut.
    d.company.fisica = true;
    d.company.calle = QString(70, u'C');
    printPeriodSlip(p.page, p.barcode, d);
    QVERIFY(p.surface.findText(QStringLiteral("APELLIDO y NOMBRE:  ")));
    // The rectificacion "Original*" is printed without its star.
    QVERIFY(p.surface.findText(QStringLiteral("   Original")));
    // The address joins street, number, empty apartment, floor and office fields, postcode,
    // locality and province, then keeps 75 characters. Seventy characters of street plus " 1234"
    // is exactly 75, so nothing after the number remains.
    const QString address = (QString(70, u'C') + QStringLiteral(" 1234 DPTO.  PISO  OFICINA  (4400) Salta, Salta")).left(75);
    QVERIFY(p.surface.findText(address));

    // Amounts: "$ " in front, the number ending at the alignment x.
    struct Amount {
        const char* text;
        double right;
    };
    // Amounts are right-aligned: the left column's numbers end at 95 mm and the deposit at 189.
    // The sums follow from the fixture: 480,00 + 96,10 = 576,10, and 1234,50 + 576,10 = 1810,60.
    for (const Amount& a : {Amount{"$ 1200,00", 95}, Amount{"$ 34,50", 95}, Amount{"$ 1234,50", 95}, Amount{"$ 480,00", 95},
                            Amount{"$ 96,10", 95}, Amount{"$ 576,10", 95}, Amount{"$ 1810,60", 189}}) {
        const Item* item = p.surface.findText(QString::fromLatin1(a.text));
        QVERIFY2(item, a.text);
        QVERIFY2(qAbs(numberRightEdge(p.surface, *item) - a.right) < 1e-9, a.text);
    }
    // The deposit 1810,60 is spelled out in words at 4 pt, with the cents as 60/100.
    const Item* words = p.surface.findText(QStringLiteral(" MIL OCHOCIENTOS DIEZ  CON ( 60/100)"));
    QVERIFY(words);
    QCOMPARE(words->x, 105.0);
    QCOMPARE(words->size, 4.0);
    QVERIFY(p.surface.findText(QStringLiteral("TOTAL REMUNERACIONES:  $ ")));
    QVERIFY(p.surface.findText(QStringLiteral("240000,00")));
    // "3" is the fixture's branch count, printed as its own text.
    QVERIFY(p.surface.findText(QStringLiteral("3")));
}

void TestSlips::pageItems()
{
    Printed p;
    printPeriodSlip(p.page, p.barcode, periodFixture(false, false));
    QCOMPARE(p.surface.documents, 1);
    int dashes = 0;
    for (const Item& i : p.surface.items)
        dashes += i.kind == Item::Line && i.y == 134 && i.y2 == 134 && i.x2 - i.x == 1;
    // The cut line between the copies is made of 1 mm dashes at y 134.
    QCOMPARE(dashes, 100);
    QList<const Item*> images;
    for (const Item& i : p.surface.items)
        if (i.kind == Item::Image)
            images << &i;
    QCOMPARE(images.size(), 4);
    QCOMPARE(images[0]->text, QStringLiteral("66x73"));
    QCOMPARE(images[0]->x, 6.0);
    QCOMPARE(images[1]->y, 135.0);
    QCOMPARE(images[2]->text, QStringLiteral("69x45"));
    QCOMPARE(QPointF(images[2]->x, images[2]->y), QPointF(60, 129));
    QCOMPARE(QSizeF(images[2]->x2, images[2]->y2), QSizeF(5, 5));
    QCOMPARE(QPointF(images[3]->x, images[3]->y), QPointF(145, 129));
    const Item* declaration = textsStartingWith(p.surface, QStringLiteral("Declaro que los datos")).value(0);
    QVERIFY(declaration);
    QCOMPARE(QPointF(declaration->x, declaration->y), QPointF(10, 263));
    QCOMPARE(declaration->size, 5.0);
    QVERIFY(p.surface.findText(QStringLiteral("BANCO : ") + QString(37, u'_') + u' '));
    QVERIFY(p.surface.findText(QStringLiteral("CASA CENTRAL / SUCURSAL : ") + QString(19, u'_')));
    QVERIFY(p.surface.findText(QStringLiteral("ORIGINAL")) && p.surface.findText(QStringLiteral("DUPLICADO")));
    QCOMPARE(p.surface.findText(QStringLiteral("DUPLICADO"))->y, 250.0);
    QCOMPARE(p.surface.findText(QStringLiteral("2"))->size, 24.0);
}

void TestSlips::actsSlip()
{
    Printed p;
    ActsSlipData a;
    a.company = periodFixture(false, false).company;
    a.nroCuota = QStringLiteral("4");
    a.aPagarActa = QStringLiteral("500,00");
    a.pagadoRecargo = QStringLiteral("25,00");
    a.coef = QStringLiteral("0,05");
    // Three documents are printed, each with two copies, so six texts carry the barcode digits and
    // six the version line.
    printActsCopies(p.page, p.barcode, a, 3);
    QCOMPARE(p.surface.documents, 3);
    // An empty act number is written back into the data as "0" while the digits are built.
    QCOMPARE(a.nroActa, QStringLiteral("0")); // written back into the empty act number
    QCOMPARE(textsStartingWith(p.surface, QStringLiteral("40932000000002800005250099999900000000500000000025000000003")).size(), 6);
    const Item* type = p.surface.findText(QStringLiteral("3"));
    QVERIFY(type);
    QCOMPARE(QPointF(type->x, type->y), QPointF(166, 42));
    QVERIFY(p.surface.findText(QStringLiteral(" APORTE DEL 0.5%")));
    QCOMPARE(p.surface.findText(QStringLiteral(" OTROS CONCEPTOS "))->x, 105.0);
    const Item* title = p.surface.findText(QStringLiteral("OTROS CONCEPTOS DE APORTES"));
    QVERIFY(title);
    QCOMPARE(QPointF(title->x, title->y), QPointF(6, 81));
    const Item* act = p.surface.findText(QStringLiteral(" Acta Nº "));
    QVERIFY(act);
    QCOMPARE(act->x, 112.0);
    QCOMPARE(p.surface.findText(QStringLiteral("Cuota Nº 4"))->x, 154.0);
    QVERIFY(p.surface.findText(QStringLiteral("Coeficiente    ")));
    QVERIFY(p.surface.findText(QStringLiteral("0,050 ")));
    QVERIFY(p.surface.findText(QStringLiteral("TOTAL OTROS CONCEPTOS"))->bold);
    QVERIFY(p.surface.findText(QStringLiteral("$ 525,00")));
    const Item* deposit = p.surface.findText(QStringLiteral("$ 525,00"), 1);
    QVERIFY(deposit);
    QVERIFY(textsStartingWith(p.surface, QStringLiteral("Versión 4.00 - ")).size() == 6);
    QVERIFY(p.surface.findText(QStringLiteral("BANCO : ") + QString(36, u'_') + u' '));
    QVERIFY(p.surface.findText(QStringLiteral("CASA CENTRAL / SUCURSAL : ") + QString(18, u'_')));
    QVERIFY(!p.surface.findText(QStringLiteral("PERÍODO: ")));
    QVERIFY(!p.surface.findText(QStringLiteral("TOTAL EMPLEADOS:  ")));
    int dashes = 0;
    for (const Item& i : p.surface.items)
        dashes += i.kind == Item::Line && i.y == 134 && i.y2 == 134 && i.x2 - i.x == 1 && i.document == 0;
    QCOMPARE(dashes, 105);
    // With the act number given, its field carries it.
    Printed q;
    a.nroActa = QStringLiteral("123");
    printActsSlip(q.page, q.barcode, a);
    QVERIFY(q.surface.findText(QStringLiteral("409320000000028000052500999999000000005000000000250000012337")));
}

// The digits must not depend on the locale, so the same checks run under a comma locale and a
// point locale.
void TestSlips::barcodeData_data()
{
    QTest::addColumn<QString>("locale");
    for (const char* l : {"es_AR", "en_US"})
        QTest::newRow(l) << QString::fromLatin1(l);
}

void TestSlips::barcodeData()
{
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    // Parses point-separated text and formats it in the current default locale, so periodData and
    // actsData get amounts written as the window would show them under that locale.
    auto amount = [](const char* point) { return Money::fromText(QString::fromLatin1(point), u'.', QChar())->format(); };
    const QString period = PaymentBarcode::periodData({QStringLiteral("20-00000002-8"), amount("1810.60"), QStringLiteral("05"),
                                                    QStringLiteral("2007"), QStringLiteral("12"), amount("1200"),
                                                    amount("480"), amount("96.10")});
    QCOMPARE(period, QStringLiteral("409320000000028000181060052007000120012000000004800000961084"));
    QString empty;
    const QString acts = PaymentBarcode::actsData({QStringLiteral("20-00000002-8"), amount("525"), amount("500"), amount("25"), &empty});
    QCOMPARE(empty, QStringLiteral("0"));
    QCOMPARE(acts.left(59), QStringLiteral("40932000000002800005250099999900000000500000000025000000003"));
    QString act = QStringLiteral("123");
    QCOMPARE(PaymentBarcode::actsData({QStringLiteral("20-00000002-8"), amount("525"), amount("500"), amount("25"), &act}),
             QStringLiteral("409320000000028000052500999999000000005000000000250000012337"));
    // hundredths drops the separator and keeps two decimals: "96,10" gives "9610" and "480" gives
    // "48000".
    QCOMPARE(PaymentBarcode::hundredths(amount("96.10")), QStringLiteral("9610"));
    QCOMPARE(PaymentBarcode::hundredths(amount("150.50")), QStringLiteral("15050"));
    QCOMPARE(PaymentBarcode::hundredths(amount("480")), QStringLiteral("48000"));
    // field pads with leading zeros up to the width and never truncates, so "12345" at width 3
    // stays whole.
    QCOMPARE(PaymentBarcode::field(QStringLiteral("12345"), 3), QStringLiteral("12345"));
    QCOMPARE(PaymentBarcode::field(QStringLiteral("7"), 4), QStringLiteral("0007"));
    QCOMPARE(PaymentBarcode::cuitDigits(QStringLiteral("30-12345678-1")), QStringLiteral("30123456781"));
    // The weights are 3 then 1 from the first digit, and the check digit brings the sum up to a
    // multiple of ten: "1" weighs 3, which gives 7, and "55" sums to 20, which gives 0.
    QCOMPARE(PaymentBarcode::checkDigit(QStringLiteral("0000000000")), 0);     // sum 0
    QCOMPARE(PaymentBarcode::checkDigit(QStringLiteral("55")), 0);             // 5*3 + 5*1 = 20
    QCOMPARE(PaymentBarcode::checkDigit(QStringLiteral("1")), 7);              // 3 -> 7
}

void TestSlips::barcodeDataFailures()
{
    // A letter in the act number makes actsData throw PrintError number 13.
    QString act = QStringLiteral("12-A");
    try {
        PaymentBarcode::actsData({QStringLiteral("20-00000002-8"), QStringLiteral("525,00"), QStringLiteral("500,00"),
                               QStringLiteral("25,00"), &act});
        QFAIL("a letter in the act number passed");
    } catch (const PrintError& e) {
        QCOMPARE(e.number(), 13);
    }
    // The slip stops before any barcode or digits reach the page.
    Printed p;
    ActsSlipData a;
    a.company = periodFixture(false, false).company;
    // A negative act number also throws. It happens after "ORIGINAL" reached the page but before
    // any bars or digits did.
    a.nroActa = QStringLiteral("-5");
    a.aPagarActa = QStringLiteral("500,00");
    a.pagadoRecargo = QStringLiteral("0,00");
    QVERIFY_THROWS_EXCEPTION(PrintError, printActsSlip(p.page, p.barcode, a));
    QCOMPARE(countKind(p.surface, Item::Dots), 0);
    QVERIFY(textsStartingWith(p.surface, QStringLiteral("4093")).isEmpty());
    QVERIFY(p.surface.findText(QStringLiteral("ORIGINAL")));
}

void TestSlips::barcodeNumericFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Reference strings worked out by hand from the field table; the acts
    // slip's act number is 123 unless the row changes it.
    const QString period = QStringLiteral("409320000000028000181060052007000120012000000004800000961084");
    const QString acts = QStringLiteral("409320000000028000052500999999000000005000000000250000012337");
    QTest::newRow("employees, leading zeros") << "empleados" << "000012" << period;
    QTest::newRow("employees, blanks") << "empleados" << " 12  " << period;
    QTest::newRow("employees, more zeros than the field") << "empleados" << " 00000000000012" << period;
    QTest::newRow("employees, wider than the field")
        << "empleados" << "123456" << "4093200000000280001810600520071234560012000000004800000961082";
    QTest::newRow("employees, zeros before a wide value")
        << "empleados" << "000123456" << "4093200000000280001810600520071234560012000000004800000961082";
    QTest::newRow("month, one digit") << "mes" << "5" << period;
    QTest::newRow("month, zeros and blank") << "mes" << "0005 " << period;
    QTest::newRow("year, zero and blank") << "anio" << " 02007" << period;
    QTest::newRow("deposit, zeros and blanks") << "montoTotal" << " 001810,60 " << period;
    QTest::newRow("first amount, zeros") << "aPagar05" << "0001200,00" << period;
    QTest::newRow("second amount, blanks") << "aPagar2" << "  480,00 " << period;
    QTest::newRow("union dues, zeros") << "cuotaSindical" << "0000096,10" << period;
    QTest::newRow("act number, leading zeros") << "nroActa" << "0000123" << acts;
    QTest::newRow("act number, blanks") << "nroActa" << " 12" << "409320000000028000052500999999000000005000000000250000001232";
    QTest::newRow("act number, zeros only") << "nroActa" << "0000000" << "409320000000028000052500999999000000005000000000250000000037";
    QTest::newRow("act number, wider than the field")
        << "nroActa" << "001234567" << "4093200000000280000525009999990000000050000000002500123456739";
    QTest::newRow("instalment, zeros") << "aPagarActa" << "000500,00" << acts;
    QTest::newRow("surcharge, blanks") << "pagadoRecargo" << " 25,00 " << acts;
}

void TestSlips::barcodeNumericFields()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    PaymentBarcode::PeriodFields p{QStringLiteral("20-00000002-8"), QStringLiteral("1810,60"), QStringLiteral("05"),
                                   QStringLiteral("2007"), QStringLiteral("12"), QStringLiteral("1200,00"),
                                   QStringLiteral("480,00"), QStringLiteral("96,10")};
    QString act = QStringLiteral("123");
    PaymentBarcode::ActsFields a{QStringLiteral("20-00000002-8"), QStringLiteral("525,00"), QStringLiteral("500,00"),
                                 QStringLiteral("25,00"), &act};
    // Selects which string of the two field sets takes the row's text. The act number is a
    // separate QString that ActsFields holds by pointer.
    QString* slot = field == QStringLiteral("empleados")       ? &p.empleados
                    : field == QStringLiteral("mes")           ? &p.mes
                    : field == QStringLiteral("anio")          ? &p.anio
                    : field == QStringLiteral("montoTotal")    ? &p.montoTotal
                    : field == QStringLiteral("aPagar05")      ? &p.aPagar05
                    : field == QStringLiteral("aPagar2")       ? &p.aPagar2
                    : field == QStringLiteral("cuotaSindical") ? &p.cuotaSindical
                    : field == QStringLiteral("nroActa")       ? &act
                    : field == QStringLiteral("aPagarActa")    ? &a.aPagarActa
                                                               : &a.pagadoRecargo;
    *slot = text;
    const bool actsSlip = slot == &act || slot == &a.aPagarActa || slot == &a.pagadoRecargo;
    QCOMPARE(actsSlip ? PaymentBarcode::actsData(a) : PaymentBarcode::periodData(p), expected);
    // The builder must not rewrite text the caller typed; only the empty act number is written
    // back, as actsData showed.
    QCOMPARE(*slot, text); // the window's text is left as it was

    // The slip prints the same digits, and the act number as typed.
    if (field == QStringLiteral("nroActa")) {
        Printed printed;
        ActsSlipData d;
        d.company = periodFixture(false, false).company;
        d.nroActa = text;
        d.nroCuota = QStringLiteral("4");
        d.aPagarActa = QStringLiteral("500,00");
        d.pagadoRecargo = QStringLiteral("25,00");
        d.coef = QStringLiteral("0,05");
        printActsSlip(printed.page, printed.barcode, d);
        // Match 1 is the duplicate copy's digits, the same string the builder returned.
        QVERIFY(printed.surface.findText(expected, 1));
        QVERIFY(printed.surface.findText(QStringLiteral(" Acta Nº ") + text));
    }
}

void TestSlips::slipTextsDoNotOverlap_data()
{
    QTest::addColumn<bool>("acts");
    QTest::addColumn<bool>("branches");
    QTest::addColumn<bool>("surcharge");
    QTest::newRow("period, branches and surcharge") << false << true << true;
    QTest::newRow("period, neither") << false << false << false;
    QTest::newRow("acts, surcharge") << true << false << true;
    QTest::newRow("acts, no surcharge") << true << false << false;
}

// Builds a rectangle for each text from its x and y, its measured width and the line height of its
// own font, then compares every pair. Large act figures such as 123456 and 123456,78 push the
// widths to their limits.
void TestSlips::slipTextsDoNotOverlap()
{
    QFETCH(bool, acts);
    QFETCH(bool, branches);
    QFETCH(bool, surcharge);
    Printed p;
    if (acts) {
        ActsSlipData a;
        a.company = periodFixture(false, false).company;
        a.nroActa = QStringLiteral("123456");
        a.nroCuota = QStringLiteral("12");
        a.aPagarActa = QStringLiteral("123456,78");
        a.pagadoRecargo = surcharge ? QStringLiteral("6172,84") : QStringLiteral("0,00");
        a.coef = QStringLiteral("0,05");
        printActsSlip(p.page, p.barcode, a);
    } else {
        printPeriodSlip(p.page, p.barcode, periodFixture(branches, surcharge));
    }
    struct Box {
        QString text;
        QRectF rect;
    };
    QList<Box> boxes;
    for (const Item& t : p.surface.texts()) {
        QFont font(t.family);
        font.setPointSizeF(t.size);
        font.setBold(t.bold);
        boxes << Box{t.text, QRectF(t.x, t.y, p.surface.textWidth(t.text, font), p.surface.lineHeight(font))};
    }
    // The federation's name ends before the collection points' box.
    for (const QString& line : {QStringLiteral("TRABAJADORES ASOCIADOS"), QStringLiteral("LIBRES DE LAS VENTAS Y"),
                                QStringLiteral("ENTIDADES NACIONALES")}) {
        int seen = 0;
        for (const Box& b : boxes)
            if (b.text == line) {
                ++seen;
                QVERIFY2(b.rect.left() == 25 && b.rect.right() <= 79, qPrintable(line));
            }
        QCOMPARE(seen, 2);
    }
    // Pairs the layout places together on purpose, named by their texts in
    // the order printed. "TALVEN" (20 pt at y 5) has a line box reaching
    // y 13, below its capitals (baseline about 11.4), and the name starts at
    // y 12: the boxes meet, the letters do not.
    const QSet<std::pair<QString, QString>> intended{{QStringLiteral("TALVEN"), QStringLiteral("TRABAJADORES ASOCIADOS")}};
    QStringList overlaps;
    for (qsizetype i = 0; i < boxes.size(); ++i)
        for (qsizetype j = i + 1; j < boxes.size(); ++j) {
            // The 1e-6 threshold keeps rectangles that only share an edge from counting as
            // overlaps. The intended pair is looked up in printing order, so the earlier text
            // comes first.
            const QRectF common = boxes[i].rect.intersected(boxes[j].rect);
            if (common.width() > 1e-6 && common.height() > 1e-6 && !intended.contains({boxes[i].text, boxes[j].text}))
                overlaps << QStringLiteral("\"%1\" %2,%3 / \"%4\" %5,%6")
                                .arg(boxes[i].text).arg(boxes[i].rect.x()).arg(boxes[i].rect.y())
                                .arg(boxes[j].text).arg(boxes[j].rect.x()).arg(boxes[j].rect.y());
        }
    QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(QStringLiteral("\n"))));
}

void TestSlips::barcodeDrawing_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("narrow");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y1");
    QTest::addColumn<int>("y2");
    // Narrow width and bar height scale with the surface's dpi: 4 and 120 at 300 dpi, doubled at
    // 600. x and the two y values are dot positions of the first bar and the last one.
    QTest::newRow("300 dpi") << 300 << 4 << 120 << 820 << 1280 << 2820;
    QTest::newRow("600 dpi") << 600 << 8 << 240 << 1640 << 2560 << 5640;
    QTest::newRow("200 dpi") << 200 << 1 << 80 << 547 << 853 << 1880;
}

void TestSlips::barcodeDrawing()
{
    QFETCH(int, dpi);
    QFETCH(int, narrow);
    QFETCH(int, height);
    QFETCH(int, x);
    QFETCH(int, y1);
    QFETCH(int, y2);
    RecordingSurface surface(dpi);
    BarcodeOptions window;
    window.presetAtStartup();
    window.txtData = QStringLiteral("409320000000028000181060052007000120012000000004800000961084");
    window.select(BarcodeOptions::Symbology, 20);
    window.select(BarcodeOptions::Checksum, 0);
    BarcodeDrawing::sendToPrinter(window, surface);
    QCOMPARE(window.record.NarrowWidth, narrow);
    QCOMPARE(window.record.BarHeight, height);
    QList<Item> bars;
    for (const Item& i : surface.items)
        if (i.kind == Item::Dots)
            bars << i;
    QVERIFY(bars.size() > 20);
    QCOMPARE(int(bars.first().x), x);
    QCOMPARE(int(bars.first().y), y1);
    QCOMPARE(int(bars.last().y), y2);
    // Code 128: start bar of two modules; C subset; every bar a whole number of modules.
    QCOMPARE(int(bars.first().x2), 2 * narrow);
    for (const Item& bar : bars) {
        QCOMPARE(int(bar.y2), height);
        QCOMPARE(int(bar.x2) % narrow, 0);
    }
    // 60 digits in subset C: start, 30 pairs, check, stop = 33 symbols of 11 modules + 2.
    const auto symbol = BarcodeDrawing::encode(window.record, window.txtData.toLatin1());
    QVERIFY(symbol);
    // Worked count: the 33 symbols are the start, 30 digit pairs, the check and the stop.
    // Thirty-two symbols of 11 modules plus a 13-module stop give 365.
    QCOMPARE(symbol->width, 32 * 11 + 13);
}

void TestSlips::barcodeFailureLeavesPageComplete()
{
    // Data that subset C cannot carry: no barcode, the page otherwise whole.
    BarcodeOptions window;
    window.txtData = QStringLiteral("12345");
    window.select(BarcodeOptions::Symbology, 20);
    RecordingSurface surface;
    BarcodeDrawing::sendToPrinter(window, surface);
    QCOMPARE(countKind(surface, Item::Dots), 0);
    // Five digits leave one digit without a pair in subset C. GetBarCodeSize below 1 marks data
    // that cannot be encoded, so no bars are drawn.
    QVERIFY(BarcodeDrawing::GetBarCodeSize(window.record, "12345") < 1);
    // The "@file" path: a file of 2 to 2048 bytes stands for the text.
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write("0123456789");
    file.flush();
    // A text starting with "@" names a file whose bytes become the data. When the file does not
    // exist, the text is used as given, "@" included.
    QCOMPARE(BarcodeDrawing::preparedData(u'@' + file.fileName()), QByteArray("0123456789"));
    QCOMPARE(BarcodeDrawing::preparedData(QStringLiteral("@/no/existe")), QByteArray("@/no/existe"));
    // Another symbology of the tester list is drawn too.
    window.txtData = QStringLiteral("TALVEN-1");
    window.selectText(BarcodeOptions::Symbology, QStringLiteral("Code 3 of 9"));
    BarcodeDrawing::sendToPrinter(window, surface);
    // The same surface still holds no bars from the failed attempt, so every dot counted here
    // comes from Code 3 of 9.
    QVERIFY(countKind(surface, Item::Dots) > 10);
}

// Forty lines fit on a page: 41 lines need 2 pages and 81 need 3, and no lines print no page.
void TestSlips::branchReport_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("pages");
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("40") << 40 << 1;
    QTest::newRow("41") << 41 << 2;
    QTest::newRow("81") << 81 << 3;
}

void TestSlips::branchReport()
{
    QFETCH(int, lines);
    QFETCH(int, pages);
    BranchReportData d;
    d.company = periodFixture(true, false).company;
    d.mes = QStringLiteral("05");
    d.anio = QStringLiteral("2007");
    d.rectificacion = QStringLiteral("Rectificativa Nº 1*");
    d.porcentaje2 = 2;
    for (int i = 1; i <= lines; ++i)
        d.rows << BranchReportRow{QString::number(i), QStringLiteral("CALLE %1 - Salta").arg(i), QString::number(i % 5 + 1),
                                  QStringLiteral("1000,%1").arg(i % 100, 2, 10, QChar(u'0')), QStringLiteral("10,00"),
                                  QStringLiteral("20,01")};
    d.totalEmpleados = QStringLiteral("123");
    d.totalRemuneracion = QStringLiteral("1234567,80");
    RecordingSurface surface;
    PageWriter page(surface);
    QCOMPARE(RecPages(lines), pages);
    ImprimirSucVieja(page, d);
    QCOMPARE(surface.documents, pages);
    qint64 employees = 0;
    Money payroll;
    // Each page shows running totals up to its last line, captioned SubTotales except on the final
    // page, which says Totales. For example, with 40 lines the employees total is 8 rounds of 1 to
    // 5, which is 120. The 2 % total follows from each row's 20,01 times the number of lines so
    // far.
    for (int p = 0; p < pages; ++p) {
        const int first = p * 40;
        const int last = std::min(lines, first + 40);
        for (int i = first; i < last; ++i) {
            employees += (i + 1) % 5 + 1;
            payroll += *Money::fromText(d.rows[i].remuneracion);
        }
        const bool final = p == pages - 1;
        const Item* caption = surface.findText(final ? QStringLiteral("Totales") : QStringLiteral("SubTotales"), final ? 0 : p);
        QVERIFY(caption);
        QCOMPARE(caption->document, p);
        QVERIFY(surface.findText(QStringLiteral("Página Nº %1 de %2").arg(p + 1).arg(pages)));
        QVERIFY(surface.findText(QString::number(employees)));
        QVERIFY2(surface.findText(QStringLiteral("$") + payroll.format()), qPrintable(payroll.format()));
        QVERIFY(surface.findText(QStringLiteral("$") + (Money::fromInteger(20) * double(last) + Money::fromUnits(100) * double(last)).format()));
    }
    if (pages > 0) {
        // The total payroll is printed with thousands separators, to the right of x 50.
        QCOMPARE(surface.findText(QStringLiteral("1.234.567,80"))->x > 50, true);
        QVERIFY(surface.findText(QStringLiteral("Rectificativa Nº 1")));
        QVERIFY(surface.findText(QStringLiteral(" IMPORTE 2%")));
        QVERIFY(surface.findText(QStringLiteral("Total de sucursales: ")));
        QVERIFY(surface.findText(QString::number(lines)));
        const Item* line = surface.findText(QStringLiteral("1 - CALLE 1 - Salta"));
        QVERIFY(line);
        QCOMPARE(line->x, 5.0);
        QCOMPARE(line->family, QStringLiteral("Times New Roman"));
        QCOMPARE(line->size, 7.0);
    }
}

// Fifty-three categories fit on a page: 54 rows split 53 and 1, and 80 rows split 53 and 27.
void TestSlips::categoryListPages_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("perPage");
    QTest::newRow("53") << 53 << QList<int>{53};
    QTest::newRow("54") << 54 << QList<int>{53, 1};
    QTest::newRow("80") << 80 << QList<int>{53, 27};
    QTest::newRow("106") << 106 << QList<int>{53, 53};
}

void TestSlips::categoryListPages()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, perPage);
    QList<CategoryRow> list;
    for (int i = 0; i < rows; ++i)
        list << CategoryRow{QStringLiteral("%1").arg(100000 + i), QStringLiteral("Rubro %1").arg(i)};
    RecordingSurface surface;
    PageWriter page(surface);
    printCategories(page, list);
    QCOMPARE(surface.documents, int(perPage.size()));
    for (int p = 0; p < perPage.size(); ++p) {
        int count = 0;
        for (const Item& i : surface.items)
            count += i.kind == Item::Text && i.document == p && i.text.contains(QStringLiteral(" - Rubro "));
        QCOMPARE(count, perPage[p]);
        QVERIFY(surface.findText(QStringLiteral("Página Nº %1 de %2").arg(p + 1).arg(perPage.size())));
    }
    const Item* title = surface.findText(QStringLiteral("Listado de Códigos de Rubros"));
    QCOMPARE(QPointF(title->x, title->y), QPointF(71, 63));
    QCOMPARE(surface.findText(QStringLiteral("100000 - Rubro 0"))->x, 20.0);
    QVERIFY(surface.findText(QStringLiteral("Versión 4.00")));
}

void TestSlips::reportHeadingFont_data()
{
    QTest::addColumn<bool>("categories");
    QTest::newRow("branch report") << false;
    QTest::newRow("category list") << true;
}

// Both reports print their heading in ReportHeadingFont bold. QFontInfo must resolve to that same
// family and to bold, so the face has to be installed where the tests run. No text anywhere may
// use Arial Black.
void TestSlips::reportHeadingFont()
{
    QFETCH(bool, categories);
    RecordingSurface surface;
    PageWriter page(surface);
    if (categories) {
        printCategories(page, {CategoryRow{QStringLiteral("100000"), QStringLiteral("Rubro")}});
    } else {
        BranchReportData d;
        d.company = periodFixture(true, false).company;
        d.rows << BranchReportRow{QStringLiteral("1"), QStringLiteral("Salta"), QStringLiteral("2"),
                                  QStringLiteral("1000,00"), QStringLiteral("10,00"), QStringLiteral("20,00")};
        d.totalEmpleados = QStringLiteral("2");
        d.totalRemuneracion = QStringLiteral("1000,00");
        ImprimirSucVieja(page, d);
    }
    const QString family = QString::fromLatin1(ReportHeadingFont);
    const QStringList heading = {QStringLiteral("TALVEN"), QStringLiteral("Federación de Trabajadores Asociados"),
                                 QStringLiteral("Libres de las Ventas y"), QStringLiteral("Entidades Nacionales")};
    for (const QString& text : heading) {
        const Item* item = surface.findText(text);
        QVERIFY2(item, qPrintable(text));
        QCOMPARE(item->family, family);
        QVERIFY(item->bold);
        // The face is there: no fallback takes its place.
        QFont font(item->family);
        font.setPointSizeF(item->size);
        font.setBold(true);
        const QFontInfo resolved(font);
        QCOMPARE(resolved.family(), family);
        QVERIFY(resolved.bold());
    }
    for (const Item& t : surface.texts())
        QVERIFY2(!t.family.contains(QStringLiteral("Arial Black")), qPrintable(t.text));
}

void TestSlips::printErrorMessages()
{
    RecordingDialogs dialogs;
    // The flag changes only whether a blank comes before the first line break. The number and the
    // description follow on their own lines.
    showPrintError(true, 13, QStringLiteral("No coinciden los tipos."));
    showPrintError(false, 482, QStringLiteral("Error de impresora."));
    QCOMPARE(dialogs.calls[0].icon, MessageIcon::Error);
    QCOMPARE(dialogs.calls[0].title, QStringLiteral("ERROR DE IMPRESION"));
    QCOMPARE(dialogs.calls[0].text, QStringLiteral("Se ha producido un error en la impresión. \r\nNº: 13\r\nDescripción: No coinciden los tipos."));
    QCOMPARE(dialogs.calls[1].text, QStringLiteral("Se ha producido un error en la impresión.\r\nNº: 482\r\nDescripción: Error de impresora."));
}

void TestSlips::printCommandReportsFailure()
{
    // A failure half-way: the page printed so far is ended and the message
    // shown; the command is told nothing was printed.
    RecordingDialogs dialogs;
    RecordingSurface surface;
    PageWriter page(surface);
    ActsSlipData a;
    a.company = periodFixture(false, false).company;
    a.nroActa = QStringLiteral("12-A");
    a.aPagarActa = QStringLiteral("500,00");
    a.pagadoRecargo = QStringLiteral("0,00");
    BarcodeOptions barcode;
    // The letter in the act number throws error 13 inside the lambda. printOrReport catches it,
    // ends the page already started (one document holding "ORIGINAL"), shows one dialog and
    // returns false.
    QVERIFY(!printOrReport(page, false, [&] { printActsSlip(page, barcode, a); }));
    QCOMPARE(surface.documents, 1);
    QVERIFY(surface.findText(QStringLiteral("ORIGINAL")));
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].title, QStringLiteral("ERROR DE IMPRESION"));
    QVERIFY(dialogs.calls[0].text.startsWith(QStringLiteral("Se ha producido un error en la impresión.\r\nNº: 13\r\n")));

    // A printed page: true and no message.
    a.nroActa = QStringLiteral("12");
    // With a valid act number a second document is added, no new dialog appears, and printOrReport
    // returns true.
    QVERIFY(printOrReport(page, false, [&] { printActsSlip(page, barcode, a); }));
    QCOMPARE(surface.documents, 2);
    QCOMPARE(dialogs.calls.size(), 1);
}

TALVEN_TEST_MAIN(TestSlips)
#include "tst_slips.moc"
