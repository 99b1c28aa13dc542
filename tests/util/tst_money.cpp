/*
 * Checks Money, an amount kept as a whole number of units, ten thousand to the currency unit, so
 * 1234.56 is 12345600 units. The rows cover reading text in a comma or a point locale, building
 * from doubles, formatting with patterns, exact arithmetic, and the range checks that throw
 * MoneyOverflow. useLocale changes the default QLocale, which parsing and formatting are expected
 * to follow. cleanup puts back the C locale after each test so one test's locale cannot leak into
 * the next.
 */
#include "TestSupport.h"

#include "util/Money.h"

#include <QLocale>
#include <functional>
#include <limits>

namespace {
// The two kinds of system the program meets: comma and point separators.
void useLocale(const QString& name)
{
    // Every QLocale built afterwards with no arguments takes this locale, and the rows below
    // expect Money's parsing and formatting to follow it.
    QLocale::setDefault(QLocale(name));
}
} // namespace

class TestMoney : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void fromText_data();
    void fromText();
    void fromDouble_data();
    void fromDouble();
    void format_data();
    void format();
    void formatNumber_data();
    void formatNumber();
    void arithmetic();
    void overflow_data();
    void overflow();
};

void TestMoney::fromText_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<qlonglong>("units");
    QTest::addColumn<bool>("beyondRange"); // a number, but not money
    // Units are ten-thousandths, so "1234,56" gives 12345600, and "1.5" in es_AR, where the point
    // only groups, reads as 15, or 150000 units.
    QTest::newRow("es decimal") << "es_AR" << "1234,56" << true << 12345600LL << false;
    QTest::newRow("es grouped") << "es_AR" << "1.234,56" << true << 12345600LL << false;
    QTest::newRow("es point is grouping") << "es_AR" << "1.5" << true << 150000LL << false;
    QTest::newRow("en decimal") << "en_US" << "1234.56" << true << 12345600LL << false;
    QTest::newRow("en comma is grouping") << "en_US" << "1,5" << true << 150000LL << false;
    // Past the fourth decimal, ties go to the even unit: 12,34565 is 123456.5 units and rounds
    // down to 123456, 12,34575 is 123457.5 and rounds up to 123458, and -0.00015 is -1.5 and goes
    // to -2.
    QTest::newRow("half to even down") << "es_AR" << "12,34565" << true << 123456LL << false;
    QTest::newRow("half to even up") << "es_AR" << "12,34575" << true << 123458LL << false;
    QTest::newRow("above half") << "en_US" << "12.345651" << true << 123457LL << false;
    QTest::newRow("below half") << "en_US" << "12.3456499999" << true << 123456LL << false;
    QTest::newRow("negative half") << "en_US" << "-0.00015" << true << -2LL << false;
    QTest::newRow("trailing separator") << "es_AR" << "15," << true << 150000LL << false;
    QTest::newRow("leading separator") << "es_AR" << ",5" << true << 5000LL << false;
    QTest::newRow("blanks and sign") << "en_US" << "  +7 " << true << 70000LL << false;
    // The largest value is qint64's top, 9223372036854775807 units; anything past it, as in the
    // last rows, is beyond range rather than not a number.
    QTest::newRow("largest") << "en_US" << "922337203685477.5807" << true << 9223372036854775807LL << false;
    QTest::newRow("empty") << "es_AR" << "" << false << 0LL << false;
    QTest::newRow("only separator") << "es_AR" << "," << false << 0LL << false;
    QTest::newRow("only separators") << "es_AR" << ",.,." << false << 0LL << false;
    QTest::newRow("letters") << "es_AR" << "abc" << false << 0LL << false;
    QTest::newRow("two decimal separators") << "es_AR" << "1,2,3" << false << 0LL << false;
    QTest::newRow("several signs") << "en_US" << "--1" << false << 0LL << false;
    QTest::newRow("inner sign") << "en_US" << "1-2" << false << 0LL << false;
    QTest::newRow("huge") << "en_US" << "99999999999999999999999" << false << 0LL << true;
    QTest::newRow("just too large") << "en_US" << "922337203685478" << false << 0LL << true;
    QTest::newRow("too large with decimals") << "es_AR" << "922337203685477,5808" << false << 0LL << true;
}

