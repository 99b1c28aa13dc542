#include "util/BranchFiguresFile.h"

#include "util/Csv.h"

#include <QHash>
#include <QStringList>
#include <array>
#include <limits>
#include <optional>

namespace {

enum Column { Code, Employees, Remuneration, Cuota, Columns };

const std::array<QString, Columns> columnNames{QStringLiteral("código de sucursal"), QStringLiteral("empleados"),
                                               QStringLiteral("remuneración"), QStringLiteral("cuota sindical")};

// "falta la columna de X", "faltan las columnas de X y de Y", "... de X, de Y y de Z".
QString missingColumns(const QStringList& names)
{
    if (names.size() == 1)
        return QStringLiteral("falta la columna de ") + names.front();
    QStringList each;
    for (const QString& n : names)
        each << QStringLiteral("de ") + n;
    const QString last = each.takeLast();
    return QStringLiteral("faltan las columnas ") + each.join(QStringLiteral(", ")) + QStringLiteral(" y ") + last;
}

// Lower case, no accents, no punctuation, single blanks: "Remuneración" and
// "REMUNERACION" are one name.
QString normalName(const QString& text)
{
    QString out;
    for (QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        out += c.isLetterOrNumber() ? c.toLower() : QChar(u' ');
    }
    return out.simplified();
}

// The column a header name stands for; preferred: a code named as such
// wins over a column named only "sucursal" (which may be its name).
std::optional<Column> columnOf(const QString& name, bool* weakCode)
{
    static const QHash<QString, Column> names{
        {QStringLiteral("codigo"), Code},
        {QStringLiteral("cod"), Code},
        {QStringLiteral("codigo sucursal"), Code},
        {QStringLiteral("codigo de sucursal"), Code},
        {QStringLiteral("cod sucursal"), Code},
        {QStringLiteral("cod suc"), Code},
        {QStringLiteral("nro sucursal"), Code},
        {QStringLiteral("numero de sucursal"), Code},
        {QStringLiteral("numero sucursal"), Code},
        {QStringLiteral("sucursal"), Code},
        {QStringLiteral("suc"), Code},
        {QStringLiteral("empleados"), Employees},
        {QStringLiteral("cantidad de empleados"), Employees},
        {QStringLiteral("cant empleados"), Employees},
        {QStringLiteral("cant de empleados"), Employees},
        {QStringLiteral("cantidad empleados"), Employees},
        {QStringLiteral("remuneracion"), Remuneration},
        {QStringLiteral("remuneraciones"), Remuneration},
        {QStringLiteral("total remuneraciones"), Remuneration},
        {QStringLiteral("cuota"), Cuota},
        {QStringLiteral("cuota sindical"), Cuota},
        {QStringLiteral("c sind"), Cuota},
        {QStringLiteral("cuota sind"), Cuota},
        {QStringLiteral("c sindical"), Cuota},
    };
    const QString n = normalName(name);
    const auto found = names.constFind(n);
    if (found == names.constEnd())
        return std::nullopt;
    *weakCode = n == QStringLiteral("sucursal") || n == QStringLiteral("suc");
    return *found;
}

// Fields after the last non-blank one do not count.
qsizetype usedFields(const QStringList& fields)
{
    qsizetype n = fields.size();
    while (n > 0 && fields[n - 1].trimmed().isEmpty())
        --n;
    return n;
}

// "$ 1.234,56" is "1.234,56"; a lone dash is how an accounting format
// writes a zero.
QString bare(const QString& text)
{
    QString s = text.trimmed();
    if (s.startsWith(u'$'))
        s = s.mid(1).trimmed();
    if (s == QStringLiteral("-"))
        s = QStringLiteral("0");
    return s;
}

bool allDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// What one number says about the decimal separator: ',' or '.', or nothing
// when it could be either ("1.234").
QChar decimalVote(const QString& field)
{
    const QString s = bare(field);
    const qsizetype commas = s.count(u','), points = s.count(u'.');
    if (commas > 0 && points > 0)
        return s.lastIndexOf(u',') > s.lastIndexOf(u'.') ? u',' : u'.';
    if (commas > 1)
        return u'.';
    if (points > 1)
        return u',';
    if (commas + points != 1)
        return {};
    const QChar mark = commas ? u',' : u'.';
    const qsizetype at = s.indexOf(mark);
    const QStringView before = QStringView(s).left(at), after = QStringView(s).mid(at + 1);
    // Only "1.234" or "12,345" can be a thousands separator.
    const bool groupLike = after.size() == 3 && before.size() >= 1 && before.size() <= 3 && before.front() != u'0';
    return groupLike ? QChar() : mark;
}

// An amount written with the file's separators, thousands groups of three;
// nothing when it is not one. Never negative.
std::optional<Money> amountOf(const QString& field, QChar decimal)
{
    const QChar group = decimal == u',' ? u'.' : u',';
    const QString s = bare(field);
    const qsizetype at = s.indexOf(decimal);
    if (at >= 0 && s.indexOf(decimal, at + 1) >= 0)
        return std::nullopt;
    const QStringView whole = at >= 0 ? QStringView(s).left(at) : QStringView(s);
    const QStringView fraction = at >= 0 ? QStringView(s).mid(at + 1) : QStringView();
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    if (!fraction.isEmpty() && !allDigits(fraction))
        return std::nullopt;
    QString digits;
    if (whole.contains(group)) {
        const QList<QStringView> groups = whole.split(group);
        for (qsizetype i = 0; i < groups.size(); ++i) {
            const QStringView g = groups[i];
            if (!allDigits(g) || (i == 0 ? g.size() > 3 : g.size() != 3))
                return std::nullopt;
            digits += g;
        }
    } else if (!whole.isEmpty()) {
        if (!allDigits(whole))
            return std::nullopt;
        digits = whole.toString();
    }
    if (digits.isEmpty())
        digits = QStringLiteral("0");
    const QString plain = fraction.isEmpty() ? digits : digits + u'.' + fraction.toString();
    return Money::fromText(plain, u'.', QChar());
}

// A number written as a negative one ("-5", "$ -5", "-$ 5", an accounting
// "(5,00)"): its size; nothing when the field is no such number.
std::optional<Money> negativeOf(const QString& field, QChar decimal)
{
    const QString s = bare(field);
    QString size;
    if (s.startsWith(u'-') && s.size() > 1)
        size = s.mid(1);
    else if (s.startsWith(u'(') && s.endsWith(u')') && s.size() > 2)
        size = s.mid(1, s.size() - 2);
    else
        return std::nullopt;
    if (bare(size).startsWith(u'-'))
        return std::nullopt;
    return amountOf(size, decimal);
}

QString quoted(const QString& text)
{
    return QStringLiteral("«") + text.trimmed() + QStringLiteral("»");
}

} // namespace

