/*
 * Drives readBranchFigures and the Csv helpers with Qt Test data tables, each _data slot filling
 * rows that the matching slot reads back through QFETCH. readBranchFigures turns raw file bytes
 * into one BranchFiguresRead. That result reports the separator, decimal mark, header and encoding
 * it settled on, along with the lines it took, the codes it saw again and the lines it refused; a
 * file it cannot use at all gets a single error instead. The roundTrip rows write fields with
 * Csv::line and parse them back with Csv::records. The formula rows check the text that Csv::text
 * writes for free text.
 */
#include "TestSupport.h"

#include "util/BranchFiguresFile.h"
#include "util/Csv.h"

#include <QStringEncoder>

namespace {

// "line:code:employees:remuneration:cuota" for each line taken, amounts in
// the point form, joined by blanks.
QString takenText(const BranchFiguresRead& r)
{
    QStringList out;
    for (const BranchFigureLine& l : r.lines)
        out << QStringLiteral("%1:%2:%3:%4:%5")
                   .arg(l.line)
                   .arg(l.code)
                   .arg(l.empleados)
                   .arg(l.remuneracion.toSql(), l.cuota.toSql());
    return out.join(u' ');
}

// The bytes go through unconverted, so an escape such as \xF3 stays a single byte that is not
// valid UTF-8, as in a Latin-1 file.
QByteArray latin1(const char* text)
{
    return QByteArray(text);
}

QByteArray utf16le(const QString& text)
{
    QStringEncoder encoder(QStringConverter::Utf16LE);
    // The encoder writes no byte order mark unless asked for one, so the little-endian mark is put
    // in front by hand and the reader sees a marked UTF-16 file.
    return QByteArray("\xFF\xFE") + QByteArray(encoder.encode(text));
}

} // namespace

// Each name_data slot builds the table for the slot of the same name, which Qt Test then runs once
// per row.
class TestCsv : public QObject {
    Q_OBJECT
private slots:
    void freeTextIsNeverAFormula_data();
    void freeTextIsNeverAFormula();
    void read_data();
    void read();
    void badLines_data();
    void badLines();
    void wholeFile_data();
    void wholeFile();
    void roundTrip_data();
    void roundTrip();
};

