/*
 * Runs the database build tool end to end as a separate process. Each test writes a localities
 * list and a categories list into a fresh temporary folder and calls runMkdb. It then checks the
 * exit code, the standard error text and, on success, rows of the built file read through
 * TestSupport::valuesIn. A refused run must exit with 1, name the file and line at fault, and
 * leave neither the output nor its .nuevo side file behind. An existing output is replaced only
 * when --reemplazar is passed.
 */
#include "TestSupport.h"

#include <QProcess>

namespace {

// Creates or truncates the file and writes the raw bytes unchanged, so each test controls encoding
// and line ends exactly. A failed open is recorded by QVERIFY, which returns only from this helper
// and not from the calling test.
void writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

int runMkdb(const QTemporaryDir& dir, QString* errors = nullptr, const QStringList& more = {})
{
    QProcess mkdb;
    mkdb.start(QStringLiteral(TALVEN_MKDB),
               QStringList{QStringLiteral("--esquema"), QStringLiteral(TALVEN_SOURCE_DIR "/db/schema.sql"),
                           QStringLiteral("--provincias"), QStringLiteral(TALVEN_SOURCE_DIR "/db/provincias.csv"),
                           QStringLiteral("--localidades"), dir.filePath(QStringLiteral("loc.csv")),
                           QStringLiteral("--rubros"), dir.filePath(QStringLiteral("rub.csv")),
                           QStringLiteral("--salida"), dir.filePath(QStringLiteral("out.fys"))} +
                   more);
    mkdb.waitForFinished(30000);
    if (errors)
        *errors = QString::fromUtf8(mkdb.readAllStandardError());
    return mkdb.exitCode();
}

QStringList rows(const QString& file, const QString& sql)
{
    return TestSupport::valuesIn(file, sql);
}

} // namespace

// The build tool loads complete official lists given as CSV.
class TestMkdb : public QObject {
    Q_OBJECT
private slots:
    void loadsFullListsFromCsv();
    void refusesUnknownProvince();
    void refusesBadLists_data();
    void refusesBadLists();
    void readsOtherLineEndsAndLatin1WhenAsked_data();
    void readsOtherLineEndsAndLatin1WhenAsked();
    void keepsAnExistingOutput();
};

void TestMkdb::loadsFullListsFromCsv()
{
    QTemporaryDir dir;
    // Five data rows become four. The repeated 8324 Cipolletti row is dropped, and Rio Negro and
    // RÍO NEGRO both resolve to province 16. Capital Federal resolves to 1, a bare 17 is taken as
    // the province number, and the quoted name keeps its comma.
    writeFile(dir.filePath(QStringLiteral("loc.csv")),
              "CP,Provincia,Localidad\n"
              "1001,Capital Federal,CABA - Retiro\n"
              "8324,Rio Negro,Cipolletti\n"
              "8324,RÍO NEGRO,Cuatro Esquinas\n"
              "8324,Rio Negro,Cipolletti\n"
              "4400,17,\"Salta, Capital\"\n");
    // This list starts with a UTF-8 byte order mark before the header. The header is still
    // skipped, and the doubled quotes inside the last quoted field read back as single quotes.
    writeFile(dir.filePath(QStringLiteral("rub.csv")),
              "\xEF\xBB\xBF" "codigo,descripcion\n"
              "101012,\"Procesamiento de carne de ganado bovino\"\n"
              "463121,\"Venta al por mayor de carnes rojas y derivados\"\n"
              "463112,\"Venta al por mayor de fiambres y quesos, \"\"especiales\"\"\"\n");
    QString errors;
    QCOMPARE(runMkdb(dir, &errors), 0);
    const QString out = dir.filePath(QStringLiteral("out.fys"));
    // Ordered by rowid, so this also shows that rows are stored in file order.
    QCOMPARE(rows(out, QStringLiteral("SELECT codigo || '|' || localidad || '|' || idprovincia FROM localidades ORDER BY rowid")),
             (QStringList{"1001|CABA - Retiro|1", "8324|Cipolletti|16", "8324|Cuatro Esquinas|16", "4400|Salta, Capital|17"}));
    QCOMPARE(rows(out, QStringLiteral("SELECT codigo || '|' || descripcion FROM rubros ORDER BY codigo")),
             (QStringList{"101012|Procesamiento de carne de ganado bovino",
                          "463112|Venta al por mayor de fiambres y quesos, \"especiales\"",
                          "463121|Venta al por mayor de carnes rojas y derivados"}));
    // Neither written list touches provinces or parameters, so these figures do not come from the
    // CSVs.
    QCOMPARE(rows(out, QStringLiteral("SELECT count(*) FROM provincias")), QStringList{"24"});
    QCOMPARE(rows(out, QStringLiteral("SELECT porcentaje || '/' || porcentaje2 FROM parametros")), QStringList{"0.5/2.0"});
}

