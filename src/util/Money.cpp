/*
 * Converts Money, a signed 64-bit count of units at four decimals, to and from doubles, text and
 * QVariant, and formats amounts and doubles by patterns built from '0', '#', ',' and '.'. Text is
 * read digit by digit, never through a double, and places beyond the fourth are rounded half to
 * even. Output goes through render, which rounds half away from zero and uses the locale group
 * separator and Global::SeparadorDecimal. formatNumber first reduces a double to its 15
 * significant digits so it can share render. Out-of-range values come back as nullopt from
 * fromDouble and fromText, and as MoneyOverflow from the throwing helpers and operators.
 */
#include "util/Money.h"

#include "util/NumericText.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace {

// wholeDigits is the minimum number of whole digits (the '0's before the point), and decimals is
// the number of '0's after it. Any ',' before the point turns grouping on, so "#,##0.00" gives 1,
// 2 and true.
struct Pattern {
    int wholeDigits = 1;
    int decimals = 0;
    bool grouping = false;
};

Pattern parsePattern(const QString& pattern)
{
    Pattern p;
    // Views, not copies: amounts are formatted by the thousand.
    const qsizetype point = pattern.indexOf(u'.');
    const QStringView whole = point < 0 ? QStringView(pattern) : QStringView(pattern).left(point);
    const QStringView fraction = point < 0 ? QStringView() : QStringView(pattern).mid(point + 1);
    p.wholeDigits = int(whole.count(u'0'));
    p.decimals = int(fraction.count(u'0'));
    p.grouping = whole.contains(u',');
    return p;
}

// Writes a magnitude given as a whole number at scaleDecimals decimals.
QString render(bool negative, quint64 magnitude, int scaleDecimals, const Pattern& p)
{
    // Round half away from zero: only the first dropped digit decides.
    quint64 value = magnitude;
    // Digits are dropped one at a time. For example, 12560 at four decimals rounded to two drops 0
    // and then 6, giving 126, that is 1.26.
    int decimals = scaleDecimals;
    while (decimals > p.decimals) {
        const quint64 dropped = value % 10;
        value /= 10;
        --decimals;
        if (decimals == p.decimals && dropped >= 5)
            ++value;
    }
    // When the pattern asks for more decimals than the value has, decimals stays at scaleDecimals
    // and the missing places are filled with zeros further down.
    quint64 pow = 1;
    for (int i = 0; i < decimals; ++i)
        pow *= 10;
    // Built in place, without intermediate strings: amounts are formatted
    // by the thousand (a grid of branches).
    quint64 whole = value / pow, fraction = value % pow;
    char16_t digits[24];
    int count = 0;
    // Digits are collected least significant first, so zero yields the single digit "0". Padding
    // to wholeDigits stops at the 24 slots of the buffer.
    do {
        digits[count++] = char16_t(u'0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    while (count < p.wholeDigits && count < 24)
        digits[count++] = u'0';
    // "#.00" style: no lone zero before the separator.
    const bool noWhole = p.wholeDigits == 0 && count == 1 && digits[0] == u'0' && p.decimals > 0;
    QString out;
    out.reserve(count + count / 3 + p.decimals + 2);
    // The sign is shown only when the rounded value is not zero, so -0.004 at two decimals prints
    // without a minus.
    if (negative && value != 0)
        out += u'-';
    if (!noWhole) {
        QString wholeText;
        wholeText.reserve(count);
        for (int i = count - 1; i >= 0; --i)
            wholeText += QChar(digits[i]);
        if (p.grouping) {
            const QString group = QLocale().groupSeparator();
            // Separators are inserted from the right every three digits, so 1234567 becomes
            // 1.234.567 when the locale groups with '.'.
            for (qsizetype at = wholeText.size() - 3; at > 0; at -= 3)
                wholeText.insert(at, group);
        }
        out += wholeText;
    }
    if (p.decimals > 0) {
        out += Global::SeparadorDecimal();
        char16_t fractionDigits[24];
        // The fraction is filled from its last digit backwards so leading zeros stay; for example,
        // fraction 5 at two decimals gives "05".
        for (int i = decimals - 1; i >= 0; --i) {
            fractionDigits[i] = char16_t(u'0' + fraction % 10);
            fraction /= 10;
        }
        out.append(reinterpret_cast<const QChar*>(fractionDigits), decimals);
        for (int i = decimals; i < p.decimals; ++i)
            out += u'0';
    }
    return out;
}

} // namespace

std::optional<Money> Money::fromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // Exactly the range of a signed 64-bit count: [-2^63, 2^63).
    constexpr double limit = 9223372036854775808.0;
    // nearbyint rounds in the current rounding mode. The negated test also refuses values beyond
    // the bound: -2^63 fits a qint64, 2^63 does not.
    const double scaled = std::nearbyint(value * double(Scale));
    if (!(scaled >= -limit && scaled < limit))
        return std::nullopt;
    return Money(static_cast<qint64>(scaled));
}

