#pragma once
#include <QChar>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <optional>
#include <stdexcept>

// An amount beyond the money range (a sum, a product or a conversion); the
// windows report it as "Número no válido.".
class MoneyOverflow : public std::overflow_error {
public:
    MoneyOverflow() : std::overflow_error("money amount out of range") {}
};

// A money amount: a signed 64-bit count of ten-thousandths. Conversions
// into money round to four decimals, an exact half to the even neighbour;
// formatting rounds half away from zero. Arithmetic and conversions that
// leave the range throw MoneyOverflow instead of wrapping around.
class Money {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 tenThousandths) { return Money(tenThousandths); }
    static constexpr Money fromInteger(qint64 whole)
    {
        qint64 units = 0;
        if (__builtin_mul_overflow(whole, Scale, &units))
            throw MoneyOverflow();
        return Money(units);
    }

    // x * 10000 rounded half to even; NaN or out of range gives nothing.
    static std::optional<Money> fromDouble(double value);
    // As fromDouble; NaN gives 0, a value beyond the range throws.
    static Money fromDoubleOrZero(double value);

    // Text typed with the system's number format: its decimal separator, its
    // thousands separator ignored, blanks around and one leading sign
    // allowed. Anything else is not a number. A number beyond the range
    // gives nothing too, and sets *outOfRange when given.
    static std::optional<Money> fromText(const QString& text, bool* outOfRange = nullptr);
    // The same with explicit separators (a point and no grouping for SQL).
    static std::optional<Money> fromText(const QString& text, QChar decimalSeparator, QChar groupSeparator,
                                         bool* outOfRange = nullptr);
    // A database value: a number, or text in the point form; null is 0.
    // A number beyond the range throws.
    static Money fromVariant(const QVariant& value);

    constexpr qint64 units() const { return units_; }
    double toDouble() const { return double(units_) / Scale; }
    // Whole part, towards minus infinity.
    qint64 floor() const;
    Money roundedTo(int decimals) const; // half away from zero

    // Patterns "0.00", "0.0000", "0.000", "0.0", "0.000000", "00", "0000",
    // "#,##0.00": digits after the point, at least as many whole digits as
    // zeros before it, grouping when a comma is present; the system's
    // separators.
    QString format(const QString& pattern = QStringLiteral("0.00")) const;
    // The point form with two decimals, for SQL text and e-mail.
    QString toSql() const;

    constexpr Money operator-() const { return Money() - *this; }
    constexpr Money operator+(Money o) const
    {
        qint64 units = 0;
        if (__builtin_add_overflow(units_, o.units_, &units))
            throw MoneyOverflow();
        return Money(units);
    }
    constexpr Money operator-(Money o) const
    {
        qint64 units = 0;
        if (__builtin_sub_overflow(units_, o.units_, &units))
            throw MoneyOverflow();
        return Money(units);
    }
    Money& operator+=(Money o) { return *this = *this + o; }
    Money& operator-=(Money o) { return *this = *this - o; }
    constexpr auto operator<=>(const Money&) const = default;
    constexpr bool isZero() const { return units_ == 0; }

private:
    constexpr explicit Money(qint64 units) : units_(units) {}
    qint64 units_ = 0;
};

// A money value times a double factor, converted back to money; a product
// that is not a number or lies beyond the range throws MoneyOverflow.
Money operator*(Money amount, double factor);

// Formats any number with the same patterns (percentages, coefficients):
// the double is first read as its 15 significant digits, as money is.
QString formatNumber(double value, const QString& pattern);