// What a spreadsheet writes is read with the right separators, header and
// encoding, and the figures come out as written.
void TestCsv::read_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<bool>("header");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("taken");
    QTest::addColumn<QString>("repeated"); // "line>kept" joined by blanks

    QTest::newRow("semicolon, comma, accented header, CRLF")
        << QString::fromUtf8("Código;Empleados;Remuneración;Cuota sindical\r\n101;5;1.234,56;12,30\r\n102;3;1000;5\r\n")
               .toUtf8()
        << ";" << "," << true << "UTF-8" << "2:101:5:1234.56:12.30 3:102:3:1000.00:5.00" << "";
    QTest::newRow("comma, point, no header, quoted thousands")
        << QByteArray("101,5,1234.56,12.3\n102,3,\"1,000.50\",5\n") << "," << "." << false << "UTF-8"
        << "1:101:5:1234.56:12.30 2:102:3:1000.50:5.00" << "";
    // The literal is split after \xF3 because a hex escape would otherwise run on into the hex
    // digit D; the header is matched without its accent and in upper case.
    QTest::newRow("tab, Latin-1 header without accent marks in any case")
        << latin1("C\xF3" "DIGO\templeados\tREMUNERACIONES\tCuota\n101\t5\t1234,5\t0\n") << "\t" << "," << true
        << "Latin-1" << "2:101:5:1234.50:0.00" << "";
    QTest::newRow("UTF-16 from a spreadsheet's unicode text")
        << utf16le(QString::fromUtf8("Sucursal\tEmpleados\tRemuneración\tCuota sindical\r\n7\t2\t500,25\t1,5\r\n"))
        << "\t" << "," << true << "UTF-16" << "2:7:2:500.25:1.50" << "";
    // The leading BOM still reports UTF-8; "0101" comes out as code 101 and "$ 1.000,00" as
    // 1000.00.
    QTest::newRow("BOM, currency signs, leading zeros in the code")
        << QByteArray("\xEF\xBB\xBF" "codigo;empleados;remuneraciones;cuota\r\n0101;5;$ 1.000,00;$ 10,00\r\n") << ";"
        << "," << true << "UTF-8" << "2:101:5:1000.00:10.00" << "";
    // "$ -" is taken as an accounting zero, so the cuota is 0.00.
    QTest::newRow("abbreviated names, an accounting zero")
        << QString::fromUtf8("Cód. Sucursal;Cant. Empleados;Remuneraciones;Cuota Sind.\n5;1;$ 800,00;$ -\n").toUtf8()
        << ";" << "," << true << "UTF-8" << "2:5:1:800.00:0.00" << "";
    // The expected 7:2:500.00:10.00 shows the columns are found by header name whatever their
    // order, and the Nombre column is passed over.
    QTest::newRow("columns by name, in another order, with one more")
        << QByteArray("Nombre;Cuota Sindical;EMPLEADOS;Sucursal;Remuneraciones\nCentro;10,00;2;7;500,00\n") << ";"
        << "," << true << "UTF-8" << "2:7:2:500.00:10.00" << "";
    QTest::newRow("a code column wins over a branch-name column")
        << QString::fromUtf8("Sucursal;Código;Empleados;Remuneración;Cuota\nCentro;7;2;500;10\n").toUtf8() << ";"
        << "," << true << "UTF-8" << "2:7:2:500.00:10.00" << "";
    // With no other number to show which mark is decimal, "1.234" in a semicolon file reads as a
    // thousands group, 1234.00, while in a comma file the next row reads it as 1.234 and rounds to
    // the cent, 1.23.
    QTest::newRow("semicolon file, an unsure 1.234 is thousands")
        << QByteArray("101;2;1.234;0\n") << ";" << "," << false << "UTF-8" << "1:101:2:1234.00:0.00" << "";
    QTest::newRow("comma file, an unsure 1.234 is decimals, to the cent")
        << QByteArray("101,2,1.234,0\n") << "," << "." << false << "UTF-8" << "1:101:2:1.23:0.00" << "";
    // The quoted "0,5" shows a decimal comma, so the reported decimal is "," and "1.234" becomes
    // 1234.00 even though commas separate the fields.
    QTest::newRow("another number settles the unsure one")
        << QByteArray("101,2,1.234,\"0,5\"\n") << "," << "," << false << "UTF-8" << "1:101:2:1234.00:0.50" << "";
    QTest::newRow("a negative zero is a zero")
        << QByteArray("101;1;10,00;-0,00\n") << ";" << "," << false << "UTF-8" << "1:101:1:10.00:0.00" << "";
    // "12,00" employees is accepted as 12; 100,005 rounds up to 100.01 and 0,004 down to 0.00.
    QTest::newRow("half a cent rounds away from zero, whole employees written with decimals")
        << QByteArray("101;12,00;100,005;0,004\n") << ";" << "," << false << "UTF-8" << "1:101:12:100.01:0.00" << "";
    QTest::newRow("quoted fields, doubled quotes and a line break inside")
        << QString::fromUtf8("Código;Nombre;Empleados;Remuneración;Cuota\n"
                             "\"101\";\"Casa \"\"Central\"\"\nPiso 2\";\"5\";\"1.234,56\";\"1,5\"\n"
                             "102;Otra;1;10;0\n")
               .toUtf8()
        << ";" << "," << true << "UTF-8" << "2:101:5:1234.56:1.50 4:102:1:10.00:0.00" << "";
    QTest::newRow("blank rows and trailing separators are nothing")
        << QByteArray("101;1;10;1;;\n;;;\n\n  \n102;1;20;2\n") << ";" << "," << false << "UTF-8"
        << "1:101:1:10.00:1.00 5:102:1:20.00:2.00" << "";
    QTest::newRow("a repeated code: its last line wins")
        << QByteArray("101;1;10;1\n102;1;10;1\n101;2;20;2\n0101;3;30;3\n") << ";" << "," << false << "UTF-8"
        << "2:102:1:10.00:1.00 4:101:3:30.00:3.00" << "1>4 3>4";
}

void TestCsv::read()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, separator);
    QFETCH(QString, decimal);
    QFETCH(bool, header);
    QFETCH(QString, encoding);
    QFETCH(QString, taken);
    QFETCH(QString, repeated);

    const BranchFiguresRead r = readBranchFigures(bytes);
    // Every row here is a usable file, so the whole-file error must be empty before the details
    // are checked.
    QCOMPARE(r.error, QString());
    QCOMPARE(QString(r.separator), separator);
    QCOMPARE(QString(r.decimal), decimal);
    QCOMPARE(r.header, header);
    QCOMPARE(r.encoding, encoding);
    QCOMPARE(takenText(r), taken);
    QStringList repeats;
    for (const BranchFigureRepeat& rep : r.repeated)
        repeats << QStringLiteral("%1>%2").arg(rep.line).arg(rep.keptLine);
    QCOMPARE(repeats.join(u' '), repeated);
    // The message reads the first bad reason only when there is one, since first() must not be
    // called on an empty list.
    QVERIFY2(r.bad.isEmpty(), qPrintable(r.bad.isEmpty() ? QString() : r.bad.first().reason));
}

