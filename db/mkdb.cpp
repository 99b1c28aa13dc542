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
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <stdexcept>

namespace {

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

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
            quoted = wasQuoted = true;
        } else if (c == u',') {
            fields << (wasQuoted ? field : field.trimmed());
            field.clear();
            wasQuoted = false;
        } else {
            field += c;
        }
    }
    if (quoted)
        fail(where + QStringLiteral(": comillas sin cerrar"));
    fields << (wasQuoted ? field : field.trimmed());
    return fields;
}

struct CsvFile {
    QList<QStringList> rows;
    QList<int> lineNumbers;
};

bool allDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Reads a UTF-8 CSV file; a first line whose first field is not a number is
// taken as the header and skipped.
CsvFile readCsv(const QString& path, int minFields)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        fail(QStringLiteral("No se puede leer %1: %2").arg(path, f.errorString()));
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    CsvFile csv;
    int lineNo = 0;
    while (!in.atEnd()) {
        QString line = in.readLine();
        ++lineNo;
        if (lineNo == 1 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        if (line.trimmed().isEmpty())
            continue;
        const QString where = QStringLiteral("%1:%2").arg(path).arg(lineNo);
        QStringList fields = parseCsvLine(line, where);
        if (csv.rows.isEmpty() && lineNo == 1 && !allDigits(fields.value(0)))
            continue;
        if (fields.size() < minFields)
            fail(where + QStringLiteral(": se esperaban %1 columnas").arg(minFields));
        csv.rows << fields;
        csv.lineNumbers << lineNo;
    }
    return csv;
}

// Upper case without accents or extra blanks, to match province names.
QString provinceKey(const QString& name)
{
    const QString decomposed = name.normalized(QString::NormalizationForm_D);
    QString out;
    for (QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            out += c.toUpper();
    return out.simplified();
}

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
        const int comment = line.indexOf(QStringLiteral("--"));
        text += (comment >= 0 ? line.left(comment) : line) + u'\n';
    }
    for (const QString& statement : text.split(u';')) {
        if (statement.trimmed().isEmpty())
            continue;
        QSqlQuery q(db);
        if (!q.exec(statement))
            fail(QStringLiteral("Esquema: %1\n%2").arg(q.lastError().text(), statement.trimmed()));
    }
}

QHash<QString, int> loadProvinces(QSqlDatabase& db, const QString& path)
{
    QHash<QString, int> byName;
    const CsvFile csv = readCsv(path, 2);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO provincias (idprovincia, provincia) VALUES (?, ?)"));
    for (const QStringList& row : csv.rows) {
        const int id = row.at(0).toInt();
        q.addBindValue(id);
        q.addBindValue(row.at(1));
        exec(q, QStringLiteral("Provincia %1").arg(row.at(1)));
        byName.insert(provinceKey(row.at(1)), id);
        byName.insert(QString::number(id), id);
        for (const QString& alias : row.value(2).split(u';', Qt::SkipEmptyParts))
            byName.insert(provinceKey(alias), id);
    }
    return byName;
}

int loadLocalities(QSqlDatabase& db, const QString& path, const QHash<QString, int>& provinces)
{
    const CsvFile csv = readCsv(path, 3);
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
        const auto province = provinces.constFind(provinceKey(row.at(1)));
        if (province == provinces.constEnd())
            fail(where + QStringLiteral(": provincia desconocida: ") + row.at(1));
        if (locality.isEmpty())
            continue;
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
    return count;
}

int loadCategories(QSqlDatabase& db, const QString& path)
{
    const CsvFile csv = readCsv(path, 2);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO rubros (codigo, descripcion) VALUES (?, ?)"));
    QSet<QString> seen;
    int count = 0;
    for (qsizetype i = 0; i < csv.rows.size(); ++i) {
        const QStringList& row = csv.rows.at(i);
        const QString where = QStringLiteral("%1:%2").arg(path).arg(csv.lineNumbers.at(i));
        if (!allDigits(row.at(0)))
            fail(where + QStringLiteral(": código de rubro no numérico: ") + row.at(0));
        if (seen.contains(row.at(0))) {
            std::fprintf(stderr, "%s: código repetido %s, se conserva el primero\n",
                         qPrintable(where), qPrintable(row.at(0)));
            continue;
        }
        seen.insert(row.at(0));
        q.addBindValue(row.at(0));
        q.addBindValue(row.at(1).simplified());
        exec(q, where);
        ++count;
    }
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
    parser.addOptions({schema, provinces, localities, categories, output});
    parser.process(app);
    for (const auto& opt : {schema, provinces, localities, categories, output}) {
        if (!parser.isSet(opt)) {
            std::fprintf(stderr, "Falta --%s\n", qPrintable(opt.names().first()));
            return 2;
        }
    }

    const QString target = parser.value(output);
    const QString temporary = target + QStringLiteral(".nuevo");
    QFile::remove(temporary);
    try {
        int localityCount = 0;
        int categoryCount = 0;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("mkdb"));
            db.setDatabaseName(temporary);
            if (!db.open())
                fail(db.lastError().text());
            db.transaction();
            runSchema(db, parser.value(schema));
            const auto provinceIds = loadProvinces(db, parser.value(provinces));
            localityCount = loadLocalities(db, parser.value(localities), provinceIds);
            categoryCount = loadCategories(db, parser.value(categories));
            if (!db.commit())
                fail(db.lastError().text());
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("mkdb"));
        QFile::remove(target);
        if (!QFile::rename(temporary, target))
            fail(QStringLiteral("No se puede escribir ") + target);
        std::printf("%s: %d localidades, %d rubros\n", qPrintable(QFileInfo(target).fileName()),
                    localityCount, categoryCount);
    } catch (const Failure& e) {
        QSqlDatabase::removeDatabase(QStringLiteral("mkdb"));
        QFile::remove(temporary);
        std::fprintf(stderr, "mkdb: %s\n", e.what());
        return 1;
    }
    return 0;
}