void TestMoney::fromText()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(qlonglong, units);
    QFETCH(bool, beyondRange);
    useLocale(locale);
    // The flag starts at the opposite of the expected value, so the comparison proves fromText
    // wrote it instead of leaving it alone.
    bool outOfRange = !beyondRange;
    const auto money = Money::fromText(text, &outOfRange);
    QCOMPARE(money.has_value(), isNumber);
    QCOMPARE(outOfRange, beyondRange);
    if (isNumber)
        QCOMPARE(money->units(), units);
}

void TestMoney::fromDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qlonglong>("units");
    QTest::newRow("plain") << 61.728 << true << 617280LL;
    // Doubles round the same way: 0.00005 is half a unit and goes to 0, 0.00025 is 2.5 units and
    // goes to 2, and -1.23456 is -12345.6 and goes to -12346; NaN, infinity and 1e30 give no
    // value.
    QTest::newRow("tie to even down") << 0.00005 << true << 0LL;
    QTest::newRow("tie to even up") << 0.00025 << true << 2LL;
    QTest::newRow("negative") << -1.23456 << true << -12346LL;
    QTest::newRow("nan") << std::nan("") << false << 0LL;
    QTest::newRow("infinite") << HUGE_VAL << false << 0LL;
    QTest::newRow("too large") << 1e30 << false << 0LL;
}

void TestMoney::fromDouble()
{
    QFETCH(double, value);
    QFETCH(bool, ok);
    QFETCH(qlonglong, units);
    const auto money = Money::fromDouble(value);
    QCOMPARE(money.has_value(), ok);
    if (ok)
        QCOMPARE(money->units(), units);
    // A payroll times the first percentage.
    QCOMPARE((Money::fromUnits(123456000) * 0.005).units(), 617280LL);
}

void TestMoney::format_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<qlonglong>("units");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    // 617280 units is 61.728, shown with the locale's decimal mark and rounded to two decimals as
    // 61.73.
    QTest::newRow("es 0.00") << "es_AR" << 617280LL << "0.00" << "61,73";
    QTest::newRow("en 0.00") << "en_US" << 617280LL << "0.00" << "61.73";
    // Formatting rounds half away from zero, unlike parsing: 50 units is 0.005 and shows as 0,01,
    // -50 as -0,01, while -49 rounds to zero and shows no minus sign.
    QTest::newRow("half away up") << "es_AR" << 50LL << "0.00" << "0,01";
    QTest::newRow("half away negative") << "es_AR" << -50LL << "0.00" << "-0,01";
    QTest::newRow("below half negative is zero") << "es_AR" << -49LL << "0.00" << "0,00";
    QTest::newRow("zero") << "en_US" << 0LL << "0.00" << "0.00";
    QTest::newRow("0.0000") << "es_AR" << 617280LL << "0.0000" << "61,7280";
    QTest::newRow("0.000") << "es_AR" << 617285LL << "0.000" << "61,729";
    QTest::newRow("0.0") << "en_US" << 617280LL << "0.0" << "61.7";
    QTest::newRow("0.000000") << "en_US" << 617280LL << "0.000000" << "61.728000";
    // Without a decimal point in the pattern the amount is shown whole, padded to the count of
    // zeros: 50000 units is 5 and shows as 05, and 125000 is 12.5 and rounds to 13.
    QTest::newRow("00") << "es_AR" << 50000LL << "00" << "05";
    QTest::newRow("00 rounds") << "es_AR" << 125000LL << "00" << "13";
    QTest::newRow("0000") << "es_AR" << 1230000LL << "0000" << "0123";
    // "#,##0.00" groups thousands with the locale's group mark, so the same 1234567.89 shows with
    // points in es_AR and commas in en_US.
    QTest::newRow("es grouped") << "es_AR" << 12345678900LL << "#,##0.00" << "1.234.567,89";
    QTest::newRow("en grouped") << "en_US" << 12345678900LL << "#,##0.00" << "1,234,567.89";
    QTest::newRow("grouped small") << "es_AR" << 9990000LL << "#,##0.00" << "999,00";
    QTest::newRow("grouped negative") << "en_US" << -10000000LL << "#,##0.00" << "-1,000.00";
}

