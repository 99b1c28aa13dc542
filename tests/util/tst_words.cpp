/*
 * Checks the conversion of amounts into Spanish words, both as a list of pieces and as one joined
 * string. A table of cases runs under two locales, fixed odd strings must give empty or exact
 * output, and seeded random amounts must read back through readWords, a parser separate from the
 * converter. Random character soup must keep the words consistent with Money::fromText and keep
 * decimal cleaning stable. Each test sets the process-wide default locale, and cleanup resets it.
 */
#include "TestSupport.h"

#include "util/Money.h"
#include "util/NumeroEnLetras.h"
#include "util/NumericText.h"

#include <QLocale>
#include <QRandomGenerator>

namespace {

// Builds the expected trailing cents pieces, with the number unpadded: joined, cents(5) reads "CON
// ( 5/100)".
QStringList cents(int c)
{
    return {"CON (", " ", QString::number(c), "/100)"};
}

// An independent reading of the words back into the whole part and cents.
bool readWords(const QString& words, qint64& whole, int& centsOut)
{
    // UN and UNO both map to 1, and CIEN and CIENTO both map to 100, so either form is accepted
    // wherever the converter uses it.
    static const QHash<QString, int> small = {
        {"UN", 1}, {"UNO", 1}, {"DOS", 2}, {"TRES", 3}, {"CUATRO", 4}, {"CINCO", 5}, {"SEIS", 6}, {"SIETE", 7},
        {"OCHO", 8}, {"NUEVE", 9}, {"DIEZ", 10}, {"ONCE", 11}, {"DOCE", 12}, {"TRECE", 13}, {"CATORCE", 14},
        {"QUINCE", 15}, {"DIECISEIS", 16}, {"DIECISIETE", 17}, {"DIECIOCHO", 18}, {"DIECINUEVE", 19},
        {"VEINTE", 20}, {"VEINTIUN", 21}, {"VEINTIDOS", 22}, {"VEINTITRES", 23}, {"VEINTICUATRO", 24},
        {"VEINTICINCO", 25}, {"VEINTISEIS", 26}, {"VEINTISIETE", 27}, {"VEINTIOCHO", 28}, {"VEINTINUEVE", 29},
        {"TREINTA", 30}, {"CUARENTA", 40}, {"CINCUENTA", 50}, {"SESENTA", 60}, {"SETENTA", 70}, {"OCHENTA", 80},
        {"NOVENTA", 90}, {"CIEN", 100}, {"CIENTO", 100}, {"DOSCIENTOS", 200}, {"TRESCIENTOS", 300},
        {"CUATROCIENTOS", 400}, {"QUINIENTOS", 500}, {"SEISCIENTOS", 600}, {"SETECIENTOS", 700},
        {"OCHOCIENTOS", 800}, {"NOVECIENTOS", 900}};
    // The cents sit between "CON ( " (6 characters) and the closing "/100)" (5 characters). For
    // "DOCE  CON ( 0/100)" the mid call takes just "0".
    const qsizetype con = words.indexOf(QStringLiteral("CON ( "));
    if (con < 0 || !words.endsWith(QStringLiteral("/100)")))
        return false;
    bool ok = false;
    centsOut = words.mid(con + 6, words.size() - con - 6 - 5).toInt(&ok);
    if (!ok)
        return false;
    qint64 total = 0, current = 0;
    // Words are summed left to right. Small values add into current, MIL multiplies current (a
    // bare MIL counts as 1000), and MILLON/MILLONES moves current times a million into total.
    // Example: TREINTA Y UN MIL UN MILLONES gives 31, then 31000, then 31001, then 31001000000.
    for (const QString& word : words.left(con).split(u' ', Qt::SkipEmptyParts)) {
        // Y only joins tens and units and carries no value.
        if (word == QStringLiteral("Y"))
            continue;
        if (word == QStringLiteral("MIL")) {
            current = (current == 0 ? 1 : current) * 1000;
        } else if (word == QStringLiteral("MILLON") || word == QStringLiteral("MILLONES")) {
            total += (current == 0 ? 1 : current) * 1000000;
            current = 0;
        } else if (small.contains(word)) {
            current += small.value(word);
        } else {
            // Any unknown word, MENOS and CERO included, makes the reading fail. The random test
            // skips zero and draws no negatives.
            return false;
        }
    }
    whole = total + current;
    return true;
}

} // namespace

