// Field behaviours: the numeric routines on a field, amounts, counts, CUIT and case.
#include "TestSupport.h"

#include "RecordingDialogs.h"
#include "ui/Fields.h"
#include "ui/NumericFields.h"
#include "util/NumericText.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QLocale>

class TestFields : public QObject {
    Q_OBJECT
private slots:
    // Each test sets its own locale; resetting to C afterwards keeps one row's locale from
    // reaching the next test.
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void limpiarDecimal_data();
    void limpiarDecimal();
    void amountField_data();
    void amountField();
    void pasteIsFiltered();
    void amountBeyondRangeIsRefused_data();
    void amountBeyondRangeIsRefused();
    void textCaseAndCuitFields();
};

void TestFields::limpiarDecimal_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("caretAfter");
    // In "double", one of the two commas before the caret is removed, so the caret moves back from
    // 4 to 3.
    QTest::newRow("double") << "es_AR" << "12,,5" << 4 << "12,5" << 3;
    QTest::newRow("triple") << "es_AR" << "1,,,2" << 4 << "1,2" << 3;
    // Only the last separator stays: "1,2,3" becomes "12,3", and the comma removed before the
    // caret moves it from 4 to 3.
    QTest::newRow("two apart") << "es_AR" << "1,2,3" << 4 << "12,3" << 3;
    // Two commas go from the five characters, leaving "15,", and the caret moves from 5 to 3, the
    // end of the shorter text.
    QTest::newRow("trailing, caret kept inside the text") << "es_AR" << "1,5,," << 5 << "15," << 3;
    QTest::newRow("caret at start") << "es_AR" << "1,,5" << 0 << "1,5" << 0;
    QTest::newRow("clean stays") << "es_AR" << "12,5" << 2 << "12,5" << 2;
    // Where the separator is a comma, a point is not a separator, so the text and caret stay as
    // they are.
    QTest::newRow("point kept on comma system") << "es_AR" << "1.2,3" << 5 << "1.2,3" << 5;
    QTest::newRow("point system") << "en_US" << "1.2.3" << 5 << "12.3" << 4;
    QTest::newRow("point system double") << "en_US" << "12..5" << 3 << "12.5" << 2;
    // Four points reduce to one, and the caret ends after it, at 1.
    QTest::newRow("only separators") << "en_US" << "...." << 4 << "." << 1;
}

void TestFields::limpiarDecimal()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, result);
    QFETCH(int, caretAfter);
    QLocale::setDefault(QLocale(locale));
    QLineEdit field;
    field.setText(text);
    field.setCursorPosition(caret);
    Global::LimpiarDecimal(&field);
    QCOMPARE(field.text(), result);
    QCOMPARE(field.cursorPosition(), caretAfter);
    // The text routine must give the same result as the field routine for the same input.
    QCOMPARE(Global::LimpiarDecimalTexto(text, Global::SeparadorDecimal()), result);
}

void TestFields::amountField_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("zero");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("left");
    // A point typed where the separator is a comma shows as the comma, and leaving the field pads
    // "1,5" to two decimals.
    QTest::newRow("comma system") << "es_AR" << "0,00" << "1.5" << "1,5" << "1,50";
    QTest::newRow("point system") << "en_US" << "0.00" << "1,5" << "1.5" << "1.50";
    // Letters, the minus sign and the space are dropped as they are typed, so only "12" stays.
    QTest::newRow("swallowed keys") << "es_AR" << "0,00" << "1a- 2" << "12" << "12,00";
    // The doubled comma collapses to one while typing; leaving keeps two decimals, so 12,345
    // becomes 12,35.
    QTest::newRow("doubled separator") << "es_AR" << "0,00" << "12,,345" << "12,345" << "12,35";
}

