/*
 * Tests the program's SQLite database layer: the schema that opening produces, the payments view
 * with its index and parameter row, text width checks, the reference tables of provinces,
 * localities and activity codes, refusal to create or open a non-database file, transaction
 * rollback, and the structure upgrade that adds the COEF and PAGADOCOEF columns. Each test builds
 * a TestSupport::AppFolderFixture first and only then calls Database::open, then reads and writes
 * through Database::query and Database::exec. The default fixture yields a file that opens with
 * the full schema, while passing false leaves no file there. The helpers read SQLite's catalog
 * through the program's connection, and makeFile writes a starting file through a separate
 * connection before the program opens it.
 */
#include "TestSupport.h"

#include "base/AppFolder.h"
#include "data/DataRoutines.h"
#include "data/Database.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QStringList columnsOf(const QString& table)
{
    QStringList names;
    QSqlQuery q = Database::query(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table});
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// Lists tables in sqlite_master rowid order, so comparing two calls detects a table that was
// added, dropped or reordered.
QStringList tables()
{
    QStringList names;
    QSqlQuery q = Database::query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// Writes a database file from statements, outside the program's connection.
void makeFile(const QString& path, const QStringList& statements)
{
    {
        // A separately named connection keeps the program's default connection untouched. A
        // failing QVERIFY returns from this function early, leaving the file partly written.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        for (const QString& s : statements) {
            QSqlQuery q(db);
            QVERIFY2(q.exec(s), qPrintable(q.lastError().text()));
        }
        // The inner scope destroys the db handle before removeDatabase runs, because Qt warns and
        // keeps the connection alive while a handle still refers to it.
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
}

using TestSupport::digest;

} // namespace

// QtTest runs each private slot in turn, feeding every row of a matching _data slot to its test
// through QFETCH.
class TestDatabase : public QObject {
    Q_OBJECT
private slots:
    void schemaHasEveryTableAndColumn_data();
    void schemaHasEveryTableAndColumn();
    void viewIndexAndParameters();
    void widthChecksRejectLongTexts_data();
    void widthChecksRejectLongTexts();
    void referenceData();
    void postalCodeFindsLocality_data();
    void postalCodeFindsLocality();
    void openNeverCreatesAndRejectsNonDatabase();
    void transactionRollsBackUnlessCommitted();
    void upgrade_data();
    void upgrade();
    void upgradeOfInstalledDatabase();
};

// One row per table with its full expected column list, so a missing, extra or reordered column
// fails.
void TestDatabase::schemaHasEveryTableAndColumn_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    QTest::newRow("empresas") << "empresas"
                              << QStringList{"id", "cuit", "razonsocial", "fantasia", "calle", "numero", "piso", "dpto",
                                             "oficina", "telefonos", "codpost", "localidad", "codprov", "email",
                                             "fechainicio", "sucursales", "fisica", "codrubro"};
    QTest::newRow("sucursales") << "sucursales"
                                << QStringList{"id", "idmatriz", "suc", "domicilio", "codpost", "localidad", "activa"};
    QTest::newRow("liquidaciones")
        << "liquidaciones"
        << QStringList{"id", "idmatriz", "mes", "anio", "tipoboleta", "totalempleados", "porcentaje",
                       "importeapagar05", "importepagado05", "acta_nro", "acta_cuota", "importeacta",
                       "otros_conceptos", "otros_importeapagar", "porcentaje2", "total_remuneracion",
                       "importeapagar2", "importepagado2", "orig_rect", "otros_conceptos_credito",
                       "otros_importeapagar_credito", "numerador", "sac_remuneracion", "extraord"};
    QTest::newRow("liquidaciones_suc")
        << "liquidaciones_suc"
        << QStringList{"id", "idliquidacion", "idsucursal", "totalempleados", "totalremuneraciones",
                       "importeapagar05", "importepagado05", "importeapagar2", "importepagado2"};
    QTest::newRow("parametros") << "parametros" << QStringList{"porcentaje", "porcentaje2"};
    QTest::newRow("rubros") << "rubros" << QStringList{"codigo", "descripcion"};
    QTest::newRow("localidades") << "localidades" << QStringList{"codigo", "localidad", "idprovincia"};
    QTest::newRow("provincias") << "provincias" << QStringList{"idprovincia", "provincia"};
}

