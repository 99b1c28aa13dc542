/*
 * Drives the acts payment window and its figure routines through Qt Test, once for each locale
 * given by initTestCase_data. Each test runs against a fresh application folder and database that
 * init prepares and cleanup closes. Window tests type and Tab through fields with ActsWindow and
 * press buttons by their access keys, while RecordingDialogs collects every message box so that
 * icon, title and text can be compared. Stored rows are read back through Payments and raw
 * queries. Printed slips are checked by comparing barcode digits rebuilt by expectedDigits with
 * those on a recorded surface or in PDFs from the test print queue.
 */
#include "PrintedPages.h"
#include "TestSupport.h"

#include "RecordingDialogs.h"
#include "acts/ActsFigures.h"
#include "acts/frmNuevaLiquidExtra.h"
#include "app/frmPadre.h"
#include "data/DataRoutines.h"
#include "data/Database.h"
#include "data/Payments.h"
#include "print/BarcodeOptions.h"
#include "print/PageSurface.h"
#include "print/PageWriter.h"
#include "print/PaymentSlip.h"
#include "ui/AppState.h"
#include "ui/ChildWindows.h"
#include "ui/Printers.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <stdexcept>

namespace {

// Written without dashes, it is the eleven-digit field that expectedDigits puts after the first
// four digits.
const QString CompanyCuit = QStringLiteral("20-00000002-8");
const QString CompanyName = QStringLiteral("LA ESQUINA DEL NORTE SRL");
// lblTotal shows this text followed by the formatted total, with no space after the dollar sign.
const QString TotalBar = QStringLiteral("Recuerde Imprimir la Liquidación en Hoja A4            MONTO TOTAL A DEPOSITAR:     $");
// Both a save that the database refuses and one whose fields are not numbers end with this
// message.
const QString SaveFailed = QStringLiteral("No se pudo grabar la liquidación. Verifique los datos.");

// A figure written with a point, in the system's format.
QString loc(QString text)
{
    // Expected texts are written with a point and no thousands separator; in es_AR "1050.00"
    // becomes "1050,00", while in en_US the text is unchanged.
    return text.replace(u'.', QLocale().decimalPoint());
}

using TestSupport::money;

// Every column of a row, as text: to tell a row left alone.
QString rowText(int id)
{
    // Field names and values are joined with '|', so a save that changes any column, or removes
    // the row (empty text), shows up as a different string.
    QSqlQuery q = Database::query(QStringLiteral("select * from liquidaciones where id = ?"), {id});
    if (!q.next())
        return {};
    QStringList values;
    for (int i = 0; i < q.record().count(); ++i)
        values << q.record().fieldName(i) + u'=' + q.value(i).toString();
    return values.join(u'|');
}

// Inserts an acts payment for the company without the window, as the earlier payment that the
// generate, consult and print tests open; the returned value is used as the row's id.
int insertActs(int company, const QString& acta, const QString& cuota, const char* amount, double coef, double surcharge)
{
    PaymentRow r;
    r.idmatriz = company;
    r.extraord = true;
    r.acta_nro = acta;
    r.acta_cuota = cuota;
    r.importeacta = money(amount);
    r.otros_importeapagar = Money();
    r.coef = coef;
    r.pagadocoef = surcharge;
    return Payments::insert(r);
}

// The acts window, shown and active, driven by key presses.
struct ActsWindow {
    frmNuevaLiquidExtra w;

    // Copies the opening's modes and ids onto the window before load(); with the default opening
    // the window starts empty, as instalmentNeedsTheActa checks.
    explicit ActsWindow(const frmNuevaLiquidExtra::Opening& o = {false, true, false, 0, 0})
    {
        w.ModoConsulta = o.ModoConsulta;
        w.ModoAltaNueva = o.ModoAltaNueva;
        w.ModoAltaVieja = o.ModoAltaVieja;
        w.IdLiquid = o.IdLiquid;
        w.IdOldLiquid = o.IdOldLiquid;
        w.load();
        w.show();
        w.activateWindow();
    }
    // Waits until the window is active; every window test stops at once when it is not.
    bool active() { return QTest::qWaitForWindowActive(&w); }

    // Enters the field as Tab does (its text selected) and types over it.
    void type(QLineEdit* field, const QString& keys)
    {
        // A Tab focus reason is what makes QLineEdit select its text. processEvents delivers the
        // focus change before the keys, and Ctrl+A selects all in any case, so typed keys replace
        // the old text and empty keys leave it selected for a following Backspace.
        field->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, keys);
    }
    void typeAndLeave(QLineEdit* field, const QString& keys)
    {
        type(field, keys);
        // Leaving the field is what makes the window format and apply it: "250" typed reads
        // "250.00" afterwards.
        QTest::keyClick(field, Qt::Key_Tab);
    }
    void enter(const QString& acta, const QString& cuota, const QString& amount, const QString& coef = QString())
    {
        // The order matters: the amount field stays read-only until both the acta and the
        // instalment hold text.
        typeAndLeave(w.txtNroActa, acta);
        typeAndLeave(w.txtNroCuota, cuota);
        typeAndLeave(w.txtApagarActa, amount);
        if (!coef.isEmpty())
            typeAndLeave(w.txtCoef, coef);
    }
    // The access key of a button, pressed where the focus is; the button
    // answers with a short animated click.
    void press(QPushButton* button)
    {
        const QString caption = button->text();
        // The letter after '&', upper-cased, picks the key by its offset from Qt::Key_A, whose
        // letter codes run in order; a caption without '&' gives its first character.
        const QChar letter = caption.at(caption.indexOf(u'&') + 1).toUpper();
        // The key goes to the focused widget, so the field being typed in keeps the focus and is
        // not left before the button acts.
        QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
        QTest::keyClick(at, Qt::Key(Qt::Key_A + (letter.unicode() - u'A')), Qt::AltModifier);
        // Waits for the animated click to release the button, so its handler and any message box
        // have run before the test checks.
        QTRY_VERIFY(!button->isDown());
    }
};

// The barcode's check digit: weights 3 and 1 from the right, GS1 modulo 10.
int checkDigit(const QString& digits)
{
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i)
        sum += (digits.at(digits.size() - 1 - i).unicode() - u'0') * (i % 2 == 0 ? 3 : 1);
    return (10 - sum % 10) % 10;
}