// Every line that is not taken is told with the number a text editor shows
// and a reason that names what is wrong; the good lines around it are taken.
void TestCsv::badLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("taken");
    QTest::addColumn<QStringList>("bad"); // "line=a word of the reason"

    QTest::newRow("one of each, among good lines")
        << QString::fromUtf8("Código;Empleados;Remuneración;Cuota\n"
                             "101;5;abc;1\n"      // 2
                             "\n"                 // 3: blank, not a line of figures
                             "102;x;10;1\n"       // 4
                             "ABC;1;1;1\n"        // 5
                             "103;0;100;0\n"      // 6
                             "104;1;10\n"         // 7
                             "105;1;10;1;9\n"     // 8
                             "106;1;-5;1\n"       // 9
                             "107;1;1.2.3;0\n"    // 10
                             "108;2,5;10;0\n"     // 11
                             ";1;10;0\n"          // 12
                             "109;1;1.000,5;0,5\n") // 13: good
               .toUtf8()
        << "13:109:1:1000.50:0.50"
        << QStringList{"2=remuneración", "4=empleados", "5=código", "6=ningún empleado", "7=cuota sindical",
                       "8=columnas", "9=remuneración", "10=remuneración", "11=entero", "12=código"};
    // A minus before or after the currency sign, or accounting parentheses, all mark a negative;
    // "--2" is not read as a number at all, so it gets the not-an-integer reason instead.
    QTest::newRow("a negative figure is told as such, in any form")
        << QByteArray("101;-3;10;0\n"         // 1
                      "102;1;$ -5,00;0\n"     // 2
                      "103;1;10;(1,50)\n"     // 3
                      "104;1;-$ 1.000,00;0\n" // 4
                      "105;--2;10;0\n"        // 5: not a number at all
                      "106;1;10;0\n")
        << "6:106:1:10.00:0.00"
        << QStringList{"1=la cantidad de empleados «-3» no puede ser negativa",
                       "2=la remuneración «$ -5,00» no puede ser negativa",
                       "3=la cuota sindical «(1,50)» no puede ser negativa",
                       "4=la remuneración «-$ 1.000,00» no puede ser negativa",
                       "5=la cantidad de empleados «--2» no es un número entero"};
    QTest::newRow("a code past 64 bits is no number (it read as branch 0)")
        << QByteArray("101;1;10;0\n99999999999999999999;1;10;1\n") << "1:101:1:10.00:0.00"
        << QStringList{"2=código"};
    QTest::newRow("an open quote takes the rest of the file")
        << QByteArray("101;5;100;1\n102;\"5;100;1\n103;1;1;1\n") << "1:101:5:100.00:1.00"
        << QStringList{"2=comillas"};
    // With comma as separator, "1000,50" and "20,00" split into two fields each, giving six
    // columns instead of four.
    QTest::newRow("a decimal comma in a comma file splits the line")
        << QByteArray("101,5,1000.50,20.00\n102,5,1000,50,20,00\n") << "1:101:5:1000.50:20.00"
        << QStringList{"2=columnas"};
    // The file's "10,5" fixes the comma as decimal mark, so the point in "1234.5" is not a valid
    // group of three digits and the amount is refused.
    QTest::newRow("a point where the file has decimal commas is no thousands group")
        << QByteArray("101;1;10,5;0\n102;1;1234.5;0\n") << "1:101:1:10.50:0.00"
        << QStringList{"2=remuneración"};
}

void TestCsv::badLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, taken);
    QFETCH(QStringList, bad);

    const BranchFiguresRead r = readBranchFigures(bytes);
    QCOMPARE(r.error, QString());
    QCOMPARE(takenText(r), taken);
    QStringList got;
    // The line numbers are compared as a whole list first, so a missing, extra or out-of-order
    // problem fails here before the reasons are matched by index below.
    for (const BranchFigureProblem& p : r.bad)
        got << QString::number(p.line);
    QStringList want;
    for (const QString& b : bad)
        want << b.section(u'=', 0, 0);
    QCOMPARE(got, want);
    for (qsizetype i = 0; i < bad.size(); ++i)
        QVERIFY2(r.bad[i].reason.contains(bad[i].section(u'=', 1), Qt::CaseInsensitive),
                 qPrintable(QStringLiteral("line %1: %2").arg(r.bad[i].line).arg(r.bad[i].reason)));
}