void TestDatabase::schemaHasEveryTableAndColumn()
{
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    TestSupport::AppFolderFixture folder;
    Database::open();
    QCOMPARE(columnsOf(table), columns);
}

void TestDatabase::viewIndexAndParameters()
{
    TestSupport::AppFolderFixture folder;
    Database::open();
    QCOMPARE(columnsOf(QStringLiteral("liquidsuctot")),
             (QStringList{"idliquid", "idsuc", "suc", "domicilio", "localidad", "totalempleados",
                          "totalremuneraciones", "importeapagar05", "importepagado05", "importeapagar2",
                          "importepagado2"}));

    // The subquery joins the index's column names with commas, so an index on more than codigo
    // would not compare equal.
    QSqlQuery index = Database::query(QStringLiteral(
        "SELECT tbl_name, (SELECT group_concat(name) FROM pragma_index_info('Codigo')) FROM sqlite_master "
        "WHERE type = 'index' AND name = 'Codigo'"));
    QVERIFY(index.next());
    QCOMPARE(index.value(0).toString(), QStringLiteral("localidades"));
    QCOMPARE(index.value(1).toString(), QStringLiteral("codigo"));

    QSqlQuery params = Database::query(QStringLiteral("SELECT porcentaje, porcentaje2 FROM parametros"));
    QVERIFY(params.next());
    QCOMPARE(params.value(0).toDouble(), 0.5);
    QCOMPARE(params.value(1).toDouble(), 2.0);
    // The parameters table must hold exactly one row.
    QVERIFY(!params.next());

    // A period payment does not write extraord; the view joins lines to branches.
    Database::exec(QStringLiteral("INSERT INTO sucursales (idmatriz, suc, domicilio, localidad) VALUES (1, 7, 'SAN MARTIN 12', 'Salta')"));
    // In a freshly opened database these inserts get id 1, which is what the liquidaciones_suc row
    // and the view lookup refer to.
    Database::exec(QStringLiteral("INSERT INTO liquidaciones (idmatriz, mes, anio) VALUES (1, 5, 2007)"));
    Database::exec(QStringLiteral("INSERT INTO liquidaciones_suc (idliquidacion, idsucursal, totalempleados, totalremuneraciones) "
                                  "VALUES (1, 1, 3, 1234.56)"));
    QSqlQuery row = Database::query(QStringLiteral("SELECT extraord FROM liquidaciones"));
    QVERIFY(row.next());
    // A row inserted without extraord must read back as 0 from the column's default.
    QCOMPARE(row.value(0).toInt(), 0);
    // The view takes suc and domicilio from the branch and the totals from the payment line, keyed
    // by the payment's id.
    QSqlQuery line = Database::query(QStringLiteral("select * from liquidsuctot where idliquid = 1"));
    QVERIFY(line.next());
    QCOMPARE(line.value("suc").toInt(), 7);
    QCOMPARE(line.value("domicilio").toString(), QStringLiteral("SAN MARTIN 12"));
    QCOMPARE(line.value("totalremuneraciones").toDouble(), 1234.56);
}

// Each row names a text column and the width its declaration must carry.
void TestDatabase::widthChecksRejectLongTexts_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("width");
    QTest::newRow("cuit") << "empresas" << "cuit" << 13;
    QTest::newRow("razonsocial") << "empresas" << "razonsocial" << 50;
    QTest::newRow("numero") << "empresas" << "numero" << 10;
    QTest::newRow("codpost") << "empresas" << "codpost" << 8;
    QTest::newRow("domicilio") << "sucursales" << "domicilio" << 50;
    QTest::newRow("otros_conceptos") << "liquidaciones" << "otros_conceptos" << 30;
}

void TestDatabase::widthChecksRejectLongTexts()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(int, width);
    TestSupport::AppFolderFixture folder;
    Database::open();
    // The declared width is read first, so a changed declaration fails here rather than in the
    // inserts.
    QCOMPARE(Database::declaredWidth(table, column), width);
    const QString insert = QStringLiteral("INSERT INTO %1 (idmatriz, %2) VALUES (1, ?)");
    // Only empresas rows are inserted with the tested column alone; the other tables also get
    // idmatriz set to 1.
    const QString sql = table == QStringLiteral("empresas") ? QStringLiteral("INSERT INTO %1 (%2) VALUES (?)")
                                                           : insert;
    // Accented letters count as one character each.
    Database::exec(sql.arg(table, column), {QString(width, QChar(0x00D1))});
    try {
        // One character over the width must throw a DbError flagged as a width violation; storing
        // the text, or any other error, fails.
        Database::exec(sql.arg(table, column), {QString(width + 1, u'A')});
        QFAIL("an over-long text was stored");
    } catch (const DbError& e) {
        QVERIFY2(e.isWidthViolation(), e.what());
    }
}