class TestWords : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function, so a locale set by one test never carries into
    // the next.
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void pieces_data();
    void pieces();
    void oddText();
    void randomAmountsReadBack();
    void randomTextNeverBreaks();
};

void TestWords::pieces_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<qlonglong>("units");
    QTest::addColumn<QStringList>("expected");
    struct Case {
        const char* name;
        qlonglong units;
        QStringList pieces;
    };
    // Each case name is the amount, and units count ten-thousandths: "1.01" is 10100 and "1234.45"
    // is 12344500. The "10.995" case expects DIEZ with cents 100.
    const QList<Case> cases = {
        {"0", 0, {"CERO"}},
        {"0.05", 500, cents(5)},
        {"1", 10000, QStringList{" UNO "} + cents(0)},
        {"1.01", 10100, QStringList{" UNO "} + cents(1)},
        {"21", 210000, QStringList{"VEINTIUN ", " "} + cents(0)},
        {"31", 310000, QStringList{"TREINTA ", " Y ", "UN ", " "} + cents(0)},
        {"100", 1000000, QStringList{"CIEN", " "} + cents(0)},
        {"101", 1010000, QStringList{"CIENTO ", "UN ", " "} + cents(0)},
        {"1000", 10000000, QStringList{" MIL "} + cents(0)},
        {"1001", 10010000, QStringList{" MIL ", " UNO "} + cents(0)},
        {"1031", 10310000, QStringList{" MIL ", "TREINTA ", " Y ", "UNO ", " "} + cents(0)},
        {"2000", 20000000, QStringList{"DOS ", " MIL "} + cents(0)},
        {"21000", 210000000, QStringList{"VEINTIUN ", " MIL "} + cents(0)},
        {"100000", 1000000000, QStringList{"CIEN ", " MIL "} + cents(0)},
        {"1234.45", 12344500, QStringList{" MIL ", "DOSCIENTOS ", "TREINTA ", " Y ", "CUATRO ", " "} + cents(45)},
        {"1000000", 10000000000, QStringList{" UN MILLON "} + cents(0)},
        {"3000001", 30000010000, QStringList{"TRES ", " MILLONES ", " UNO "} + cents(0)},
        {"99999999.99", 999999999900,
         QStringList{"NOVENTA ", " Y ", "NUEVE ", " MILLONES ", "NOVECIENTOS ", "NOVENTA ", " Y ", "NUEVE ", " MIL ",
                     "NOVECIENTOS ", "NOVENTA ", " Y ", "NUEVE ", " "} + cents(99)},
        {"10.995", 109950, QStringList{"DIEZ ", " "} + cents(100)},
        {"100000000", 1000000000000, QStringList{" CIEN", " MILLONES "} + cents(0)},
        {"101000031", 1010000310000, QStringList{"CIENTO ", "UN ", " MILLONES ", "TREINTA ", " Y ", "UN ", " "} + cents(0)},
        {"1000000000", 10000000000000, QStringList{" MIL ", " MILLONES "} + cents(0)},
        {"2500000001.5", 25000000015000,
         QStringList{"DOS ", " MIL ", "QUINIENTOS ", " MILLONES ", " UNO "} + cents(50)},
        {"31001000000", 310010000000000, QStringList{"TREINTA ", " Y ", "UN ", " MIL ", "UN ", " MILLONES "} + cents(0)},
        {"-5", -50000, QStringList{"MENOS ", "CINCO ", " "} + cents(0)},
    };
    // Every case runs under a comma-decimal and a point-decimal locale with the same expected
    // pieces, so the words must not depend on the separator in the formatted text.
    for (const QString& locale : {QStringLiteral("es_AR"), QStringLiteral("en_US")})
        for (const Case& c : cases)
            QTest::newRow(qPrintable(locale + u' ' + QString::fromLatin1(c.name))) << locale << c.units << c.pieces;
}