// A file that cannot be read as a whole says why, and gives nothing to apply.
void TestCsv::wholeFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    // The message names each missing column, in the order employees, remuneration, cuota sindical.
    QTest::newRow("header without the cuota")
        << QString::fromUtf8("Código;Empleados;Remuneración\n101;1;1\n").toUtf8()
        << "La primera línea del archivo nombra columnas, pero falta la columna de cuota sindical.";
    QTest::newRow("header without two columns")
        << QByteArray("Sucursal;Empleados\n101;1\n")
        << "La primera línea del archivo nombra columnas, pero faltan las columnas de remuneración y de cuota sindical.";
    QTest::newRow("header with the code only")
        << QByteArray("Codigo;Nombre\n101;Centro\n")
        << "pero faltan las columnas de empleados, de remuneración y de cuota sindical.";
    QTest::newRow("header only") << QByteArray("codigo;empleados;remuneracion;cuota\r\n") << "no tiene líneas";
    QTest::newRow("empty") << QByteArray() << "no tiene líneas";
    // The length is given because the bytes hold zeros, and a QByteArray built from a char pointer
    // alone stops at the first zero.
    QTest::newRow("not text") << QByteArray("PK\x03\x04\x00\x00\x08\x00", 8) << "texto";
}

void TestCsv::wholeFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);

    const BranchFiguresRead r = readBranchFigures(bytes);
    // contains lets a row give only the part of the message that matters; the next two checks make
    // sure a refused file yields no lines and no bad-line reports.
    QVERIFY2(r.error.contains(reason), qPrintable(r.error));
    QVERIFY(r.lines.isEmpty());
    QVERIFY(r.bad.isEmpty());
}

// What the writer quotes, the reader gives back unchanged, whatever the
// separator.
void TestCsv::roundTrip_data()
{
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QStringList>("fields");

    // Each field holds something a careless writer would break: one of the three separators, a
    // comma that is also a decimal mark, quotes, a CRLF, edge blanks and an empty field.
    const QStringList awkward{QStringLiteral("Rectificativa Nº 2"), QStringLiteral("1.234,56"),
                              QStringLiteral("dice \"hola\""), QStringLiteral("dos\r\nlíneas"),
                              QStringLiteral(" con blancos "), QString(), QStringLiteral("a;b,c\td")};
    QTest::newRow("semicolon") << ";" << awkward;
    QTest::newRow("comma") << "," << awkward;
    QTest::newRow("tab") << "\t" << awkward;
}

void TestCsv::roundTrip()
{
    QFETCH(QString, separator);
    QFETCH(QStringList, fields);

    const QChar sep = separator.at(0);
    // A second record is appended so that its line number shows how many lines the first, quoted
    // record took.
    const QString text = Csv::line(fields, sep) + Csv::line({QStringLiteral("fin")}, sep);
    const QList<Csv::Record> records = Csv::records(text, sep);
    QCOMPARE(records.size(), 2);
    QCOMPARE(records[0].fields, fields);
    // openQuote stays false because every quote the writer opened is closed again.
    QVERIFY(!records[0].openQuote);
    QCOMPARE(records[0].line, 1);
    QCOMPARE(records[1].line, 3); // the quoted line break counts
}

void TestCsv::freeTextIsNeverAFormula_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    // Text that starts with =, +, - or @, or with a tab, gets a leading apostrophe so a
    // spreadsheet shows it as text; a sign after the first character and the empty string are left
    // alone.
    QTest::newRow("a formula") << "=HYPERLINK(\"http://x\")" << "'=HYPERLINK(\"http://x\")";
    QTest::newRow("plus") << "+54 11 4000" << "'+54 11 4000";
    QTest::newRow("minus") << "-1+1" << "'-1+1";
    QTest::newRow("at") << "@SUM(A1)" << "'@SUM(A1)";
    QTest::newRow("tab") << "\t=1" << "'\t=1";
    QTest::newRow("an address") << "MITRE 10" << "MITRE 10";
    QTest::newRow("a sign inside") << "A=B" << "A=B";
    QTest::newRow("empty") << "" << "";
}

void TestCsv::freeTextIsNeverAFormula()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QCOMPARE(Csv::text(typed), written);
}

TALVEN_TEST_MAIN(TestCsv)
#include "tst_csv.moc"