QString padded(qint64 value, int width)
{
    // rightJustified does not cut a wider number, so an overlong value widens the digits instead
    // of losing some.
    return QString::number(value).rightJustified(width, u'0');
}

qint64 cents(Money m)
{
    // Rounds half away from zero to cents first: 0.505 gives 0.51, then 51.
    return m.roundedTo(2).units() / 100;
}

// The acts slip's sixty digits for a stored payment, worked out here from
// the row: a surcharge below zero counts in the instalment field.
QString expectedDigits(const PaymentRow& r)
{
    // A missing acta amount counts as 0, and so does a missing surcharge.
    const Money acta = r.importeacta.value_or(Money());
    const Money recargo = Money::fromDoubleOrZero(r.pagadocoef.value_or(0));
    const bool discount = recargo < Money();
    // The widths 4 + 11 + 9 + 11 + 8 + 9 + 6 + 1, plus the check digit, make sixty. With a
    // surcharge, the 8-digit acta and 9-digit surcharge fields add up to the 9-digit total. With a
    // discount, the 8-digit field repeats the total and the surcharge field is zero: 1000 at −200
    // gives 000080000, 00080000 and 000000000. An acta number with letters reads as 0.
    const QString body = QStringLiteral("4093") + QStringLiteral("20000000028") + padded(cents(acta + recargo), 9) +
                         QStringLiteral("99999900000") + padded(cents(discount ? acta + recargo : acta), 8) +
                         padded(discount ? 0 : cents(recargo), 9) + padded(r.acta_nro.toLongLong(), 6) + u'3';
    return body + QString::number(checkDigit(body));
}



// The codes a reader finds in each copy of the page (cut at 134 mm).
QStringList barcodesOf(const QString& pdf)
{
    // A printer set up as the application's current one, on A4, tells where the printable area
    // starts; slipCopies gets that top in millimetres.
    QPrinter probe(QPrinter::PrinterResolution);
    Printers::applyTo(probe);
    probe.setPageSize(QPageSize(QPageSize::A4));
    return PrintedPages::slipCopies(pdf, probe.pageLayout().paintRect(QPageLayout::Millimeter).top());
}

// A unique instalment text names each printed document.
QString uniqueCuota()
{
    // The process id keeps separate runs apart and the counter keeps tests within one run apart,
    // so waitForPdf finds the document this test printed and not an older one.
    static int n = 0;
    return QStringLiteral("c%1x%2").arg(QCoreApplication::applicationPid()).arg(++n);
}

} // namespace

// Qt Test runs init before and cleanup after each slot, and each _data slot feeds the rows its
// test fetches.
class TestActs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void arithmetic_data();
    void arithmetic();
    void rowBuilding();
    void instalmentNeedsTheActa();
    void surchargeAndTotal_data();
    void surchargeAndTotal();
    void outOfRange_data();
    void outOfRange();
    void numerador_data();
    void numerador();
    void laterSavesOverwrite();
    void generatedFromEarlier();
    void consult();
    void refusedBeforeAnyStatement_data();
    void refusedBeforeAnyStatement();
    void quotesIntact();
    void oneWindowForTheMainWindow();
    void companyFixedAtOpening();
    void discountSlipBarcode();
    void printMessages_data();
    void printMessages();
    void printErrors_data();
    void printErrors();
    void printedThroughTheQueue_data();
    void printedThroughTheQueue();

private:
    // A fresh application folder for each test; cleanup closes the database before dropping it.
    std::unique_ptr<TestSupport::AppFolderFixture> folder_;
    // Set in init, where it is also made the current company.
    int company_ = 0;
};

void TestActs::initTestCase_data()
{
    // Every test runs once per locale: es_AR shows ',' as the decimal separator, en_US shows '.'.
    QTest::addColumn<QString>("locale");
    QTest::newRow("es_AR") << "es_AR";
    QTest::newRow("en_US") << "en_US";
}

void TestActs::init()
{
    QFETCH_GLOBAL(QString, locale);
    // setDefault changes what QLocale() returns, which loc and SeparadorDecimal read.
    QLocale::setDefault(QLocale(locale));
    folder_ = std::make_unique<TestSupport::AppFolderFixture>();
    Database::open();
    Global::ActualizarEstructura();
    company_ = TestSupport::addCompany(CompanyCuit, CompanyName);
    // The window takes the company that is current when it opens; companyFixedAtOpening changes
    // these afterwards.
    Global::EmpresaActual = company_;
    Global::NombreEmpresaActual = CompanyName;
}

void TestActs::cleanup()
{
    // Undoes a printer chosen by a test, such as the missing one in printErrors, before the next
    // test.
    Printers::resetToDefault();
    Database::close();
    folder_.reset();
}

// The figures of the window, without it.
void TestActs::arithmetic_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("coefficient");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("onAmount");   // surcharge a new amount gives
    QTest::addColumn<QString>("proposed");   // surcharge a new coefficient gives
    QTest::addColumn<QString>("kept");       // what stays of the typed surcharge
    // Typed 10 and 10.5 are kept, while typed 20 gives way to the proposed 50; the row names mark
    // 10.5 as the limit.
    QTest::newRow("1000 at 1.05, 10 typed") << "1000" << "1.05" << "10" << "1050.00" << "50.00" << "10.00";
    QTest::newRow("1000 at 1.05, 20 typed") << "1000" << "1.05" << "20" << "1050.00" << "50.00" << "50.00";
    QTest::newRow("exactly the limit") << "1000" << "1.05" << "10.5" << "1050.00" << "50.00" << "10.50";
    // A zero coefficient gives a zero surcharge, not −1000.
    QTest::newRow("coefficient 0") << "1000" << "0" << "0" << "0.00" << "0.00" << "0.00";
    QTest::newRow("below 1: a discount") << "1000" << "0.8" << "500" << "800.00" << "-200.00" << "-200.00";
    // 333.33 × 1.0333 = 344.429889, shown as 344.43; the proposed surcharge is 344.43 − 333.33 =
    // 11.10.
    QTest::newRow("333.33 at 1.0333") << "333.33" << "1.0333" << "0" << "344.43" << "11.10" << "0.00";
    // 0.50495 is 0.5050 at four decimals, then 0.51 (0.50 when rounded at once).
    QTest::newRow("product at four decimals first") << "0.5" << "1.0099" << "0" << "0.51" << "0.01" << "0.00";
    QTest::newRow("half a cent rounds up") << "0.5" << "1.01" << "1" << "0.51" << "0.01" << "0.01";
}