void TestFields::amountField()
{
    QFETCH(QString, locale);
    QFETCH(QString, zero);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, left);
    QLocale::setDefault(QLocale(locale));
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* other = new QLineEdit(&window);
    Fields::amount(field);
    field->setText(QStringLiteral("7"));
    window.show();
    // The keys sent below reach the field only once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    // QTRY waits because the selection on entry appears after focus events are processed.
    QTRY_COMPARE(field->selectedText(), QStringLiteral("7")); // whole text selected on entry
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(field->text(), zero); // an erased field reads zero at once
    field->selectAll();
    QTest::keyClicks(field, typed);
    QCOMPARE(field->text(), shown);
    // Moving the focus away triggers the formatting applied on leaving.
    other->setFocus();
    QTRY_COMPARE(field->text(), left);
}

void TestFields::pasteIsFiltered()
{
    QLocale::setDefault(QLocale(QStringLiteral("es_AR")));
    // The recorder takes the place of the handler that fails tests, so a refused paste appears as
    // a recorded call.
    RecordingDialogs dialogs;
    QLineEdit amount, count;
    Fields::amount(&amount);
    Fields::count(&count);
    count.setText(QStringLiteral("12"));
    count.setCursorPosition(2);

    // "3a" is refused as a whole, not reduced to "3", and a single error dialog is logged.
    QGuiApplication::clipboard()->setText(QStringLiteral("3a"));
    QTest::keyClick(&count, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(count.text(), QStringLiteral("12"));
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].title, QStringLiteral("ERROR DE DATOS"));

    // The space and line break around the digits are dropped, and "345" is inserted at caret 2.
    QGuiApplication::clipboard()->setText(QStringLiteral(" 345\n"));
    QTest::keyClick(&count, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(count.text(), QStringLiteral("12345"));

    amount.selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("1234.5"));
    QTest::keyClick(&amount, Qt::Key_V, Qt::ControlModifier);
    // The pasted point is converted to the comma, replacing the selected text.
    QCOMPARE(amount.text(), QStringLiteral("1234,5"));
    // A negative amount is refused and the text stays the same, adding the second dialog.
    QGuiApplication::clipboard()->setText(QStringLiteral("-5"));
    QTest::keyClick(&amount, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(amount.text(), QStringLiteral("1234,5"));
    QCOMPARE(dialogs.calls.size(), 2);
    // Both other ways of inserting text are off: the amount field has no context menu and the
    // count field accepts no drops.
    QCOMPARE(amount.contextMenuPolicy(), Qt::NoContextMenu);
    QVERIFY(!count.acceptDrops());
}

void TestFields::amountBeyondRangeIsRefused_data()
{
    QTest::addColumn<QString>("start");
    // For each row: the starting text, the caret or -1 for a full selection, the action, its
    // input, the text right after it, the dialogs expected and the text after leaving.
    QTest::addColumn<int>("caret"); // -1: whole text selected
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("refusals");
    QTest::addColumn<QString>("left");
    // The first fifteen digits are accepted; each of the remaining five is refused with its own
    // dialog, which gives 5 refusals.
    QTest::newRow("twenty digits typed") << "0,00" << -1 << "type" << "12345678901234567890"
                                         << "123456789012345" << 5 << "123456789012345,00";
    // Fifteen digits are accepted with no refusal and padded to ",00" when the field is left.
    QTest::newRow("largest whole amount") << "0,00" << -1 << "type" << "922337203685477" << "922337203685477" << 0
                                          << "922337203685477,00";
    // A second comma at the end is refused: the text is unchanged and one dialog is logged.
    QTest::newRow("separator merging digits") << "922337203685477,5" << 17 << "type" << "," << "922337203685477,5" << 1
                                              << "922337203685477,50";
    QTest::newRow("point typed as separator") << "922337203685477,5" << 17 << "type" << "." << "922337203685477,5" << 1
                                              << "922337203685477,50";
    // Erasing the comma behind caret 16 would join the decimal to the whole part; the erasure is
    // refused and the text stays.
    QTest::newRow("separator erased") << "922337203685477,5" << 16 << "backspace" << "" << "922337203685477,5" << 1
                                      << "922337203685477,50";
    // Of "59", the 5 is accepted and the 9 is refused, giving one dialog.
    QTest::newRow("decimals past the top") << "922337203685477," << 16 << "type" << "59" << "922337203685477,5" << 1
                                           << "922337203685477,50";
    // The twenty pasted digits over the selected "7" are refused whole, so "7" stays and is padded
    // to "7,00" on leaving.
    QTest::newRow("twenty digits pasted") << "7" << -1 << "paste" << "99999999999999999999" << "7" << 1 << "7,00";
}