Money Money::fromDoubleOrZero(double value)
{
    // NaN gives zero; infinities and out-of-range values throw.
    if (std::isnan(value))
        return Money();
    if (const auto money = fromDouble(value))
        return *money;
    throw MoneyOverflow();
}

std::optional<Money> Money::fromText(const QString& text, bool* outOfRange)
{
    const QLocale locale;
    const QString group = locale.groupSeparator();
    // Only the first character of the locale's group separator is used; an empty one means no
    // grouping.
    return fromText(text, Global::SeparadorDecimal(), group.isEmpty() ? QChar() : group.at(0), outOfRange);
}

std::optional<Money> Money::fromText(const QString& text, QChar decimalSeparator, QChar groupSeparator,
                                     bool* outOfRange)
{
    if (outOfRange)
        *outOfRange = false;
    // A number beyond the range is told apart from text that is no number.
    bool tooLarge = false;
    const QString s = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s.at(i) == u'-' || s.at(i) == u'+')) {
        negative = s.at(i) == u'-';
        ++i;
    }
    // Exact decimal reading: whole digits, then fraction digits.
    quint64 whole = 0;
    QString fraction;
    bool sawDigit = false;
    bool inFraction = false;
    constexpr quint64 maxWhole = quint64(std::numeric_limits<qint64>::max() / Scale);
    for (; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c >= u'0' && c <= u'9') {
            sawDigit = true;
            if (inFraction) {
                fraction += c;
            } else {
                // Past maxWhole the accumulation stops, so whole cannot wrap. Scanning goes on, so
                // text that also holds a bad character returns nullopt without setting outOfRange.
                if (!tooLarge)
                    whole = whole * 10 + quint64(c.unicode() - u'0');
                if (whole > maxWhole)
                    tooLarge = true;
            }
        } else if (c == decimalSeparator && !inFraction) {
            inFraction = true;
        } else if (!groupSeparator.isNull() && c == groupSeparator && !inFraction && c != decimalSeparator) {
            continue;
        } else {
            return std::nullopt;
        }
    }
    if (!sawDigit)
        return std::nullopt;
    if (tooLarge) {
        if (outOfRange)
            *outOfRange = true;
        return std::nullopt;
    }
    // The first four fraction digits are kept, and a short fraction is padded, so "1.5" gives 1 *
    // Scale + 5000.
    quint64 kept = 0;
    for (int k = 0; k < 4; ++k)
        kept = kept * 10 + quint64(k < fraction.size() ? fraction.at(k).unicode() - u'0' : 0);
    quint64 units = whole * quint64(Scale) + kept;
    // Beyond four decimals the value rounds half to even: 0.00005 stays 0, 0.00015 becomes 0.0002,
    // and 0.000051 becomes 0.0001.
    if (fraction.size() > 4) {
        const QString rest = fraction.mid(4);
        const QChar first = rest.at(0);
        bool beyondHalf = false;
        for (qsizetype k = 1; k < rest.size(); ++k)
            if (rest.at(k) != u'0')
                beyondHalf = true;
        if (first > u'5' || (first == u'5' && beyondHalf) || (first == u'5' && !beyondHalf && (units % 2) == 1))
            ++units;
    }
    // whole is at most maxWhole, but adding kept or the round-up can still pass the qint64
    // maximum.
    if (units > quint64(std::numeric_limits<qint64>::max())) {
        if (outOfRange)
            *outOfRange = true;
        return std::nullopt;
    }
    const qint64 signedUnits = static_cast<qint64>(units);
    return Money(negative ? -signedUnits : signedUnits);
}