void TestActs::arithmetic()
{
    QFETCH(QString, amount);
    QFETCH(QString, coefficient);
    QFETCH(QString, typed);
    QFETCH(QString, onAmount);
    QFETCH(QString, proposed);
    QFETCH(QString, kept);
    // Dereferenced without a check, since every row's text parses.
    const Money a = *ActsFigures::number(loc(amount));
    const Money c = *ActsFigures::number(loc(coefficient));
    QCOMPARE(ActsFigures::surchargeForAmount(a, c).format(), loc(onAmount));
    QCOMPARE(ActsFigures::proposedSurcharge(a, c).format(), loc(proposed));
    QCOMPARE(ActsFigures::keptSurcharge(*ActsFigures::number(loc(typed)), a, c).format(), loc(kept));
    // The coefficient is capped at 100: 250 becomes 100, while 99.9999 is left as it is.
    QCOMPARE(ActsFigures::cappedCoefficient(money("250")), money("100"));
    QCOMPARE(ActsFigures::cappedCoefficient(money("99.9999")), money("99.9999"));

    // The total and what the slip deposits, read from the field texts.
    ActsFields f;
    f.aPagarActa = loc(amount);
    f.pagadoRecargo = ActsFigures::proposedSurcharge(a, c).format();
    f.otrosImporte = loc("7.00");
    f.creditoImporte = loc("2.00");
    // Total = amount + surcharge + other 7 − credit 2, hence + 5; the deposit leaves both of these
    // out.
    QCOMPARE(*ActsFigures::total(f), a + ActsFigures::proposedSurcharge(a, c) + money("5"));
    QCOMPARE(*ActsFigures::deposit(f), a + ActsFigures::proposedSurcharge(a, c));
    // A lone separator in the credit gives no total at all.
    f.creditoImporte = loc(".");
    QVERIFY(!ActsFigures::total(f));
}

void TestActs::rowBuilding()
{
    ActsFields f;
    f.nroActa = QStringLiteral("O'Brien 12");
    f.nroCuota = QStringLiteral("3");
    f.aPagarActa = loc("1000.00");
    f.coef = loc("1.0500");
    f.pagadoRecargo = loc("-200.00");
    f.otrosImporte = QString(); // empty counts as 0
    f.creditoConceptos = QStringLiteral("a favor");
    f.creditoImporte = loc("96.10");
    // The second argument becomes idmatriz and the third becomes the row id.
    const std::optional<PaymentRow> r = ActsFigures::rowOf(f, 7, 42);
    QVERIFY(r);
    QCOMPARE(r->id, 42);
    QCOMPARE(r->idmatriz, 7);
    QVERIFY(r->extraord);
    QCOMPARE(r->acta_nro, f.nroActa);
    QCOMPARE(*r->importeacta, money("1000"));
    QCOMPARE(*r->otros_importeapagar, Money());
    QCOMPARE(r->otros_importeapagar_credito, money("96.1"));
    // The coefficient and the surcharge are stored as doubles, the amounts as Money.
    QCOMPARE(*r->coef, 1.05);
    QCOMPARE(*r->pagadocoef, -200.0);

    // Loaded back, the texts are those the window shows.
    const ActsFields back = ActsFigures::fieldsOf(*r);
    // Amounts come back with two decimals and the coefficient with four.
    QCOMPARE(back.aPagarActa, loc("1000.00"));
    QCOMPARE(back.coef, loc("1.0500"));
    QCOMPARE(back.pagadoRecargo, loc("-200.00"));
    QCOMPARE(back.creditoImporte, loc("96.10"));
    QCOMPARE(back.otrosImporte, loc("0.00"));
    // For a row with no coefficient, surcharge or acta amount, the first two load as empty text
    // and the amount as 0.00.
    PaymentRow legacy = *r;
    legacy.coef.reset();
    legacy.pagadocoef.reset();
    legacy.importeacta.reset();
    QCOMPARE(ActsFigures::fieldsOf(legacy).coef, QString());
    QCOMPARE(ActsFigures::fieldsOf(legacy).pagadoRecargo, QString());
    QCOMPARE(ActsFigures::fieldsOf(legacy).aPagarActa, loc("0.00"));

    // A lone separator or a figure beyond the money range is no row.
    for (QString ActsFields::*slot : {&ActsFields::aPagarActa, &ActsFields::coef, &ActsFields::pagadoRecargo,
                                      &ActsFields::otrosImporte, &ActsFields::creditoImporte}) {
        // The member pointer walks the five numeric fields; each in turn gets a lone separator and
        // then a twenty-digit figure, and rowOf refuses both, while number() throws for the twenty
        // digits.
        ActsFields bad = f;
        bad.*slot = loc(".");
        QVERIFY(!ActsFigures::rowOf(bad, 7, 0));
        bad.*slot = QStringLiteral("12345678901234567890");
        QVERIFY(!ActsFigures::rowOf(bad, 7, 0));
    }
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, ActsFigures::number(QStringLiteral("12345678901234567890")));
    // 900,000,000,000 × 2000 and 9·10^14 + 9·10^14 both give 1.8·10^15, beyond the largest money
    // amount of about 9.22·10^14.
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, ActsFigures::times(money("900000000000"), money("2000")));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, ActsFigures::add(money("900000000000000"), money("900000000000000")));
}