void TestMkdb::refusesUnknownProvince()
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("loc.csv")), "CP,Provincia,Localidad\n5000,Cordoba,Córdoba\n9999,Atlántida,Nada\n");
    writeFile(dir.filePath(QStringLiteral("rub.csv")), "codigo,descripcion\n101011,Matanza de ganado bovino\n");
    QString errors;
    QCOMPARE(runMkdb(dir, &errors), 1);
    QVERIFY2(errors.contains(QStringLiteral("provincia desconocida: Atlántida")), qPrintable(errors));
    QVERIFY(errors.contains(QStringLiteral("loc.csv:3")));
    // Checking both names shows that a refused run leaves no partly built file under either one.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out.fys"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out.fys.nuevo"))));
}

void TestMkdb::refusesBadLists_data()
{
    QTest::addColumn<QByteArray>("localities");
    QTest::addColumn<QByteArray>("categories");
    QTest::addColumn<QString>("error");
    const QByteArray goodLocalities = "CP,Provincia,Localidad\n5000,Cordoba,Córdoba\n";
    const QByteArray goodCategories = "codigo,descripcion\n101011,Matanza de ganado bovino\n";
    // Byte F3 on its own is not valid UTF-8, so without --latin1 the list is refused and the error
    // names the line.
    QTest::newRow("Latin-1 localities") << QByteArray("CP,Provincia,Localidad\n5000,C\xf3rdoba,C\xf3rdoba\n")
                                        << goodCategories << "loc.csv:2: el texto no está en UTF-8";
    QTest::newRow("empty localities") << QByteArray() << goodCategories
                                      << "loc.csv: la lista no tiene ninguna fila de datos";
    QTest::newRow("header-only localities") << QByteArray("CP,Provincia,Localidad\r\n") << goodCategories
                                            << "loc.csv: la lista no tiene ninguna fila de datos";
    // Blank and whitespace-only lines, under any line end, are not data rows, so this list counts
    // as empty.
    QTest::newRow("blank localities") << QByteArray("\n \r\n\r") << goodCategories
                                      << "loc.csv: la lista no tiene ninguna fila de datos";
    // Rows whose name is empty or blank are dropped, which leaves no data here.
    QTest::newRow("localities without names") << QByteArray("5000,Cordoba,\n5001,Cordoba, \n") << goodCategories
                                              << "loc.csv: la lista no tiene ninguna fila de datos";
    QTest::newRow("mistyped first code") << QByteArray("1O01,Capital Federal,Retiro\n1002,Capital Federal,Monserrat\n")
                                         << goodCategories << "loc.csv:1: código postal no numérico: 1O01";
    QTest::newRow("header-only categories, CR line ends") << goodLocalities << QByteArray("codigo,descripcion\r")
                                                           << "rub.csv: la lista no tiene ninguna fila de datos";
    // A header with a misspelled name is not recognised as a header, so it fails as a data row.
    QTest::newRow("mistyped header of categories") << goodLocalities
                                                   << QByteArray("codgo,descripcion\n101011,Matanza de ganado bovino\n")
                                                   << "rub.csv:1: código de rubro no numérico: codgo";
    QTest::newRow("Latin-1 categories") << goodLocalities << QByteArray("101011,Producci\xf3n\n")
                                        << "rub.csv:1: el texto no está en UTF-8";
}