void TestDatabase::referenceData()
{
    TestSupport::AppFolderFixture folder;
    Database::open();
    auto count = [](const QString& sql) {
        QSqlQuery q = Database::query(sql);
        // A query that returns no row gives -1, which never matches an expected count.
        return q.next() ? q.value(0).toInt() : -1;
    };
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM provincias")), 24);
    QVERIFY(count(QStringLiteral("SELECT count(*) FROM localidades")) >= 1300);
    // No locality may appear twice under the same postal code.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM (SELECT codigo, localidad FROM localidades GROUP BY codigo, localidad HAVING count(*) > 1)")), 0);
    // Every classic city code of Buenos Aires, and only the city, from 1000 to 1499.
    QCOMPARE(count(QStringLiteral("SELECT count(DISTINCT codigo) FROM localidades WHERE codigo BETWEEN '1000' AND '1499' AND idprovincia = 1")), 500);
    // Codes 1000 to 1499 make 1499 - 1000 + 1 = 500 codes, and none may belong to any province
    // other than id 1.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM localidades WHERE codigo BETWEEN '1000' AND '1499' AND idprovincia <> 1")), 0);
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM localidades WHERE idprovincia NOT IN (SELECT idprovincia FROM provincias)")), 0);
    // Text comparison with BETWEEN matches numeric order only because every code is exactly four
    // digits, as checked here; the GLOB pattern matches any non-digit.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM localidades WHERE length(codigo) <> 4 OR codigo GLOB '*[^0-9]*'")), 0);
    QCOMPARE(count(QStringLiteral("SELECT count(DISTINCT idprovincia) FROM localidades")), 24);
    // Some postal codes must be shared by several localities, which is why lookups by code can
    // return more than one row.
    QVERIFY(count(QStringLiteral("SELECT count(*) FROM (SELECT codigo FROM localidades GROUP BY codigo HAVING count(*) > 1)")) >= 3);
    QVERIFY(count(QStringLiteral("SELECT count(*) FROM rubros")) >= 150);
    // Activity codes must be exactly six digits.
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM rubros WHERE length(codigo) <> 6 OR codigo GLOB '*[^0-9]*'")), 0);
    QVERIFY(count(QStringLiteral("SELECT count(*) FROM rubros WHERE upper(descripcion) LIKE '%CARNE%'")) >= 3);

    // Every provincial capital, found by its postal code as the company window does.
    const QList<QPair<QString, QString>> capitals = {
        {"1900", "La Plata"}, {"4700", "San Fernando del Valle de Catamarca"}, {"3500", "Resistencia"},
        {"9103", "Rawson"}, {"5000", "Córdoba"}, {"3400", "Corrientes"}, {"3100", "Paraná"}, {"3600", "Formosa"},
        {"4600", "San Salvador de Jujuy"}, {"6300", "Santa Rosa"}, {"5300", "La Rioja"}, {"5500", "Mendoza"},
        {"3300", "Posadas"}, {"8300", "Neuquén"}, {"8500", "Viedma"}, {"4400", "Salta"}, {"5400", "San Juan"},
        {"5700", "San Luis"}, {"9400", "Río Gallegos"}, {"3000", "Santa Fe"}, {"4200", "Santiago del Estero"},
        {"9410", "Ushuaia"}, {"4000", "San Miguel de Tucumán"}, {"1001", "Retiro"}};
    // Each capital must match exactly one row, and the failure message names the code and the city
    // that broke.
    for (const auto& [code, name] : capitals) {
        QSqlQuery q = Database::query(QStringLiteral("SELECT count(*) FROM localidades WHERE codigo = ? AND localidad = ?"),
                                      {code, name});
        QVERIFY(q.next());
        QVERIFY2(q.value(0).toInt() == 1, qPrintable(code + u' ' + name));
    }
}