void TestActs::instalmentNeedsTheActa()
{
    RecordingDialogs dialogs;
    ActsWindow a;
    QVERIFY(a.active());
    frmNuevaLiquidExtra& w = a.w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Liquidación Actas     -     ") + CompanyName);
    // Before anything is typed the coefficient shows five decimals; after a figure is applied it
    // shows four.
    QCOMPARE(w.txtCoef->text(), loc("0.00000"));
    QVERIFY(!w.cmdGrabar->isEnabled());
    QVERIFY(!w.cmdImprimir->isEnabled());
    QVERIFY(w.txtApagarActa->isReadOnly());
    QVERIFY(w.txtPagadoRecargo->isReadOnly());

    // An instalment typed before the acta number is not taken: the field stays empty.
    a.type(w.txtNroCuota, QStringLiteral("3"));
    QCOMPARE(w.txtNroCuota->text(), QString());
    a.typeAndLeave(w.txtNroActa, QStringLiteral("12"));
    QVERIFY(w.txtApagarActa->isReadOnly());
    a.typeAndLeave(w.txtNroCuota, QStringLiteral("3"));
    QVERIFY(!w.txtApagarActa->isReadOnly());
    a.typeAndLeave(w.txtApagarActa, QStringLiteral("250"));
    QCOMPARE(w.txtApagarActa->text(), loc("250.00"));
    QVERIFY(w.cmdGrabar->isEnabled());

    // Emptying the acta number empties the instalment and zeroes the amount.
    a.type(w.txtNroActa, QString());
    // type() left the text selected, so Backspace clears it, and the window then clears the fields
    // that depend on it.
    QTest::keyClick(w.txtNroActa, Qt::Key_Backspace);
    QCOMPARE(w.txtNroCuota->text(), QString());
    QCOMPARE(w.txtApagarActa->text(), loc("0.00"));
    QVERIFY(w.txtApagarActa->isReadOnly());
    QCOMPARE(w.lblMontoTotal->text(), loc("0.00"));
    QVERIFY(!w.cmdGrabar->isEnabled());
    QVERIFY(!w.cmdImprimir->isEnabled());
    QVERIFY(dialogs.calls.isEmpty());
}

void TestActs::surchargeAndTotal_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("coefficient");
    QTest::addColumn<QString>("typed"); // a surcharge typed afterwards, or nothing
    QTest::addColumn<QString>("coefShown");
    QTest::addColumn<QString>("surcharge");
    QTest::addColumn<QString>("total");
    QTest::addColumn<bool>("surchargeEditable");
    // "," and "." are typed as the system's separator in either locale.
    QTest::newRow("1000 at 1,05") << "1000" << "1,05" << "" << "1.0500" << "50.00" << "1050.00" << true;
    QTest::newRow("typed 10 kept") << "1000" << "1,05" << "10" << "1.0500" << "10.00" << "1010.00" << true;
    QTest::newRow("typed 20 replaced") << "1000" << "1.05" << "20" << "1.0500" << "50.00" << "1050.00" << true;
    // 250 is capped to 100, so 1000 × 100 − 1000 gives the 99000 surcharge and the 100000 total.
    QTest::newRow("coefficient 250") << "1000" << "250" << "" << "100.0000" << "99000.00" << "100000.00" << true;
    // With a zero coefficient the surcharge cannot be typed.
    QTest::newRow("coefficient 0") << "1000" << "0" << "" << "0.0000" << "0.00" << "1000.00" << false;
    QTest::newRow("coefficient 0,8: a discount") << "1000" << "0,8" << "" << "0.8000" << "-200.00" << "800.00" << true;
    // A zero total leaves saving and printing disabled.
    QTest::newRow("amount 0") << "0" << "1,05" << "" << "1.0500" << "0.00" << "0.00" << true;
}

void TestActs::surchargeAndTotal()
{
    QFETCH(QString, amount);
    QFETCH(QString, coefficient);
    QFETCH(QString, typed);
    QFETCH(QString, coefShown);
    QFETCH(QString, surcharge);
    QFETCH(QString, total);
    QFETCH(bool, surchargeEditable);
    RecordingDialogs dialogs;
    ActsWindow a;
    QVERIFY(a.active());
    frmNuevaLiquidExtra& w = a.w;
    a.enter(QStringLiteral("12"), QStringLiteral("3"), amount, coefficient);
    QCOMPARE(w.txtCoef->text(), loc(coefShown));
    if (!typed.isEmpty()) {
        // Leaving the coefficient puts the focus on the surcharge, which is typed next.
        QCOMPARE(QApplication::focusWidget(), w.txtPagadoRecargo); // the next field
        a.typeAndLeave(w.txtPagadoRecargo, typed);
    }
    QCOMPARE(w.txtPagadoRecargo->text(), loc(surcharge));
    QCOMPARE(w.txtPagadoRecargo->isReadOnly(), !surchargeEditable);
    QCOMPARE(w.lblMontoTotal->text(), loc(total));
    QCOMPARE(w.lblTotal->text(), TotalBar + loc(total));
    // Save and Print are enabled exactly when the total is above zero.
    const bool positive = *Money::fromText(loc(total)) > Money();
    QCOMPARE(w.cmdGrabar->isEnabled(), positive);
    QCOMPARE(w.cmdImprimir->isEnabled(), positive);
    QVERIFY(dialogs.calls.isEmpty());
}

// A figure beyond the money range is refused at the key that makes it.
void TestActs::outOfRange_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("coefficient");
    QTest::addColumn<QString>("amountKept");
    QTest::addColumn<QString>("coefKept");
    // The sixteenth digit would make about 1.2·10^15, beyond about 9.22·10^14, so only the first
    // fifteen digits stay.
    QTest::newRow("twenty digits typed") << "12345678901234567890" << "" << "123456789012345.00" << "0.0000";
    // 9·10^14 fits, but twice that does not, so the coefficient keeps its earlier text.
    QTest::newRow("product beyond the range") << "900000000000000" << "2" << "900000000000000.00" << "0.0000";
}

