/*
 * Checks the Global helpers for numeric text: the decimal separator of the default locale, turning
 * commas into points, the keystroke filters for decimal and whole-number fields, and the CUIT
 * check. cleanup puts back the C locale after each test, since these tests set the default locale.
 */
#include "TestSupport.h"

#include "util/NumericText.h"

#include <QLocale>

class TestNumericText : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void separatorAndComaAPunto();
    void keyFilters_data();
    void keyFilters();
    void validarCuit_data();
    void validarCuit();
};

void TestNumericText::separatorAndComaAPunto()
{
    QLocale::setDefault(QLocale(QStringLiteral("es_AR")));
    QCOMPARE(Global::SeparadorDecimal(), QChar(u','));
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    QCOMPARE(Global::SeparadorDecimal(), QChar(u'.'));
    // ComaAPunto replaces every comma with a point and does not check the result, so "1,2,3"
    // becomes "1.2.3".
    QCOMPARE(Global::ComaAPunto(QStringLiteral("1234,56")), QStringLiteral("1234.56"));
    QCOMPARE(Global::ComaAPunto(QStringLiteral("1,2,3")), QStringLiteral("1.2.3"));
}

void TestNumericText::keyFilters_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("decimal");
    QTest::addColumn<int>("integer");
    for (const char* locale : {"es_AR", "en_US"}) {
        // In the decimal filter both a comma and a point key come out as the locale's decimal
        // mark, while the whole-number filter refuses them with 0; digits and backspace, key 8,
        // pass unchanged, and every other key tried gives 0.
        const int sep = QString::fromLatin1(locale) == QStringLiteral("es_AR") ? ',' : '.';
        const QString l = QString::fromLatin1(locale);
        QTest::addRow("%s comma", locale) << l << int(',') << sep << 0;
        QTest::addRow("%s point", locale) << l << int('.') << sep << 0;
        QTest::addRow("%s zero", locale) << l << int('0') << int('0') << int('0');
        QTest::addRow("%s nine", locale) << l << int('9') << int('9') << int('9');
        QTest::addRow("%s backspace", locale) << l << 8 << 8 << 8;
        QTest::addRow("%s letter", locale) << l << int('a') << 0 << 0;
        QTest::addRow("%s minus", locale) << l << int('-') << 0 << 0;
        QTest::addRow("%s blank", locale) << l << int(' ') << 0 << 0;
        QTest::addRow("%s enter", locale) << l << 13 << 0 << 0;
        QTest::addRow("%s enye", locale) << l << 0xF1 << 0 << 0;
    }
}

void TestNumericText::keyFilters()
{
    QFETCH(QString, locale);
    QFETCH(int, key);
    QFETCH(int, decimal);
    QFETCH(int, integer);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(Global::FiltroTeclaDecimal(key), decimal);
    QCOMPARE(Global::FiltroTeclaEntero(key), integer);
}

void TestNumericText::validarCuit_data()
{
    QTest::addColumn<QString>("cuit");
    QTest::addColumn<bool>("valid");
    // The expected results follow the mod-11 check with weights 5,4,3,2,7,6,5,4,3,2: for
    // 20-12345678 the sum is 148, 148 mod 11 is 5, and 11 minus 5 gives the check digit 6.
    QTest::newRow("valid") << "20-12345678-6" << true;
    QTest::newRow("wrong check digit") << "20-12345678-5" << false;
    QTest::newRow("all zeros") << "00-00000000-0" << false;
    QTest::newRow("sum 15") << "30-00000000-0" << false;
    // 27-12345678 sums to 176, a multiple of 11, so its check digit is 0; 30-12345678 leaves 10
    // and needs 1, and 20-00000001 leaves 1, asking for 10, which no single digit can be.
    QTest::newRow("check 0 from r 0") << "27-12345678-0" << true;
    QTest::newRow("check 1") << "30-12345678-1" << true;
    QTest::newRow("r 1 asks for 10") << "20-00000001-0" << false;
    QTest::newRow("blank first") << "2_-12345678-6" << false;
    QTest::newRow("blank middle") << "20-1234_678-6" << false;
    QTest::newRow("blank last") << "20-12345678-_" << false;
    QTest::newRow("empty mask") << "__-________-_" << false;
    QTest::newRow("empty") << "" << false;
    // Without dashes the digits still read in order and a trailing blank is ignored, but a leading
    // blank moves every digit one place and breaks the check.
    QTest::newRow("no dashes") << "20123456786" << true;
    QTest::newRow("trailing blank") << "20-12345678-6 " << true;
    QTest::newRow("leading blank shifts the digits") << " 20-12345678-6" << false;
    QTest::newRow("letter counts zero") << "20-12345678-X" << false;
}

void TestNumericText::validarCuit()
{
    QFETCH(QString, cuit);
    QFETCH(bool, valid);
    QCOMPARE(Global::ValidarCuit(cuit), valid);
}

TALVEN_TEST_MAIN(TestNumericText)
#include "tst_numerictext.moc"