Money Money::fromVariant(const QVariant& value)
{
    // A null or invalid variant is zero.
    if (value.isNull() || !value.isValid())
        return Money();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDoubleOrZero(value.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Money::fromInteger(value.toLongLong());
    // Any other type is read through its string form with '.' as decimal and no grouping. Text
    // that is no number gives zero, and a number too large throws.
    default: {
        bool outOfRange = false;
        const auto money = fromText(value.toString(), u'.', QChar(), &outOfRange);
        if (outOfRange)
            throw MoneyOverflow();
        return money.value_or(Money());
    }
    }
}

qint64 Money::floor() const
{
    // Division truncates toward zero, so a negative value with a remainder steps down by one; for
    // example, -1.5 floors to -2.
    qint64 q = units_ / Scale;
    if (units_ % Scale != 0 && units_ < 0)
        --q;
    return q;
}

Money Money::roundedTo(int decimals) const
{
    // step is 10 to the power of (4 - decimals), and decimals of 4 or more keep the value. The
    // magnitude rounds half away from zero: 1.2350 to two decimals is 12350, the remainder 50
    // doubled reaches 100, giving 12400, that is 1.24.
    quint64 step = 1;
    for (int i = decimals; i < 4; ++i)
        step *= 10;
    if (step == 1)
        return *this;
    const quint64 magnitude = units_ < 0 ? quint64(0) - quint64(units_) : quint64(units_);
    quint64 rounded = (magnitude / step) * step;
    if (magnitude % step * 2 >= step)
        rounded += step;
    // Rounding up near the limit, or the magnitude of the most negative value, can exceed the
    // qint64 maximum.
    if (rounded > quint64(std::numeric_limits<qint64>::max()))
        throw MoneyOverflow();
    return Money(units_ < 0 ? -qint64(rounded) : qint64(rounded));
}

QString Money::format(const QString& pattern) const
{
    const bool negative = units_ < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(units_) : quint64(units_);
    return render(negative, magnitude, 4, parsePattern(pattern));
}

QString Money::toSql() const
{
    // Two decimals with no grouping, since the pattern has no ','; the locale decimal separator is
    // then replaced by '.'.
    return Global::ComaAPunto(format(QStringLiteral("0.00"))).replace(Global::SeparadorDecimal(), u'.');
}

Money operator*(Money amount, double factor)
{
    // The product goes through a double, so it keeps about 15 significant digits; an out-of-range
    // product throws.
    if (const auto product = Money::fromDouble(amount.toDouble() * factor))
        return *product;
    throw MoneyOverflow();
}

QString formatNumber(double value, const QString& pattern)
{
    if (!std::isfinite(value))
        return QString();
    // The double's 15 significant digits, read exactly as decimal text.
    const QString text = QString::number(value, 'e', 14); // d.dddddddddddddde±x
    const bool negative = text.startsWith(u'-');
    const QString body = negative ? text.mid(1) : text;
    const qsizetype e = body.indexOf(u'e');
    // For example, 1234.5 gives "1.23450000000000e+03", so digits is the 15 digits
    // "123450000000000" and exponent is 3. scale is then 15 - 1 - 3 = 11, that is 123450000000000
    // / 10^11.
    QString digits = body.left(e).remove(u'.');
    const int exponent = body.mid(e + 1).toInt();
    // value = 0.digits * 10^(exponent+1); express as integer at `scale` decimals.
    int scale = int(digits.size()) - 1 - exponent;
    // A large exponent gives a negative scale: 1e20 has scale -6, so six zeros are appended and
    // scale becomes 0.
    if (scale < 0) {
        digits += QString(-scale, u'0');
        scale = 0;
    }
    // Half away from zero needs one digit beyond the pattern, no more.
    const Pattern p = parsePattern(pattern);
    // Trailing digits are chopped until one digit is left beyond the pattern. With "0.00" and
    // scale 11, 1234.5 keeps scale 3, 1234500, which render writes as 1234.50.
    while (scale > p.decimals + 1 && digits.size() > 1) {
        digits.chop(1);
        --scale;
    }
    bool ok = false;
    // The digit string must fit an unsigned 64-bit number, so magnitudes from about 1.8e19 up
    // return empty text.
    const quint64 magnitude = digits.toULongLong(&ok);
    if (!ok)
        return QString();
    return render(negative, magnitude, scale, p);
}