BranchFiguresRead readBranchFigures(const QByteArray& bytes)
{
    BranchFiguresRead out;
    const Csv::Text text = Csv::decode(bytes);
    out.encoding = text.encoding;
    if (text.text.contains(QChar(0))) {
        out.error = QStringLiteral("El archivo no es un archivo de texto separado por comas (CSV).");
        return out;
    }
    out.separator = Csv::detectSeparator(text.text, Columns);
    QList<Csv::Record> records = Csv::records(text.text, out.separator);
    // Rows a spreadsheet leaves blank are no lines at all.
    records.removeIf([](const Csv::Record& r) { return !r.openQuote && usedFields(r.fields) == 0; });

    // The header, when the first line names a column.
    std::array<qsizetype, Columns> at{0, 1, 2, 3};
    qsizetype width = Columns;
    if (!records.isEmpty()) {
        std::array<qsizetype, Columns> named{-1, -1, -1, -1};
        bool any = false, weakCode = false;
        const QStringList& first = records.front().fields;
        for (qsizetype i = 0; i < first.size(); ++i) {
            bool weak = false;
            const std::optional<Column> c = columnOf(first[i], &weak);
            if (!c)
                continue;
            any = true;
            // A code named as such takes the place of a "sucursal" seen before it.
            if (named[*c] < 0 || (*c == Code && weakCode && !weak)) {
                named[*c] = i;
                if (*c == Code)
                    weakCode = weak;
            }
        }
        if (any) {
            QStringList missing;
            for (int c = 0; c < Columns; ++c)
                if (named[c] < 0)
                    missing << columnNames[c];
            if (!missing.isEmpty()) {
                out.error = QStringLiteral("La primera línea del archivo nombra columnas, pero %1.")
                                .arg(missingColumns(missing));
                return out;
            }
            out.header = true;
            at = named;
            width = usedFields(first);
            records.removeFirst();
        }
    }
    if (records.isEmpty()) {
        out.error = QStringLiteral("El archivo no tiene líneas de sucursales.");
        return out;
    }

    // The decimal separator: what the numbers themselves say, else what
    // goes with the column separator.
    int commas = 0, points = 0;
    for (const Csv::Record& r : records) {
        if (r.openQuote || usedFields(r.fields) > width)
            continue;
        for (int c : {Employees, Remuneration, Cuota}) {
            if (at[c] >= r.fields.size())
                continue;
            const QChar vote = decimalVote(r.fields[at[c]]);
            commas += vote == u',';
            points += vote == u'.';
        }
    }
    out.decimal = commas != points ? (commas > points ? u',' : u'.') : (out.separator == u',' ? u'.' : u',');

    QList<BranchFigureLine> all;
    for (const Csv::Record& r : records) {
        const auto bad = [&](const QString& reason) { out.bad << BranchFigureProblem{r.line, reason}; };
        if (r.openQuote) {
            bad(QStringLiteral("unas comillas no se cierran"));
            continue;
        }
        const qsizetype used = usedFields(r.fields);
        if (used > width) {
            bad(QStringLiteral("tiene %1 columnas y se esperaban %2").arg(used).arg(width));
            continue;
        }
        const auto field = [&](int c) { return at[c] < r.fields.size() ? r.fields[at[c]].trimmed() : QString(); };

        const QString code = field(Code);
        if (code.isEmpty()) {
            bad(QStringLiteral("falta el código de sucursal"));
            continue;
        }
        // Digits past 64 bits read as 0 without the check: a branch 0 may exist.
        bool fits = false;
        const qlonglong number = code.toLongLong(&fits);
        if (!allDigits(code) || !fits || number > std::numeric_limits<qint32>::max()) {
            bad(QStringLiteral("el código de sucursal %1 no es un número").arg(quoted(code)));
            continue;
        }
        BranchFigureLine line;
        line.line = r.line;
        line.code = number;

        QString reason;
        // The names are all feminine: "la cantidad", "la remuneración", "la cuota".
        const auto amount = [&](int c, const QString& name, const QString& invalid) -> Money {
            if (!reason.isEmpty())
                return {};
            const QString text = field(c);
            if (text.isEmpty()) {
                reason = QStringLiteral("falta ") + name;
                return {};
            }
            if (const std::optional<Money> value = amountOf(text, out.decimal))
                return *value;
            const std::optional<Money> negative = negativeOf(text, out.decimal);
            if (negative && negative->isZero())
                return {};
            reason = name + u' ' + quoted(text) + u' ' +
                     (negative ? QStringLiteral("no puede ser negativa") : invalid);
            return {};
        };
        const QString notWhole = QStringLiteral("no es un número entero");
        const Money employees = amount(Employees, QStringLiteral("la cantidad de empleados"), notWhole);
        if (reason.isEmpty() && (employees.units() % Money::Scale != 0 ||
                                 employees.floor() > std::numeric_limits<qint32>::max()))
            reason = QStringLiteral("la cantidad de empleados ") + quoted(field(Employees)) + u' ' + notWhole;
        // Entered as the grid shows them: to the cent.
        const QString notAmount = QStringLiteral("no es un importe válido");
        line.remuneracion = amount(Remuneration, QStringLiteral("la remuneración"), notAmount).roundedTo(2);
        line.cuota = amount(Cuota, QStringLiteral("la cuota sindical"), notAmount).roundedTo(2);
        if (!reason.isEmpty()) {
            bad(reason);
            continue;
        }
        line.empleados = int(employees.floor());
        // The grid takes no remuneration for a branch without employees.
        if (line.empleados == 0 && !line.remuneracion.isZero()) {
            bad(QStringLiteral("tiene remuneración pero ningún empleado"));
            continue;
        }
        all << line;
    }

    // The last line of a code is taken; the earlier ones are told.
    QHash<qint64, int> last;
    for (const BranchFigureLine& l : all)
        last.insert(l.code, l.line);
    for (const BranchFigureLine& l : all) {
        const int kept = last.value(l.code);
        if (kept == l.line)
            out.lines << l;
        else
            out.repeated << BranchFigureRepeat{l.line, l.code, kept};
    }
    return out;
}