void TestWords::pieces()
{
    QFETCH(QString, locale);
    QFETCH(qlonglong, units);
    QFETCH(QStringList, expected);
    // Set before formatting, so the text carries this locale's separator.
    QLocale::setDefault(QLocale(locale));
    const QString text = Money::fromUnits(units).format(QStringLiteral("0.0000"));
    // Both outputs are checked, and joining the pieces with nothing between them must give exactly
    // the full string.
    QCOMPARE(Global::NumeroEnLetrasPiezas(text), expected);
    QCOMPARE(Global::NumeroEnLetras(text), expected.join(QString()));
}

void TestWords::oddText()
{
    QLocale::setDefault(QLocale(QStringLiteral("es_AR")));
    // Raw text, not built through Money: a whole amount gives a doubled space before CON, and an
    // amount below one cent gives CERO alone.
    QCOMPARE(Global::NumeroEnLetras(QStringLiteral("12,00")), QStringLiteral("DOCE  CON ( 0/100)"));
    QCOMPARE(Global::NumeroEnLetras(QStringLiteral("0,00004")), QStringLiteral("CERO"));
    // Each of these, from empty text up to a value of 1000000000000, must give an empty string.
    for (const char* bad : {"", ",", "abc", "1,2,3", "--5", "1000000000000"})
        QVERIFY2(Global::NumeroEnLetras(QString::fromLatin1(bad)).isEmpty(), bad);
}

void TestWords::randomAmountsReadBack()
{
    // A fixed seed keeps all 40000 drawn amounts the same on every run, so a failure can be
    // repeated.
    QRandomGenerator random(20261213);
    for (const char* locale : {"es_AR", "en_US"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        for (int i = 0; i < 20000; ++i) {
            // Mostly slip-sized amounts, some up to the largest supported.
            const qint64 limit = i % 4 == 0 ? 100000000000000LL : 1000000000LL;
            const qint64 hundredths = qint64(random.bounded(quint64(limit)));
            // Hundredths times 100 gives Money units. For example, 12345 hundredths becomes
            // 1234500 units, formatted as 123.45 with the locale's separator.
            const QString text = Money::fromUnits(hundredths * 100).format(QStringLiteral("0.00"));
            const QString words = Global::NumeroEnLetras(text);
            // Zero yields CERO with no cents phrase, which readWords would reject, so it is
            // checked on its own.
            if (hundredths == 0) {
                QCOMPARE(words, QStringLiteral("CERO"));
                continue;
            }
            // Starting at -1 makes a reader that returns true without writing fail the next
            // comparison.
            qint64 whole = -1;
            int c = -1;
            QVERIFY2(readWords(words, whole, c), qPrintable(text + QStringLiteral(" -> ") + words));
            // For 12345 hundredths, the words must read back as whole 123 and cents 45.
            QVERIFY2(whole == hundredths / 100 && c == hundredths % 100, qPrintable(text + QStringLiteral(" -> ") + words));
        }
    }
}

void TestWords::randomTextNeverBreaks()
{
    QRandomGenerator random(7);
    const QString alphabet = QStringLiteral("0123456789,.-+ aZ_\t9999");
    for (const char* locale : {"es_AR", "en_US"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        // Taken after the default locale is set, so it matches that locale.
        const QChar sep = Global::SeparadorDecimal();
        for (int i = 0; i < 20000; ++i) {
            QString text;
            // Lengths run from 0 to 39, so empty text is drawn too.
            const int length = int(random.bounded(40));
            for (int k = 0; k < length; ++k)
                text += alphabet.at(int(random.bounded(int(alphabet.size()))));
            const auto money = Money::fromText(text);
            const QString words = Global::NumeroEnLetras(text);
            // Whatever fromText accepts must give empty words, CERO or a trailing cents phrase.
            // Whatever it rejects must give no words at all.
            QVERIFY(!money || words.isEmpty() || words == QStringLiteral("CERO") || words.endsWith(QStringLiteral("/100)")));
            if (!money)
                QVERIFY(words.isEmpty());
            // The test requires cleaning to leave at most one separator and to change nothing when
            // run again on its own output.
            const QString clean = Global::LimpiarDecimalTexto(text, sep);
            QVERIFY(clean.count(sep) <= 1);
            QCOMPARE(Global::LimpiarDecimalTexto(clean, sep), clean);
        }
    }
}

TALVEN_TEST_MAIN(TestWords)
#include "tst_words.moc"
