/*
 * Spells an amount in upper-case Spanish words as a list of pieces that NumeroEnLetras joins with
 * nothing between them. The text is parsed as money, and its whole part is split into groups:
 * thousands of millions, millions, thousands and units. Writer writes each group from the three
 * word tables, and the fraction becomes rounded cents. Every piece carries its own spaces, so the
 * joined text can hold double spaces.
 */
#include "util/NumeroEnLetras.h"

#include "util/Money.h"

namespace {

const char* const tensTable[] = {"", "", "", "TREINTA ", "CUARENTA ", "CINCUENTA ", "SESENTA ", "SETENTA ",
                                 "OCHENTA ", "NOVENTA "};
const char* const tenToTwentyNine[] = {"DIEZ ", "ONCE ", "DOCE ", "TRECE ", "CATORCE ", "QUINCE ",
                                       "DIECISEIS ", "DIECISIETE ", "DIECIOCHO ", "DIECINUEVE ", "VEINTE ",
                                       "VEINTIUN ", "VEINTIDOS ", "VEINTITRES ", "VEINTICUATRO ", "VEINTICINCO ",
                                       "VEINTISEIS ", "VEINTISIETE ", "VEINTIOCHO ", "VEINTINUEVE "};
const char* const hundredsTable[] = {"", "CIENTO ", "DOSCIENTOS ", "TRESCIENTOS ", "CUATROCIENTOS ",
                                     "QUINIENTOS ", "SEISCIENTOS ", "SETECIENTOS ", "OCHOCIENTOS ", "NOVECIENTOS "};

// One call's state: the units table, whose entry 1 may turn into "UNO ".
class Writer {
public:
    QStringList pieces;

    void add(const char* piece)
    {
        if (*piece)
            pieces << QString::fromLatin1(piece);
    }

    QString unit(int u) const
    {
        static const char* const units[] = {"", "UN ", "DOS ", "TRES ", "CUATRO ", "CINCO ", "SEIS ", "SIETE ",
                                            "OCHO ", "NUEVE "};
        // unoForOne is set once a thousands group has been written, so a later units group ending
        // in 1 after tens reads "TREINTA Y UNO" instead of "TREINTA Y UN"; 21 comes whole from its
        // table and never changes.
        if (u == 1 && unoForOne)
            return QStringLiteral("UNO ");
        return QString::fromLatin1(units[u]);
    }

    void addUnit(int u)
    {
        const QString text = unit(u);
        if (!text.isEmpty())
            pieces << text;
    }

    // Tens and units of a group.
    void tensAndUnits(int t, int u)
    {
        if (t == 0 && u == 0)
            return;
        if (t == 0) {
            addUnit(u);
        } else if (10 * t + u <= 29) {
            // The numbers 10 to 29 come whole from one table indexed from 10: 23 is entry 13,
            // "VEINTITRES ".
            add(tenToTwentyNine[10 * t + u - 10]);
        } else {
            add(tensTable[t]);
            if (u != 0)
                add(" Y ");
            addUnit(u);
        }
    }

    void group(int value)
    {
        // Entry 1 is "CIENTO ", so an exact 100 has to be caught by the caller, which writes
        // "CIEN" instead.
        add(hundredsTable[value / 100]);
        tensAndUnits(value / 10 % 10, value % 10);
    }

    bool unoForOne = false;
};

} // namespace

namespace Global {

QStringList NumeroEnLetrasPiezas(const QString& text)
{
    // Not a number: no words at all rather than wrong ones.
    const std::optional<Money> parsed = Money::fromText(text);
    if (!parsed)
        return {};
    const Money amount = *parsed;
    if (amount.isZero())
        return {QStringLiteral("CERO")};
    if (amount < Money()) {
        QStringList pieces{QStringLiteral("MENOS ")};
        // The negated amount is formatted with the system's separators and four decimals, so the
        // recursive parse reads it back exactly.
        pieces << NumeroEnLetrasPiezas((-amount).format(QStringLiteral("0.0000")));
        return pieces;
    }

    const qint64 n = amount.floor();
    if (n > 999999999999LL)
        return {};
    const qint64 fraction = amount.units() - n * Money::Scale; // ten-thousandths, 0..9999
    // Half a cent rounds up: .3450 gives (3450 + 50) / 100 = 35.
    const qint64 cents = (fraction + 50) / 100;               // 100 x (a - n + 0.005), exactly

    Writer w;
    const int billions = int(n / 1000000000LL);
    const int millions = int(n / 1000000 % 1000);
    const int thousands = int(n / 1000 % 1000);
    const int units = int(n % 1000);

    // Thousands of millions, written like a thousands group.
    if (billions == 1) {
        // A single thousand of millions is written as " MIL " alone, without a leading "UN".
        w.add(" MIL ");
    } else if (billions == 100) {
        w.add("CIEN ");
        w.add(" MIL ");
    } else if (billions != 0) {
        w.group(billions);
        w.add(" MIL ");
    }

    if (billions != 0) {
        // After thousands of millions every millions group is plural.
        if (millions == 100)
            w.add(" CIEN");
        else if (millions != 0)
            w.group(millions);
        w.add(" MILLONES ");
    } else if (millions == 100) {
        w.add(" CIEN");
        w.add(" MILLONES ");
    } else if (millions == 1) {
        w.add(" UN MILLON ");
    } else if (millions != 0) {
        w.group(millions);
        w.add(" MILLONES ");
    }

    if (thousands == 100) {
        w.add("CIEN ");
        w.add(" MIL ");
        w.unoForOne = true;
    } else if (thousands == 1) {
        w.add(" MIL ");
        w.unoForOne = true;
    } else if (thousands != 0) {
        w.group(thousands);
        w.add(" MIL ");
        w.unoForOne = true;
    }

    // Example: 1234 gives " MIL " from the thousands group, then "DOSCIENTOS ", "TREINTA ", " Y ",
    // "CUATRO " and " ".
    if (units == 100) {
        w.add("CIEN");
        w.add(" ");
    } else if (units == 1) {
        w.add(" UNO ");
    } else if (units != 0) {
        w.group(units);
        w.add(" ");
    }

    // The cents go out as a bare number with no padding: 5 cents gives "CON (", " ", "5", "/100)".
    w.pieces << QStringLiteral("CON (") << QStringLiteral(" ") << QString::number(cents) << QStringLiteral("/100)");
    return w.pieces;
}

QString NumeroEnLetras(const QString& text)
{
    return NumeroEnLetrasPiezas(text).join(QString());
}

} // namespace Global