void TestActs::outOfRange()
{
    QFETCH(QString, amount);
    QFETCH(QString, coefficient);
    QFETCH(QString, amountKept);
    QFETCH(QString, coefKept);
    RecordingDialogs dialogs;
    ActsWindow a;
    QVERIFY(a.active());
    frmNuevaLiquidExtra& w = a.w;
    // The message box takes the focus, as a real one does.
    dialogs.onCall = [&w](const RecordingDialogs::Call&) { w.cmdCancelar->setFocus(); };
    a.typeAndLeave(w.txtNroActa, QStringLiteral("12"));
    a.typeAndLeave(w.txtNroCuota, QStringLiteral("3"));
    QLineEdit* typed = w.txtApagarActa;
    if (!coefficient.isEmpty()) {
        a.typeAndLeave(w.txtApagarActa, amount);
        typed = w.txtCoef;
        amount = coefficient;
    }
    // Keys then go one at a time, so the loop stops at the key that raised the message.
    a.type(typed, QString());
    for (QChar key : amount) {
        QTest::keyClicks(typed, QString(key));
        if (!dialogs.calls.isEmpty())
            break;
    }
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].icon, MessageIcon::Warning);
    QCOMPARE(dialogs.calls[0].title, QStringLiteral("ERROR"));
    QCOMPARE(dialogs.calls[0].text, QStringLiteral("Número no válido."));
    // The amount reads as formatted, as it does after leaving the field, which the focus moved by
    // the message box brings about.
    QCOMPARE(w.txtApagarActa->text(), loc(amountKept));
    QCOMPARE(w.txtCoef->text(), loc(coefKept));
    // The surcharge stays 0.00: no out-of-range figure reaches it.
    QCOMPARE(w.txtPagadoRecargo->text(), loc("0.00"));
}

void TestActs::numerador_data()
{
    QTest::addColumn<int>("earlier"); // numerador of a payment saved before, 0 for none
    QTest::addColumn<bool>("earlierActs");
    QTest::addColumn<int>("expected");
    QTest::newRow("first payment") << 0 << false << 1;
    QTest::newRow("after a period payment numbered 7") << 7 << false << 8;
    QTest::newRow("after an acts payment numbered 7") << 7 << true << 8;
}

void TestActs::numerador()
{
    QFETCH(int, earlier);
    QFETCH(bool, earlierActs);
    QFETCH(int, expected);
    // The earlier payment, acts or period, sets the next number: the new one is one more.
    if (earlier != 0)
        TestSupport::addPayment(company_, 5, 2020, 0, earlier, earlierActs);
    // Another company's numbers do not count.
    TestSupport::addPayment(TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("OTRA SA")), 5, 2020, 0, 40);
    const int before = TestSupport::rowCount(QStringLiteral("liquidaciones"));

    RecordingDialogs dialogs;
    ActsWindow a;
    QVERIFY(a.active());
    a.enter(QStringLiteral("4521"), QStringLiteral("2"), QStringLiteral("1000"), QStringLiteral("1,05"));
    a.press(a.w.cmdGrabar);
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].icon, MessageIcon::Information);
    QCOMPARE(dialogs.calls[0].title, QStringLiteral("GRABACIÓN"));
    QCOMPARE(dialogs.calls[0].text, QStringLiteral("Liquidación grabada."));
    // The save inserts exactly one row.
    QCOMPARE(TestSupport::rowCount(QStringLiteral("liquidaciones")), before + 1);

    // IdLiquid is the inserted row.
    const std::optional<PaymentRow> r = Payments::row(a.w.IdLiquid);
    QVERIFY(r);
    QCOMPARE(r->numerador, expected);
    QCOMPARE(r->idmatriz, company_);
    QVERIFY(r->extraord);
    QCOMPARE(r->acta_nro, QStringLiteral("4521"));
    QCOMPARE(r->acta_cuota, QStringLiteral("2"));
    QCOMPARE(*r->importeacta, money("1000"));
    QCOMPARE(*r->coef, 1.05);
    QCOMPARE(*r->pagadocoef, 50.0);
    // Acts payments are stored with month and year 0.
    QCOMPARE(r->mes, 0);
    QCOMPARE(r->anio, 0);
    QSqlQuery q = Database::query(QStringLiteral("select tipoboleta, extraord from liquidaciones where id = ?"), {a.w.IdLiquid});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(q.value(1).toInt(), -1);
}

// After the first insert every save rewrites that row; a failed save keeps
// the row and the window's IdLiquid as they were.
void TestActs::laterSavesOverwrite()
{
    RecordingDialogs dialogs;
    ActsWindow a;
    QVERIFY(a.active());
    frmNuevaLiquidExtra& w = a.w;
    a.enter(QStringLiteral("4521"), QStringLiteral("2"), QStringLiteral("1000"));
    a.press(a.w.cmdGrabar);
    const int id = w.IdLiquid;
    QVERIFY(id != 0);
    const int rows = TestSupport::rowCount(QStringLiteral("liquidaciones"));
    const int numerador = Payments::row(id)->numerador;

    // "1500,5" is typed with a comma in either locale, since the window takes ',' as the system's
    // separator.
    a.typeAndLeave(w.txtApagarActa, QStringLiteral("1500,5"));
    a.press(a.w.cmdGrabar);
    // Same id, same row count and same number: the second save updated the row in place.
    QCOMPARE(w.IdLiquid, id);
    QCOMPARE(TestSupport::rowCount(QStringLiteral("liquidaciones")), rows);
    QCOMPARE(*Payments::row(id)->importeacta, money("1500.5"));
    QCOMPARE(Payments::row(id)->numerador, numerador);

    // An acta number wider than its column: nothing written.
    const QString stored = rowText(id);
    dialogs.calls.clear();
    a.typeAndLeave(w.txtNroActa, QStringLiteral("1234567890123456"));
    a.press(a.w.cmdGrabar);
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].icon, MessageIcon::Error);
    QCOMPARE(dialogs.calls[0].title, QStringLiteral("ERROR DE GRABACIÓN"));
    QCOMPARE(dialogs.calls[0].text, SaveFailed);
    // The row is unchanged column for column, and the window keeps both its id and the rejected
    // text for another try.
    QCOMPARE(rowText(id), stored);
    QCOMPARE(w.IdLiquid, id);
    QCOMPARE(w.txtNroActa->text(), QStringLiteral("1234567890123456"));

    // The payment deleted meanwhile: the save writes it anew.
    a.typeAndLeave(w.txtNroActa, QStringLiteral("4521"));
    a.typeAndLeave(w.txtNroCuota, QStringLiteral("2"));
    a.typeAndLeave(w.txtApagarActa, QStringLiteral("1000"));
    // The row is removed behind the window's back, so the next save inserts a new row with a new
    // id.
    Payments::remove(id);
    dialogs.calls.clear();
    a.press(a.w.cmdGrabar);
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].text, QStringLiteral("Liquidación grabada."));
    QVERIFY(w.IdLiquid != id);
    QCOMPARE(Payments::row(w.IdLiquid)->acta_nro, QStringLiteral("4521"));
    // One row deleted and one inserted leave the count as it was.
    QCOMPARE(TestSupport::rowCount(QStringLiteral("liquidaciones")), rows);
}