void TestMoney::format()
{
    QFETCH(QString, locale);
    QFETCH(qlonglong, units);
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    useLocale(locale);
    QCOMPARE(Money::fromUnits(units).format(pattern), text);
}

void TestMoney::formatNumber_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::newRow("percentage") << "es_AR" << 0.5 << "0.00" << "0,50";
    // The nearest double to 1.005 lies just below it, yet the expected text is 1.01, as 2,68 is
    // for 2.675; -0.125 shows as -0.13, away from zero.
    QTest::newRow("decimal half away") << "en_US" << 1.005 << "0.00" << "1.01";
    QTest::newRow("another half") << "es_AR" << 2.675 << "0.00" << "2,68";
    QTest::newRow("coefficient") << "es_AR" << 1.23456 << "0.0000" << "1,2346";
    QTest::newRow("tiny") << "en_US" << 1e-20 << "0.00" << "0.00";
    QTest::newRow("whole") << "en_US" << 1234.0 << "0.00" << "1234.00";
    QTest::newRow("negative") << "en_US" << -0.125 << "0.00" << "-0.13";
}

void TestMoney::formatNumber()
{
    QFETCH(QString, locale);
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    useLocale(locale);
    // The leading :: reaches the free function, which the slot of the same name would otherwise
    // hide inside the class.
    QCOMPARE(::formatNumber(value, pattern), text);
}

void TestMoney::arithmetic()
{
    for (const char* name : {"es_AR", "en_US"}) {
        useLocale(QString::fromLatin1(name));
        // The text is built by the current locale, so each pass feeds fromText the decimal mark it
        // expects; the dereference relies on the text always parsing.
        const Money a = *Money::fromText(QLocale().toString(0.1, 'f', 1));
        const Money b = *Money::fromText(QLocale().toString(0.2, 'f', 1));
        QCOMPARE((a + b).units(), 3000LL); // exact, unlike doubles
        QVERIFY(a + b == Money::fromUnits(3000));
        QVERIFY(a < b);
        // The difference is -0.1, and format with no pattern must match the locale's own
        // two-decimal form of it.
        QCOMPARE((a - b).format(), QLocale().toString(-0.1, 'f', 2));
        QCOMPARE((a * 3.0).units(), 3000LL);
        // 12345678 units is 1234.5678, and toSql gives two decimals with a point in both locales,
        // 1234.57.
        QCOMPARE(Money::fromUnits(12345678).toSql(), QStringLiteral("1234.57"));
        // roundedTo(2) rounds half away from zero: -5 units is -0.0005 and goes to 0, -50 is
        // -0.005 and goes to -0.01, which is -100 units; the floor of one unit below zero is -1.
        QCOMPARE(Money::fromUnits(-5).roundedTo(2).units(), 0LL);
        QCOMPARE(Money::fromUnits(-50).roundedTo(2).units(), -100LL);
        QCOMPARE(Money::fromUnits(-1).floor(), -1LL);
    }
    // fromVariant accepts a double, a point-form string or a null variant, the last giving zero.
    QCOMPARE(Money::fromVariant(QVariant(61.728)).units(), 617280LL);
    QCOMPARE(Money::fromVariant(QVariant(QStringLiteral("1234.5"))).units(), 12345000LL);
    QCOMPARE(Money::fromVariant(QVariant()).units(), 0LL);
}