void TestMkdb::refusesBadLists()
{
    QFETCH(QByteArray, localities);
    QFETCH(QByteArray, categories);
    QFETCH(QString, error);
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("loc.csv")), localities);
    writeFile(dir.filePath(QStringLiteral("rub.csv")), categories);
    QString errors;
    QCOMPARE(runMkdb(dir, &errors), 1);
    QVERIFY2(errors.contains(error), qPrintable(errors));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out.fys"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out.fys.nuevo"))));
}

void TestMkdb::readsOtherLineEndsAndLatin1WhenAsked_data()
{
    QTest::addColumn<QByteArray>("localities");
    QTest::addColumn<QStringList>("options");
    // CR-only line ends, and a last row with no line end at all, must both be read.
    QTest::newRow("CR line ends") << QByteArray("CP,Provincia,Localidad\r5000,Cordoba,Córdoba\r8324,Rio Negro,Cipolletti")
                                  << QStringList{};
    QTest::newRow("CR LF line ends, no header")
        << QByteArray("5000,Cordoba,Córdoba\r\n8324,Rio Negro,Cipolletti\r\n") << QStringList{};
    // With --latin1 the same names, written in Latin-1, must load exactly as the UTF-8 rows do.
    QTest::newRow("Latin-1 when asked") << QByteArray("CP,Provincia,Localidad\n5000,C\xf3rdoba,C\xf3rdoba\n8324,R\xedo Negro,Cipolletti\n")
                                        << QStringList{"--latin1"};
}

void TestMkdb::readsOtherLineEndsAndLatin1WhenAsked()
{
    QFETCH(QByteArray, localities);
    QFETCH(QStringList, options);
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("loc.csv")), localities);
    writeFile(dir.filePath(QStringLiteral("rub.csv")), "codigo,descripcion\r\n101011,Matanza de ganado bovino\r\n");
    QString errors;
    QCOMPARE(runMkdb(dir, &errors, options), 0);
    const QString out = dir.filePath(QStringLiteral("out.fys"));
    // All three forms must give the same rows: Córdoba under province 6 and Cipolletti under 16.
    QCOMPARE(rows(out, QStringLiteral("SELECT codigo || '|' || localidad || '|' || idprovincia FROM localidades ORDER BY rowid")),
             (QStringList{"5000|Córdoba|6", "8324|Cipolletti|16"}));
    QCOMPARE(rows(out, QStringLiteral("SELECT codigo FROM rubros")), QStringList{"101011"});
}

// Runs the tool three times on the same folder. The first run creates the output, the second must
// be refused while that output exists, and the third, with --reemplazar, rebuilds it.
void TestMkdb::keepsAnExistingOutput()
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("loc.csv")), "CP,Provincia,Localidad\n5000,Cordoba,Córdoba\n");
    writeFile(dir.filePath(QStringLiteral("rub.csv")), "codigo,descripcion\n101011,Matanza de ganado bovino\n");
    QCOMPARE(runMkdb(dir), 0);
    const QString out = dir.filePath(QStringLiteral("out.fys"));
    // Adds a company row that exists only in this copy, so a rebuilt file can be told apart from
    // the kept one.
    QVERIFY(TestSupport::execIn(out, {QStringLiteral("INSERT INTO empresas (cuit, razonsocial) VALUES ('20-12345678-6', 'CARGADA')")}));
    // A digest of the whole file, taken before the refused run, shows that not even one byte
    // changes.
    const QByteArray before = TestSupport::digest(out);

    QString errors;
    QCOMPARE(runMkdb(dir, &errors), 1);
    QVERIFY2(errors.contains(QStringLiteral("ya existe; no se reemplaza sin --reemplazar")), qPrintable(errors));
    QCOMPARE(TestSupport::digest(out), before);
    QCOMPARE(rows(out, QStringLiteral("SELECT razonsocial FROM empresas")), QStringList{"CARGADA"});

    // Replacing rebuilds the file from the lists, so the added company is gone and only the list's
    // locality remains.
    QCOMPARE(runMkdb(dir, &errors, {QStringLiteral("--reemplazar")}), 0);
    QCOMPARE(rows(out, QStringLiteral("SELECT count(*) FROM empresas")), QStringList{"0"});
    QCOMPARE(rows(out, QStringLiteral("SELECT localidad FROM localidades")), QStringList{"Córdoba"});
}

TALVEN_TEST_MAIN(TestMkdb)
#include "tst_mkdb.moc"