// Each row gives a postal code, a locality it must find and that locality's province; several
// codes map to more than one locality.
void TestDatabase::postalCodeFindsLocality_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("locality");
    QTest::addColumn<QString>("province");
    QTest::newRow("city code without a barrio") << "1414" << "Ciudad Autónoma de Buenos Aires" << "Ciudad Autónoma de Buenos Aires";
    QTest::newRow("first city code") << "1000" << "Ciudad Autónoma de Buenos Aires" << "Ciudad Autónoma de Buenos Aires";
    QTest::newRow("last city code") << "1499" << "Ciudad Autónoma de Buenos Aires" << "Ciudad Autónoma de Buenos Aires";
    QTest::newRow("barrio code") << "1001" << "Ciudad Autónoma de Buenos Aires" << "Ciudad Autónoma de Buenos Aires";
    QTest::newRow("Adolfo Alsina") << "6430" << "Carhué" << "Buenos Aires";
    QTest::newRow("Tordillo") << "7101" << "General Conesa" << "Buenos Aires";
    QTest::newRow("Conesa") << "8503" << "General Conesa" << "Río Negro";
    QTest::newRow("San Alberto") << "5891" << "Villa Cura Brochero" << "Córdoba";
    QTest::newRow("Feliciano") << "3187" << "San José de Feliciano" << "Entre Ríos";
    QTest::newRow("Loventué") << "6319" << "Victorica" << "La Pampa";
    QTest::newRow("Veinticinco de Mayo") << "8422" << "Maquinchao" << "Río Negro";
    QTest::newRow("Quebrachos") << "5253" << "Sumampa" << "Santiago del Estero";
}

// Looks the code up as the company window does and expects the locality,
// with its province, among the rows found.
void TestDatabase::postalCodeFindsLocality()
{
    QFETCH(QString, code);
    QFETCH(QString, locality);
    QFETCH(QString, province);
    TestSupport::AppFolderFixture folder;
    Database::open();
    // A code may return several localities, so every row is collected as "locality|province", for
    // example "Carhué|Buenos Aires" for 6430.
    QSqlQuery q = Database::query(QStringLiteral("SELECT localidad, idprovincia FROM localidades WHERE codigo = ?"), {code});
    QStringList found;
    while (q.next()) {
        // The province is read with a second query per row, and a locality whose province id has
        // no row fails here.
        QSqlQuery p = Database::query(QStringLiteral("SELECT provincia FROM provincias WHERE idprovincia = ?"), {q.value(1)});
        QVERIFY(p.next());
        found << q.value(0).toString() + u'|' + p.value(0).toString();
    }
    // Containment rather than equality is checked because shared codes return other localities as
    // well; the message lists everything found.
    QVERIFY2(found.contains(locality + u'|' + province), qPrintable(code + u' ' + found.join(u',')));
}

void TestDatabase::openNeverCreatesAndRejectsNonDatabase()
{
    // Without a file, open must throw, leave no file behind and leave the connection closed.
    TestSupport::AppFolderFixture folder(false);
    QVERIFY(!Database::fileExists());
    QVERIFY_THROWS_EXCEPTION(DbError, Database::open());
    QVERIFY(!Database::fileExists());
    QVERIFY(!Database::isOpen());

    QFile text(Database::filePath());
    QVERIFY(text.open(QIODevice::WriteOnly));
    // A 4096-byte file of text stands in the database's place.
    text.write(QByteArray(4096, 'x'));
    text.close();
    // The digest taken before opening proves the failed open leaves the file's bytes unchanged.
    const QByteArray before = digest(Database::filePath());
    try {
        Database::open();
        QFAIL("a text file opened as a database");
    } catch (const DbError& e) {
        QCOMPARE(e.number(), 26); // not a database
    }
    QVERIFY(!Database::isOpen());
    QCOMPARE(digest(Database::filePath()), before);
}