namespace {
// Operations near and beyond the money range, by row name.
const QMap<QString, std::function<Money()>>& rangeOperations()
{
    // The static amounts are built once, on the first call; half is 5e14, or 5e18 units, so two
    // halves pass qint64's top of about 9.22e18. The point is handed to fromText directly so the
    // value does not hang on the default locale.
    static const Money half = *Money::fromText(QStringLiteral("500000000000000"), u'.', QChar());
    static const Money top = Money::fromUnits(std::numeric_limits<qint64>::max());
    static const Money bottom = Money::fromUnits(std::numeric_limits<qint64>::min());
    // The map keys are the row names of overflow_data, so a row and its operation are paired by
    // name alone.
    static const QMap<QString, std::function<Money()>> operations = {
        {"sum of two halves", [] { return half + half; }},
        {"sum in place", [] { Money m = half; m += half; return m; }},
        {"difference", [] { return -half - half; }},
        {"difference in place", [] { Money m = -half; m -= half; return m; }},
        {"negated lowest", [] { return -bottom; }},
        {"top plus zero", [] { return top + Money(); }},
        {"lowest minus zero", [] { return bottom - Money(); }},
        {"product beyond", [] { return half * 2.0; }},
        {"product within", [] { return half * 1.5; }},
        {"product by infinity", [] { return half * HUGE_VAL; }},
        {"product by nan", [] { return half * std::nan(""); }},
        {"whole amount", [] { return Money::fromInteger(1000000000000000LL); }},
        {"double beyond", [] { return Money::fromDoubleOrZero(1e16); }},
        {"double nan", [] { return Money::fromDoubleOrZero(std::nan("")); }},
        {"database text", [] { return Money::fromVariant(QVariant(QStringLiteral("99999999999999999999"))); }},
        {"database double", [] { return Money::fromVariant(QVariant(1e20)); }},
        {"rounding past the top", [] { return top.roundedTo(0); }},
    };
    return operations;
}
} // namespace

void TestMoney::overflow_data()
{
    QTest::addColumn<bool>("overflows");
    QTest::addColumn<qlonglong>("units");
    constexpr qlonglong top = std::numeric_limits<qint64>::max();
    constexpr qlonglong bottom = std::numeric_limits<qint64>::min();
    QTest::newRow("sum of two halves") << true << 0LL;
    QTest::newRow("sum in place") << true << 0LL;
    QTest::newRow("difference") << true << 0LL;
    QTest::newRow("difference in place") << true << 0LL;
    QTest::newRow("negated lowest") << true << 0LL;
    QTest::newRow("top plus zero") << false << top;
    QTest::newRow("lowest minus zero") << false << bottom;
    QTest::newRow("product beyond") << true << 0LL;
    // half times 1.5 is 7.5e18 units, just within range, and comes out exact.
    QTest::newRow("product within") << false << 7500000000000000000LL;
    QTest::newRow("product by infinity") << true << 0LL;
    QTest::newRow("product by nan") << true << 0LL;
    // fromInteger of 1e15 whole units would be 1e19 units, past the top; fromDoubleOrZero throws
    // for 1e16 as well, but turns NaN into zero, as the next row shows.
    QTest::newRow("whole amount") << true << 0LL;
    QTest::newRow("double beyond") << true << 0LL;
    QTest::newRow("double nan") << false << 0LL;
    QTest::newRow("database text") << true << 0LL;
    QTest::newRow("database double") << true << 0LL;
    // The top amount ends in .5807, so rounding it to a whole number goes up, one step past the
    // range.
    QTest::newRow("rounding past the top") << true << 0LL;
}

void TestMoney::overflow()
{
    QFETCH(bool, overflows);
    QFETCH(qlonglong, units);
    // currentDataTag is the running row's name; a name missing from the map gives an empty
    // std::function, which the next check catches before it is called.
    const auto operation = rangeOperations().value(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(operation);
    if (overflows) {
        QVERIFY_THROWS_EXCEPTION(MoneyOverflow, operation());
    } else {
        QCOMPARE(operation().units(), units);
    }
}

TALVEN_TEST_MAIN(TestMoney)
#include "tst_money.moc"
