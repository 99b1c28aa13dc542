// Builds the installed database file from the schema and the reference
// lists kept as text in db/. Run by the build; installers may run it again
// with complete official lists.
#include <QCoreApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QStringList>

#include <cstdio>
#include <stdexcept>

namespace {

// Failure is the only exception main catches: it removes the partly built file, prints the message
// and exits with 1.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// fail never returns, so callers use it where they would otherwise return an error value.
[[noreturn]] void fail(const QString& text) { throw Failure(text.toStdString()); }

// One CSV record per line; fields may be quoted with doubled quotes inside.
QStringList parseCsvLine(const QString& line, const QString& where)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    bool wasQuoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        // Inside quotes, a doubled quote adds one literal quote and a lone quote closes the field;
        // "a""b",c gives a"b and c.
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < line.size() && line.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == u'"' && field.isEmpty() && !wasQuoted) {
            // A quote opens a quoted field only as its first character and only once per field; a
            // quote anywhere else is kept as text.
            quoted = wasQuoted = true;
        } else if (c == u',') {
            // Unquoted fields are trimmed, while quoted ones keep their blanks.
            fields << (wasQuoted ? field : field.trimmed());
            field.clear();
            wasQuoted = false;
        } else {
            field += c;
        }
    }
    // A quote still open at the end of the line is an error, so no record spans two lines.
    if (quoted)
        fail(where + QStringLiteral(": comillas sin cerrar"));
    // The last field is always added, so "a," gives two fields, the second empty.
    fields << (wasQuoted ? field : field.trimmed());
    return fields;
}

// rows and lineNumbers are parallel: lineNumbers holds the 1-based file line of each row, used in
// error messages.
struct CsvFile {
    QList<QStringList> rows;
    QList<int> lineNumbers;
};

bool allDigits(const QString& s)
{
    // An empty field is not all digits, so a missing code is rejected as non-numeric.
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Upper case without accents or extra blanks, to match names.
QString nameKey(const QString& name)
{
    // Decomposition splits accented letters into base letter and non-spacing mark, and the marks
    // are dropped; " Córdoba  capital" becomes "CORDOBA CAPITAL".
    const QString decomposed = name.normalized(QString::NormalizationForm_D);
    QString out;
    for (QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            out += c.toUpper();
    return out.simplified();
}

// The lines of a file, whatever its line ends (LF, CR LF or CR alone).
QList<QByteArray> splitLines(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    qsizetype begin = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) != '\r' && bytes.at(i) != '\n')
            continue;
        lines << bytes.mid(begin, i - begin);
        // CR LF counts as one line end, while CR or LF alone each end a line.
        if (bytes.at(i) == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
            ++i;
        begin = i + 1;
    }
    // A last line with no terminator is kept; a terminator at the very end adds no empty line.
    if (begin < bytes.size())
        lines << bytes.mid(begin);
    return lines;
}

// Reads a CSV list in UTF-8; one that is not UTF-8 is refused, or read as
// Latin-1 when latin1 is set. The first line is a header only when it names
// the expected columns; every other line is data.
CsvFile readCsv(const QString& path, const QStringList& header, bool latin1)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("No se puede leer %1: %2").arg(path, f.errorString()));
    const QByteArray bytes = f.readAll();
    // With latin1 set, the whole file is first tried as UTF-8; latin1 stays true only if that
    // fails, so a valid UTF-8 file is read as UTF-8 even with --latin1.
    if (latin1) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString decoded = utf8.decode(bytes);
        latin1 = utf8.hasError();
    }
    const QList<QByteArray> lines = splitLines(bytes);
    CsvFile csv;
    bool first = true;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString where = QStringLiteral("%1:%2").arg(path).arg(n + 1);
        QString line;
        if (latin1) {
            line = QString::fromLatin1(lines.at(n));
        } else {
            // Each line is decoded on its own so that the error can name the line that is not
            // UTF-8.
            QStringDecoder utf8(QStringDecoder::Utf8);
            line = utf8.decode(lines.at(n));
            if (utf8.hasError())
                fail(where + QStringLiteral(": el texto no está en UTF-8 (para una lista en Latin-1 use --latin1)"));
        }
        // A byte-order mark is removed only at the start of the file.
        if (n == 0 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        // Blank lines are skipped before the header check, so a header after leading blank lines
        // is still recognised.
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = parseCsvLine(line, where);
        // Only the first non-blank line is tested: its first header.size() fields, reduced by
        // nameKey, must equal header exactly, which is why callers pass upper-case unaccented
        // names; otherwise that line is data.
        if (first) {
            first = false;
            QStringList names;
            for (const QString& field : fields.mid(0, header.size()))
                names << nameKey(field);
            if (names == header)
                continue;
        }
        // Extra columns are allowed, so callers may index up to header.size() - 1 safely and read
        // further ones with value().
        if (fields.size() < header.size())
            fail(where + QStringLiteral(": se esperaban %1 columnas").arg(header.size()));
        csv.rows << fields;
        csv.lineNumbers << int(n + 1);
    }
    return csv;
}