void TestActs::generatedFromEarlier()
{
    const int old = insertActs(company_, QStringLiteral("77"), QStringLiteral("4"), "500", 1.1, 50);
    const QString stored = rowText(old);
    const int numerador = Payments::row(old)->numerador;
    RecordingDialogs dialogs;
    // Generate mode opened from the earlier payment: its figures load, but IdLiquid starts at 0,
    // so the save inserts.
    ActsWindow a({false, false, true, old, old});
    QVERIFY(a.active());
    frmNuevaLiquidExtra& w = a.w;
    QCOMPARE(w.IdLiquid, 0);
    QVERIFY(!w.cmdGrabar->isHidden());
    QCOMPARE(w.txtNroActa->text(), QStringLiteral("77"));
    QCOMPARE(w.txtNroCuota->text(), QStringLiteral("4"));
    QCOMPARE(w.txtApagarActa->text(), loc("500.00"));
    QCOMPARE(w.txtCoef->text(), loc("1.1000"));
    QCOMPARE(w.txtPagadoRecargo->text(), loc("50.00"));
    QCOMPARE(w.lblMontoTotal->text(), loc("550.00"));
    QVERIFY(!w.txtApagarActa->isReadOnly());
    QVERIFY(!w.txtPagadoRecargo->isReadOnly());

    a.typeAndLeave(w.txtNroCuota, QStringLiteral("5"));
    a.press(a.w.cmdGrabar);
    QCOMPARE(dialogs.calls.size(), 1);
    QVERIFY(w.IdLiquid != 0 && w.IdLiquid != old);
    // The earlier row is left as it was, column for column.
    QCOMPARE(rowText(old), stored);
    const PaymentRow fresh = *Payments::row(w.IdLiquid);
    QCOMPARE(fresh.acta_nro, QStringLiteral("77"));
    QCOMPARE(fresh.acta_cuota, QStringLiteral("5"));
    QCOMPARE(*fresh.importeacta, money("500"));
    QCOMPARE(*fresh.pagadocoef, 50.0);
    // The new payment is numbered after the earlier one.
    QCOMPARE(fresh.numerador, numerador + 1);
}

void TestActs::consult()
{
    const int id = insertActs(company_, QStringLiteral("77"), QStringLiteral("4"), "500", 1.1, 50);
    RecordingDialogs dialogs;
    ActsWindow a({true, false, false, id, id});
    QVERIFY(a.active());
    frmNuevaLiquidExtra& w = a.w;
    QCOMPARE(w.IdLiquid, id);
    QVERIFY(w.cmdGrabar->isHidden());
    QVERIFY(w.cmdImprimir->isEnabled());
    // Every line edit must be read-only; the object name tells which one failed.
    for (QLineEdit* field : w.findChildren<QLineEdit*>())
        QVERIFY2(field->isReadOnly(), qPrintable(field->objectName()));
    a.type(w.txtNroActa, QStringLiteral("9"));
    a.type(w.txtCoef, QStringLiteral("2"));
    QCOMPARE(w.txtNroActa->text(), QStringLiteral("77"));
    QCOMPARE(w.txtCoef->text(), loc("1.1000"));
    QCOMPARE(w.lblTotal->text(), TotalBar + loc("550.00"));
    // cmdGrabar is hidden, so its access key does nothing and no message appears.
    a.press(a.w.cmdGrabar);
    QVERIFY(dialogs.calls.isEmpty());
}

// Texts that are not numbers stop the save before any statement runs; the
// access key saves without leaving the field, so they can reach the save.
void TestActs::refusedBeforeAnyStatement_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("lone separator as coefficient") << "txtCoef";
    QTest::newRow("lone separator as amount") << "txtApagarActa";
    QTest::newRow("lone separator as surcharge") << "txtPagadoRecargo";
}

void TestActs::refusedBeforeAnyStatement()
{
    QFETCH(QString, field);
    RecordingDialogs dialogs;
    ActsWindow a;
    QVERIFY(a.active());
    frmNuevaLiquidExtra& w = a.w;
    a.enter(QStringLiteral("12"), QStringLiteral("3"), QStringLiteral("1000"), QStringLiteral("1,05"));
    const int rows = TestSupport::rowCount(QStringLiteral("liquidaciones"));
    auto* edit = w.findChild<QLineEdit*>(field);
    // "," gives the system's separator on its own, which is not a number.
    a.type(edit, QStringLiteral(","));
    QCOMPARE(edit->text(), QString(QLocale().decimalPoint()));
    QVERIFY(w.cmdGrabar->isEnabled()); // the total stays as it was
    a.press(a.w.cmdGrabar);
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].title, QStringLiteral("ERROR DE GRABACIÓN"));
    QCOMPARE(dialogs.calls[0].text, SaveFailed);
    // No row is written and IdLiquid is still 0, so the save stopped before reaching the database.
    QCOMPARE(TestSupport::rowCount(QStringLiteral("liquidaciones")), rows);
    QCOMPARE(w.IdLiquid, 0);
}

void TestActs::quotesIntact()
{
    RecordingDialogs dialogs;
    ActsWindow a;
    QVERIFY(a.active());
    frmNuevaLiquidExtra& w = a.w;
    // The stored row must read back each quote and comment marker exactly as typed.
    a.enter(QStringLiteral("12'B"), QStringLiteral("3'); --"), QStringLiteral("100"));
    // The hidden descriptions are never typed into: they are set as a load would.
    w.txtOtrosConceptos->setText(QStringLiteral("D'Alessandro"));
    w.txtCreditoConceptos->setText(QStringLiteral("''"));
    a.press(a.w.cmdGrabar);
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].text, QStringLiteral("Liquidación grabada."));
    const PaymentRow r = *Payments::row(w.IdLiquid);
    QCOMPARE(r.acta_nro, QStringLiteral("12'B"));
    QCOMPARE(r.acta_cuota, QStringLiteral("3'); --"));
    QCOMPARE(r.otros_conceptos, QStringLiteral("D'Alessandro"));
    QCOMPARE(r.otros_conceptos_credito, QStringLiteral("''"));
}

