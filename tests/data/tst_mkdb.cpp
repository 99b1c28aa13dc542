#include "TestSupport.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

void writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

int runMkdb(const QTemporaryDir& dir, QString* errors = nullptr)
{
    QProcess mkdb;
    mkdb.start(QStringLiteral(TALVEN_MKDB),
               {QStringLiteral("--esquema"), QStringLiteral(TALVEN_SOURCE_DIR "/db/schema.sql"),
                QStringLiteral("--provincias"), QStringLiteral(TALVEN_SOURCE_DIR "/db/provincias.csv"),
                QStringLiteral("--localidades"), dir.filePath(QStringLiteral("loc.csv")),
                QStringLiteral("--rubros"), dir.filePath(QStringLiteral("rub.csv")),
                QStringLiteral("--salida"), dir.filePath(QStringLiteral("out.fys"))});
    mkdb.waitForFinished(30000);
    if (errors)
        *errors = QString::fromUtf8(mkdb.readAllStandardError());
    return mkdb.exitCode();
}

QStringList rows(const QString& file, const QString& sql)
{
    QStringList out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(sql);
            while (q.next())
                out << q.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return out;
}

} // namespace

// The build tool loads complete official lists given as CSV.
class TestMkdb : public QObject {
    Q_OBJECT
private slots:
    void loadsFullListsFromCsv();
    void refusesUnknownProvince();
};

void TestMkdb::loadsFullListsFromCsv()
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("loc.csv")),
              "CP,Provincia,Localidad\n"
              "1001,Capital Federal,CABA - Retiro\n"
              "8324,Rio Negro,Cipolletti\n"
              "8324,RÍO NEGRO,Cuatro Esquinas\n"
              "8324,Rio Negro,Cipolletti\n"
              "4400,17,\"Salta, Capital\"\n");
    writeFile(dir.filePath(QStringLiteral("rub.csv")),
              "\xEF\xBB\xBF" "codigo,descripcion\n"
              "101012,\"Procesamiento de carne de ganado bovino\"\n"
              "463121,\"Venta al por mayor de carnes rojas y derivados\"\n"
              "463112,\"Venta al por mayor de fiambres y quesos, \"\"especiales\"\"\"\n");
    QString errors;
    QCOMPARE(runMkdb(dir, &errors), 0);
    const QString out = dir.filePath(QStringLiteral("out.fys"));
    QCOMPARE(rows(out, QStringLiteral("SELECT codigo || '|' || localidad || '|' || idprovincia FROM localidades ORDER BY rowid")),
             (QStringList{"1001|CABA - Retiro|1", "8324|Cipolletti|16", "8324|Cuatro Esquinas|16", "4400|Salta, Capital|17"}));
    QCOMPARE(rows(out, QStringLiteral("SELECT codigo || '|' || descripcion FROM rubros ORDER BY codigo")),
             (QStringList{"101012|Procesamiento de carne de ganado bovino",
                          "463112|Venta al por mayor de fiambres y quesos, \"especiales\"",
                          "463121|Venta al por mayor de carnes rojas y derivados"}));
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
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out.fys"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out.fys.nuevo"))));
}

TALVEN_TEST_MAIN(TestMkdb)
#include "tst_mkdb.moc"
