#pragma once
#include <QChar>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <optional>

// A money amount: a signed 64-bit count of ten-thousandths. Conversions
// into money round to four decimals, an exact half to the even neighbour;
// formatting rounds half away from zero.
class Money {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 tenThousandths) { return Money(tenThousandths); }
    static constexpr Money fromInteger(qint64 whole) { return Money(whole * Scale); }

    // x * 10000 rounded half to even; NaN or out of range gives nothing.
    static std::optional<Money> fromDouble(double value);
    // As fromDouble, 0 when the value cannot be money.
    static Money fromDoubleOrZero(double value);

    // Text typed with the system's number format: its decimal separator, its
    // thousands separator ignored, blanks around and one leading sign
    // allowed. Anything else is not a number.
    static std::optional<Money> fromText(const QString& text);
    // The same with explicit separators (a point and no grouping for SQL).
    static std::optional<Money> fromText(const QString& text, QChar decimalSeparator, QChar groupSeparator);
    // A database value: a number, or text in the point form; null is 0.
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

    constexpr Money operator-() const { return Money(-units_); }
    constexpr Money operator+(Money o) const { return Money(units_ + o.units_); }
    constexpr Money operator-(Money o) const { return Money(units_ - o.units_); }
    Money& operator+=(Money o) { units_ += o.units_; return *this; }
    Money& operator-=(Money o) { units_ -= o.units_; return *this; }
    constexpr auto operator<=>(const Money&) const = default;
    constexpr bool isZero() const { return units_ == 0; }

private:
    constexpr explicit Money(qint64 units) : units_(units) {}
    qint64 units_ = 0;
};

// A money value times a double factor, converted back to money.
Money operator*(Money amount, double factor);

// Formats any number with the same patterns (percentages, coefficients):
// the double is first read as its 15 significant digits, as money is.
QString formatNumber(double value, const QString& pattern);