// The main window's three modes reach the one acts window.
void TestActs::oneWindowForTheMainWindow()
{
    RecordingDialogs dialogs;
    const int saved = insertActs(company_, QStringLiteral("77"), QStringLiteral("4"), "500", 1.1, 50);
    frmPadre main;
    // newPayment(true) opens the acts window inside the main window's MDI area.
    main.newPayment(true);
    auto* w = ChildWindows::find<frmNuevaLiquidExtra>(main.mdiArea());
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Liquidación Actas     -     ") + CompanyName);
    QVERIFY(w->ModoAltaNueva);
    w->txtNroActa->setText(QStringLiteral("5"));

    // Asked again for a new payment: the same window, as it was.
    main.newPayment(true);
    // One acts window, plus one more sub-window when main.cover() is set.
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1 + (main.cover() ? 1 : 0));
    QCOMPARE(ChildWindows::find<frmNuevaLiquidExtra>(main.mdiArea()), w);
    // The unsaved text survives, so the same window was not reloaded.
    QCOMPARE(w->txtNroActa->text(), QStringLiteral("5"));

    PaymentWindowRequest consult;
    consult.acts = true;
    consult.ModoConsulta = true;
    consult.IdLiquid = consult.IdOldLiquid = saved;
    main.openPaymentWindow(consult);
    // Consult and generate requests reuse the same window and reload it in the requested mode.
    QCOMPARE(ChildWindows::find<frmNuevaLiquidExtra>(main.mdiArea()), w);
    QVERIFY(w->cmdGrabar->isHidden());
    QCOMPARE(w->IdLiquid, saved);
    QCOMPARE(w->txtNroActa->text(), QStringLiteral("77"));
    QVERIFY(w->txtNroActa->isReadOnly());

    PaymentWindowRequest generate = consult;
    generate.ModoConsulta = false;
    generate.ModoAltaVieja = true;
    main.openPaymentWindow(generate);
    QCOMPARE(ChildWindows::find<frmNuevaLiquidExtra>(main.mdiArea()), w);
    QVERIFY(!w->cmdGrabar->isHidden());
    QCOMPARE(w->IdLiquid, 0);
    QCOMPARE(w->txtApagarActa->text(), loc("500.00"));
    QVERIFY(!w->txtNroActa->isReadOnly());
    QVERIFY(dialogs.calls.isEmpty());
}

// The window works for the company it was opened for, whichever company
// the company window makes current meanwhile; asked again for another
// company, it opens for that one.
void TestActs::companyFixedAtOpening()
{
    RecordingDialogs dialogs;
    frmPadre main;
    main.newPayment(true);
    auto* w = ChildWindows::find<frmNuevaLiquidExtra>(main.mdiArea());
    QVERIFY(w);
    // setText skips the key filters and Tab handling, which is enough for a direct save() call.
    w->txtNroActa->setText(QStringLiteral("12"));
    w->txtNroCuota->setText(QStringLiteral("3"));
    w->txtApagarActa->setText(loc("100.00"));
    const int other = TestSupport::addCompany(QStringLiteral("30-12345678-1"), QStringLiteral("OTRA SA"));
    Global::EmpresaActual = other;
    Global::NombreEmpresaActual = QStringLiteral("OTRA SA");
    QVERIFY(w->save());
    // The payment is saved for the company the window opened with, not the one made current
    // afterwards.
    QCOMPARE(Payments::row(w->IdLiquid)->idmatriz, company_);

    PaymentWindowRequest fresh;
    fresh.acts = true;
    fresh.ModoAltaNueva = true;
    main.openPaymentWindow(fresh);
    QCOMPARE(ChildWindows::find<frmNuevaLiquidExtra>(main.mdiArea()), w);
    // A new request reopens the same window, emptied, for the company that is now current.
    QCOMPARE(w->windowTitle(), QStringLiteral("Liquidación Actas     -     OTRA SA"));
    QCOMPARE(w->txtNroActa->text(), QString());
    QCOMPARE(w->IdLiquid, 0);
}

// A coefficient below 1 gives a negative surcharge: the slip still prints
// whole, with a barcode of digits whose fields add up to the deposit.
void TestActs::discountSlipBarcode()
{
    // RecordingSurface keeps what is drawn, so the slip is checked without a printer.
    RecordingSurface surface;
    PageWriter page(surface);
    BarcodeOptions barcode;
    // Starts from the barcode options set at startup; printActsSlip fills in txtData.
    barcode.presetAtStartup();
    ActsSlipData d;
    d.company.cuit = CompanyCuit;
    d.company.razonsocial = CompanyName;
    d.nroActa = QStringLiteral("123");
    d.nroCuota = QStringLiteral("4");
    d.aPagarActa = loc("1000.00");
    d.pagadoRecargo = loc("-200.00");
    d.coef = loc("0.8000");
    printActsSlip(page, barcode, d);
    // One document, with the digits found for both index 0 and index 1 of the recorded surface.
    QCOMPARE(surface.documents, 1);
    PaymentRow r;
    r.acta_nro = d.nroActa;
    r.importeacta = money("1000");
    r.pagadocoef = -200;
    const QString digits = expectedDigits(r);
    // Pinned literally, so a change in expectedDigits itself is caught as well.
    QCOMPARE(digits, QStringLiteral("409320000000028000080000999999000000008000000000000000012337"));
    QVERIFY(surface.findText(digits, 0));
    QVERIFY(surface.findText(digits, 1));
    QCOMPARE(barcode.txtData, digits);
}