void TestFields::amountBeyondRangeIsRefused()
{
    QFETCH(QString, start);
    QFETCH(int, caret);
    QFETCH(QString, action);
    QFETCH(QString, input);
    QFETCH(QString, shown);
    QFETCH(int, refusals);
    QFETCH(QString, left);
    QLocale::setDefault(QLocale(QStringLiteral("es_AR")));
    RecordingDialogs dialogs;
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* other = new QLineEdit(&window);
    Fields::amount(field);
    field->setText(start);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    // Processing pending events lets the selection made on entry happen first, so the caret or
    // selection set next is not overwritten by it.
    QTest::qWait(0); // the selection on entry
    if (caret < 0)
        field->selectAll();
    else
        field->setCursorPosition(caret);
    if (action == QStringLiteral("type")) {
        QTest::keyClicks(field, input);
    } else if (action == QStringLiteral("backspace")) {
        QTest::keyClick(field, Qt::Key_Backspace);
    } else {
        QGuiApplication::clipboard()->setText(input);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }
    QCOMPARE(field->text(), shown);
    QCOMPARE(dialogs.calls.size(), refusals);
    // Every refusal must be the same warning, with the same title and text.
    for (const auto& call : std::as_const(dialogs.calls)) {
        QCOMPARE(call.icon, MessageIcon::Warning);
        QCOMPARE(call.title, QStringLiteral("ERROR"));
        QCOMPARE(call.text, QStringLiteral("Número no válido."));
    }
    other->setFocus();
    QTRY_COMPARE(field->text(), left);
    // Leaving the field adds no further dialog.
    QCOMPARE(dialogs.calls.size(), refusals);
}

void TestFields::textCaseAndCuitFields()
{
    QLineEdit upper, lower, cuit;
    Fields::upperCase(&upper);
    Fields::lowerCase(&lower);
    Fields::cuit(&cuit);
    QTest::keyClicks(&upper, QStringLiteral("San Martin 12"));
    QCOMPARE(upper.text(), QStringLiteral("SAN MARTIN 12"));
    QTest::keyClicks(&lower, QStringLiteral("Info@Empresa.COM"));
    QCOMPARE(lower.text(), QStringLiteral("info@empresa.com"));

    // An empty CUIT field reads as its mask, with an underscore for each digit not yet typed.
    QCOMPARE(Fields::cuitText(&cuit), QStringLiteral("__-________-_"));
    cuit.setCursorPosition(0);
    // Typing from the start fills the digit places, and the dashes are passed over: "2012345"
    // reads "20-12345___-_".
    QTest::keyClicks(&cuit, QStringLiteral("2012345"));
    QCOMPARE(Fields::cuitText(&cuit), QStringLiteral("20-12345___-_"));
    // A CUIT that still has unfilled places does not validate.
    QVERIFY(!Global::ValidarCuit(Fields::cuitText(&cuit)));
    // The 'x' is dropped, the digits fill the rest, and the completed CUIT validates.
    QTest::keyClicks(&cuit, QStringLiteral("678x6"));
    QCOMPARE(Fields::cuitText(&cuit), QStringLiteral("20-12345678-6"));
    QVERIFY(Global::ValidarCuit(Fields::cuitText(&cuit)));
}

// Expands to a main that prepares the process before the application object is created.
TALVEN_TEST_MAIN(TestFields)
#include "tst_fields.moc"