// Every insert goes through exec so that a failed statement aborts the build with the SQL error
// and where it came from.
void exec(QSqlQuery& q, const QString& what)
{
    if (!q.exec())
        fail(what + QStringLiteral(": ") + q.lastError().text());
}

void runSchema(QSqlDatabase& db, const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        fail(QStringLiteral("No se puede leer %1").arg(path));
    QString text;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        // Text from "--" to the end of each line is dropped before statements are split.
        const int comment = line.indexOf(QStringLiteral("--"));
        text += (comment >= 0 ? line.left(comment) : line) + u'\n';
    }
    // Statements are split at each ';' and run one by one; empty pieces, such as the one after the
    // last ';', are skipped.
    for (const QString& statement : text.split(u';')) {
        if (statement.trimmed().isEmpty())
            continue;
        QSqlQuery q(db);
        if (!q.exec(statement))
            fail(QStringLiteral("Esquema: %1\n%2").arg(q.lastError().text(), statement.trimmed()));
    }
}

[[noreturn]] void noRows(const QString& path)
{
    fail(path + QStringLiteral(": la lista no tiene ninguna fila de datos"));
}

// Inserts the provinces and returns a lookup from name key, from the decimal id and from each
// alias in the optional third column (split on ';') to the id; later rows overwrite earlier keys.
QHash<QString, int> loadProvinces(QSqlDatabase& db, const QString& path, bool latin1)
{
    QHash<QString, int> byName;
    const CsvFile csv = readCsv(path, {QStringLiteral("IDPROVINCIA"), QStringLiteral("PROVINCIA")}, latin1);
    // An empty province list is refused here, before any insert, since every locality needs a
    // province.
    if (csv.rows.isEmpty())
        noRows(path);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO provincias (idprovincia, provincia) VALUES (?, ?)"));
    for (qsizetype i = 0; i < csv.rows.size(); ++i) {
        const QStringList& row = csv.rows.at(i);
        if (!allDigits(row.at(0)))
            fail(QStringLiteral("%1:%2: número de provincia no numérico: %3").arg(path).arg(csv.lineNumbers.at(i)).arg(row.at(0)));
        const int id = row.at(0).toInt();
        // Bound values are added in order for each row and consumed by the exec that follows, so
        // the prepared query is reused.
        q.addBindValue(id);
        q.addBindValue(row.at(1));
        exec(q, QStringLiteral("Provincia %1").arg(row.at(1)));
        byName.insert(nameKey(row.at(1)), id);
        // Keying by the number too lets a locality list name its province either by name or by id.
        byName.insert(QString::number(id), id);
        for (const QString& alias : row.value(2).split(u';', Qt::SkipEmptyParts))
            byName.insert(nameKey(alias), id);
    }
    return byName;
}

// Inserts localities whose province column matches any key of provinces and returns how many rows
// were inserted.
int loadLocalities(QSqlDatabase& db, const QString& path, const QHash<QString, int>& provinces, bool latin1)
{
    const CsvFile csv =
        readCsv(path, {QStringLiteral("CP"), QStringLiteral("PROVINCIA"), QStringLiteral("LOCALIDAD")}, latin1);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO localidades (codigo, localidad, idprovincia) VALUES (?, ?, ?)"));
    QSet<QString> seen;
    int count = 0;
    for (qsizetype i = 0; i < csv.rows.size(); ++i) {
        const QStringList& row = csv.rows.at(i);
        const QString where = QStringLiteral("%1:%2").arg(path).arg(csv.lineNumbers.at(i));
        const QString code = row.at(0);
        const QString locality = row.at(2).simplified();
        if (!allDigits(code))
            fail(where + QStringLiteral(": código postal no numérico: ") + code);
        // The province text is reduced with nameKey, the same form as the keys, so case, accents
        // and extra blanks do not matter.
        const auto province = provinces.constFind(nameKey(row.at(1)));
        if (province == provinces.constEnd())
            fail(where + QStringLiteral(": provincia desconocida: ") + row.at(1));
        // A row with an empty locality is skipped only after its code and province have been
        // checked.
        if (locality.isEmpty())
            continue;
        // Rows repeating code, province id and upper-cased locality are dropped silently;
        // "5000|4|CAPITAL" is inserted once.
        const QString key = code + u'|' + QString::number(*province) + u'|' + locality.toUpper();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        q.addBindValue(code);
        q.addBindValue(locality);
        q.addBindValue(*province);
        exec(q, where);
        ++count;
    }
    // A list whose rows were all skipped or repeated counts as having no data and fails.
    if (count == 0)
        noRows(path);
    return count;
}