void TestActs::printMessages_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("new payment") << "new"
                                 << QStringList{QStringLiteral("Liquidación impresa y grabada.\rActualice la Información de su "
                                                               "Empresa ante algún cambio. Gracias")};
    QTest::newRow("consulted payment") << "consult" << QStringList{QStringLiteral("Liquidación impresa.")};
    QTest::newRow("save fails") << "fails"
                                << QStringList{SaveFailed, QStringLiteral("Liquidación impresa.\rLa liquidación no quedó grabada.")};
}

void TestActs::printMessages()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, texts);
    // Skipped unless the test print queue is available.
    TALVEN_NEED_PEER(!TestSupport::useTestQueue().isEmpty(), "the CUPS queue that test.sh starts");
    const int saved = insertActs(company_, QStringLiteral("77"), QStringLiteral("4"), "500", 1.1, 50);
    const int rows = TestSupport::rowCount(QStringLiteral("liquidaciones"));
    RecordingDialogs dialogs;
    const QString cuota = uniqueCuota();
    std::unique_ptr<ActsWindow> a;
    if (mode == QStringLiteral("consult")) {
        // The consulted row gets a unique instalment, so its printed document can be found.
        Database::exec(QStringLiteral("update liquidaciones set acta_cuota = ? where id = ?"), {cuota, saved});
        a = std::make_unique<ActsWindow>(frmNuevaLiquidExtra::Opening{true, false, false, saved, saved});
    } else {
        a = std::make_unique<ActsWindow>();
    }
    QVERIFY(a->active());
    // In fails mode the sixteen-character acta makes the save fail, yet the slip still prints, so
    // two messages appear.
    if (mode != QStringLiteral("consult"))
        a->enter(mode == QStringLiteral("fails") ? QStringLiteral("1234567890123456") : QStringLiteral("12"), cuota,
                 QStringLiteral("1000"), QStringLiteral("1,05"));
    a->press(a->w.cmdImprimir);
    QStringList shown;
    for (const RecordingDialogs::Call& call : dialogs.calls)
        shown << call.text;
    QCOMPARE(shown, texts);
    QCOMPARE(dialogs.calls.last().title, QStringLiteral("INFORMACIÓN"));
    QCOMPARE(dialogs.calls.last().icon, MessageIcon::Information);
    // Only a new payment adds a row; printing a consulted one does not save again.
    QCOMPARE(TestSupport::rowCount(QStringLiteral("liquidaciones")), rows + (mode == QStringLiteral("new") ? 1 : 0));
    const QString pdf = TestSupport::waitForPdf(cuota, 60);
    QVERIFY(!pdf.isEmpty());
    QFile::remove(pdf);
}

// Any error while printing: the print error message, no "impresa".
void TestActs::printErrors_data()
{
    QTest::addColumn<bool>("queue");
    QTest::addColumn<QString>("acta");
    QTest::addColumn<int>("number");
    // Each case expects its own error number; only the start of the message text is fixed.
    QTest::newRow("no such printer") << false << "12" << 482;
    QTest::newRow("letters in the act number") << true << "12-B" << 13;
}

void TestActs::printErrors()
{
    QFETCH(bool, queue);
    QFETCH(QString, acta);
    QFETCH(int, number);
    // Without the queue, a printer name that does not exist makes printing fail.
    if (queue)
        TALVEN_NEED_PEER(!TestSupport::useTestQueue().isEmpty(), "the CUPS queue that test.sh starts");
    else
        Printers::setCurrent({QStringLiteral("TalvenNoExiste"), QString()});
    RecordingDialogs dialogs;
    ActsWindow a;
    QVERIFY(a.active());
    const QString cuota = uniqueCuota();
    a.enter(acta, cuota, QStringLiteral("1000"), QStringLiteral("1,05"));
    a.press(a.w.cmdImprimir);
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].icon, MessageIcon::Error);
    QCOMPARE(dialogs.calls[0].title, QStringLiteral("ERROR DE IMPRESION"));
    const QString text = dialogs.calls[0].text;
    QVERIFY2(text.startsWith(QStringLiteral("Se ha producido un error en la impresión.\r\nNº: %1\r\nDescripción: ").arg(number)),
             qPrintable(text));
    QVERIFY(a.w.IdLiquid != 0); // the quiet save went before
    if (queue) {
        // What was printed before the error comes out.
        const QString pdf = TestSupport::waitForPdf(cuota, 60);
        QVERIFY(!pdf.isEmpty());
        QFile::remove(pdf);
    }
}

// Typed through the window, printed to the cups-pdf queue, read back.
void TestActs::printedThroughTheQueue_data()
{
    QTest::addColumn<QString>("coefficient");
    QTest::newRow("surcharge") << "1,05";
    QTest::newRow("discount below 1") << "0,8";
}

void TestActs::printedThroughTheQueue()
{
    QFETCH(QString, coefficient);
    TALVEN_NEED_PEER(!TestSupport::useTestQueue().isEmpty(), "the CUPS queue that test.sh starts");
    RecordingDialogs dialogs;
    ActsWindow a;
    QVERIFY(a.active());
    const QString cuota = uniqueCuota();
    // "1234,5" at 1,05 gives a surcharge, and at 0,8 a discount, which takes the other branch of
    // expectedDigits.
    a.enter(QStringLiteral("4521"), cuota, QStringLiteral("1234,5"), coefficient);
    a.press(a.w.cmdImprimir);
    QCOMPARE(dialogs.calls.size(), 1);
    QVERIFY(dialogs.calls[0].text.startsWith(QStringLiteral("Liquidación impresa y grabada.")));
    const std::optional<PaymentRow> r = Payments::row(a.w.IdLiquid);
    QVERIFY(r);
    // The digits are rebuilt from the stored row, not from the window, so the printed barcode is
    // checked against what was saved.
    const QString digits = expectedDigits(*r);
    QCOMPARE(digits.size(), 60);

    const QString pdf = TestSupport::waitForPdf(cuota, 60);
    QVERIFY2(!pdf.isEmpty(), qPrintable(TestSupport::cupsPdfFolder()));
    // Both copies on the page must scan to the same sixty digits.
    QCOMPARE(barcodesOf(pdf), (QStringList{digits, digits}));
    QFile::remove(pdf);
}

TALVEN_TEST_MAIN(TestActs)
#include "tst_acts.moc"