void TestDatabase::transactionRollsBackUnlessCommitted()
{
    TestSupport::AppFolderFixture folder;
    Database::open();
    try {
        Transaction t;
        Database::exec(QStringLiteral("INSERT INTO empresas (cuit) VALUES (?)"), {QStringLiteral("30-12345678-9")});
        // Fourteen characters exceed cuit's width of 13, so this throws before commit and the
        // transaction is destroyed uncommitted.
        Database::exec(QStringLiteral("INSERT INTO empresas (cuit) VALUES (?)"), {QString(14, u'9')});
        t.commit();
    } catch (const DbError&) {
    }
    QSqlQuery q = Database::query(QStringLiteral("SELECT count(*) FROM empresas"));
    QVERIFY(q.next());
    // The first insert must have been rolled back together with the failing one.
    QCOMPARE(q.value(0).toInt(), 0);
    {
        // The same insert, committed this time, must persist after the transaction object is
        // destroyed.
        Transaction t;
        Database::exec(QStringLiteral("INSERT INTO empresas (cuit) VALUES (?)"), {QStringLiteral("30-12345678-9")});
        t.commit();
    }
    q = Database::query(QStringLiteral("SELECT cuit FROM empresas"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("30-12345678-9"));
}

// Each row gives statements that build a starting file, the table to inspect and its columns after
// the upgrade.
void TestDatabase::upgrade_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columnsAfter");
    QTest::newRow("neither column")
        << QStringList{"CREATE TABLE liquidaciones (id INTEGER PRIMARY KEY, mes INTEGER)",
                       "INSERT INTO liquidaciones (mes) VALUES (5)"}
        << "liquidaciones" << QStringList{"id", "mes", "COEF", "PAGADOCOEF"};
    // Once either column exists, under any letter case, the upgrade adds neither, so this table
    // keeps only id and coef.
    QTest::newRow("only COEF") << QStringList{"CREATE TABLE liquidaciones (id INTEGER PRIMARY KEY, coef DOUBLE)"}
                               << "liquidaciones" << QStringList{"id", "coef"};
    QTest::newRow("only PAGADOCOEF")
        << QStringList{"CREATE TABLE liquidaciones (id INTEGER PRIMARY KEY, PagadoCoef DOUBLE, mes INTEGER)"}
        << "liquidaciones" << QStringList{"id", "PagadoCoef", "mes"};
    // Without a payments table the upgrade must create nothing; the liquidaciones_suc columns stay
    // as built.
    QTest::newRow("no payments table")
        << QStringList{"CREATE TABLE liquidaciones_suc (id INTEGER PRIMARY KEY)", "CREATE TABLE empresas (id INTEGER)"}
        << "liquidaciones_suc" << QStringList{"id"};
    // The table is found whatever the case of its name.
    QTest::newRow("other casing") << QStringList{"CREATE TABLE LiquiDaciones (id INTEGER PRIMARY KEY)"}
                                  << "LiquiDaciones" << QStringList{"id", "COEF", "PAGADOCOEF"};
}

void TestDatabase::upgrade()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, table);
    QFETCH(QStringList, columnsAfter);
    TestSupport::AppFolderFixture folder(false);
    makeFile(Database::filePath(), statements);
    Database::open();
    // The table list before and after the upgrade must match, so the upgrade never creates or
    // drops a table.
    const QStringList tablesBefore = tables();
    Global::ActualizarEstructura();
    QCOMPARE(tables(), tablesBefore);
    QCOMPARE(columnsOf(table), columnsAfter);
    // Types and values are checked only in rows where the two columns were added.
    if (columnsAfter.contains(QStringLiteral("COEF"))) {
        QSqlQuery types = Database::query(
            QStringLiteral("SELECT type, dflt_value FROM pragma_table_info(?) WHERE name IN ('COEF', 'PAGADOCOEF')"), {table});
        while (types.next()) {
            // Each added column must be declared DOUBLE with no default value.
            QCOMPARE(types.value(0).toString(), QStringLiteral("DOUBLE"));
            QVERIFY(types.value(1).isNull());
        }
        // Existing rows, such as the one with mes 5, must keep both new columns NULL.
        QSqlQuery rows = Database::query(QStringLiteral("SELECT count(*) FROM %1 WHERE COEF IS NOT NULL OR PAGADOCOEF IS NOT NULL").arg(table));
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toInt(), 0);
        // A second opening changes nothing more.
        Global::ActualizarEstructura();
        // A second upgrade run must leave the column list exactly as the first one did.
        QCOMPARE(columnsOf(table), columnsAfter);
    }
}

// The database from the default fixture must end with COEF and PAGADOCOEF as its last two columns
// after the upgrade.
void TestDatabase::upgradeOfInstalledDatabase()
{
    TestSupport::AppFolderFixture folder;
    Database::open();
    Global::ActualizarEstructura();
    const QStringList columns = columnsOf(QStringLiteral("liquidaciones"));
    QCOMPARE(columns.mid(columns.size() - 2), (QStringList{"COEF", "PAGADOCOEF"}));
}

TALVEN_TEST_MAIN(TestDatabase)
#include "tst_database.moc"