int loadCategories(QSqlDatabase& db, const QString& path, bool latin1)
{
    const CsvFile csv = readCsv(path, {QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION")}, latin1);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO rubros (codigo, descripcion) VALUES (?, ?)"));
    QSet<QString> seen;
    int count = 0;
    for (qsizetype i = 0; i < csv.rows.size(); ++i) {
        const QStringList& row = csv.rows.at(i);
        const QString where = QStringLiteral("%1:%2").arg(path).arg(csv.lineNumbers.at(i));
        if (!allDigits(row.at(0)))
            fail(where + QStringLiteral(": código de rubro no numérico: ") + row.at(0));
        // A repeated category code keeps the first description and warns on stderr; later rows
        // with that code are not inserted.
        if (seen.contains(row.at(0))) {
            std::fprintf(stderr, "%s: código repetido %s, se conserva el primero\n",
                         qPrintable(where), qPrintable(row.at(0)));
            continue;
        }
        seen.insert(row.at(0));
        q.addBindValue(row.at(0));
        // Codes are bound as the text read, descriptions with blanks collapsed.
        q.addBindValue(row.at(1).simplified());
        exec(q, where);
        ++count;
    }
    if (count == 0)
        noRows(path);
    return count;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Genera la base de datos instalada talven.fys"));
    parser.addHelpOption();
    const QCommandLineOption schema(QStringLiteral("esquema"), QStringLiteral("Archivo SQL del esquema."), QStringLiteral("archivo"));
    const QCommandLineOption provinces(QStringLiteral("provincias"), QStringLiteral("CSV idprovincia,provincia,otros_nombres."), QStringLiteral("archivo"));
    const QCommandLineOption localities(QStringLiteral("localidades"), QStringLiteral("CSV CP,Provincia,Localidad."), QStringLiteral("archivo"));
    const QCommandLineOption categories(QStringLiteral("rubros"), QStringLiteral("CSV codigo,descripcion."), QStringLiteral("archivo"));
    const QCommandLineOption output(QStringLiteral("salida"), QStringLiteral("Base de datos a generar."), QStringLiteral("archivo"));
    const QCommandLineOption replace(QStringLiteral("reemplazar"),
                                     QStringLiteral("Reemplaza la base de datos de --salida si ya existe."));
    const QCommandLineOption latin1(QStringLiteral("latin1"),
                                    QStringLiteral("Lee en Latin-1 (ISO 8859-1) las listas CSV que no están en UTF-8."));
    parser.addOptions({schema, provinces, localities, categories, output, replace, latin1});
    parser.process(app);
    // Every file option is required; a missing one exits with 2, apart from the failures that exit
    // with 1.
    for (const auto& opt : {schema, provinces, localities, categories, output}) {
        if (!parser.isSet(opt)) {
            std::fprintf(stderr, "Falta --%s\n", qPrintable(opt.names().first()));
            return 2;
        }
    }

    const QString target = parser.value(output);
    // The file may already hold a user's records.
    if (QFileInfo::exists(target) && !parser.isSet(replace)) {
        std::fprintf(stderr, "mkdb: %s ya existe; no se reemplaza sin --reemplazar\n", qPrintable(target));
        return 1;
    }
    const bool inLatin1 = parser.isSet(latin1);
    const QString temporary = target + QStringLiteral(".nuevo");
    // A leftover temporary from an earlier run is removed so the schema starts on an empty file.
    QFile::remove(temporary);
    try {
        int localityCount = 0;
        int categoryCount = 0;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("mkdb"));
            db.setDatabaseName(temporary);
            if (!db.open())
                fail(db.lastError().text());
            // All tables load inside one transaction, committed only after the last list has
            // loaded.
            db.transaction();
            runSchema(db, parser.value(schema));
            const auto provinceIds = loadProvinces(db, parser.value(provinces), inLatin1);
            localityCount = loadLocalities(db, parser.value(localities), provinceIds, inLatin1);
            categoryCount = loadCategories(db, parser.value(categories), inLatin1);
            if (!db.commit())
                fail(db.lastError().text());
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("mkdb"));
        // One step: the old file stays whole until the new one is complete.
        if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0)
            fail(QStringLiteral("No se puede escribir ") + target);
        std::printf("%s: %d localidades, %d rubros\n", qPrintable(QFileInfo(target).fileName()),
                    localityCount, categoryCount);
    } catch (const Failure& e) {
        // On failure the connection is dropped and the temporary removed; the target is untouched.
        QSqlDatabase::removeDatabase(QStringLiteral("mkdb"));
        QFile::remove(temporary);
        std::fprintf(stderr, "mkdb: %s\n", e.what());
        return 1;
    }
    return 0;
}
