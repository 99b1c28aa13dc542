/*
 * Checks how Global::LlenarGrilla lays out a ResultTable read from a Sucursales query on a
 * QTableWidget. Row 0 holds the column names and column 0 the row numbers, so a query of n columns
 * and r rows gives a grid of r + 1 rows and n + 1 columns. The tests check that the grid's earlier
 * size is replaced, how header names come out, and that a NULL value shows as a single space.
 */
#include "TestSupport.h"

#include "data/Database.h"
#include "data/ResultTable.h"
#include "ui/GridFill.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTableWidget>

class TestGridFill : public QObject {
    Q_OBJECT
private slots:
    void fillGridEmptyResult();
    void fillGridWithNulls();
};

void TestGridFill::fillGridEmptyResult()
{
    TestSupport::AppFolderFixture folder;
    Database::open();
    // The grid starts at 5 × 9 so that the checks below show LlenarGrilla resizes it to fit the
    // result: with no rows, 1 row and 7 + 1 = 8 columns.
    QTableWidget grid(5, 9);
    grid.setItem(0, 0, new QTableWidgetItem(QStringLiteral("Nº")));
    QSqlQuery result = Database::query(QStringLiteral(
        "select suc as CODIGO, DOMICILIO,  CODPOST, LOCALIDAD, ACTIVA, ID, IDMATRIZ FROM Sucursales where idmatriz = ? order by activa, suc"),
        {1});
    Global::LlenarGrilla(ResultTable::read(result), &grid);
    QCOMPARE(grid.rowCount(), 1);
    QCOMPARE(grid.columnCount(), 8);
    // After the fill, the corner cell above the row-number column reads "Nº".
    QCOMPARE(grid.item(0, 0)->text(), QStringLiteral("Nº"));
    QStringList headers;
    for (int c = 1; c < grid.columnCount(); ++c)
        headers << grid.item(0, c)->text();
    // The engine names a plain column as the table declares it.
    QCOMPARE(headers, (QStringList{"CODIGO", "domicilio", "codpost", "localidad", "activa", "id", "idmatriz"}));
}

void TestGridFill::fillGridWithNulls()
{
    TestSupport::AppFolderFixture folder;
    Database::open();
    Database::exec(QStringLiteral("INSERT INTO sucursales (idmatriz, suc, domicilio, codpost, localidad) VALUES (1, 2, 'BELGRANO 55', NULL, 'Salta')"));
    Database::exec(QStringLiteral("INSERT INTO sucursales (idmatriz, suc, domicilio, codpost, localidad) VALUES (1, 1, NULL, '4400', 'Salta')"));
    // This row belongs to idmatriz 2, so the filter must leave it out; the grid then has 2 data
    // rows plus the header row.
    Database::exec(QStringLiteral("INSERT INTO sucursales (idmatriz, suc, domicilio, codpost, localidad) VALUES (2, 9, 'OTRA', '1', 'X')"));
    QTableWidget grid;
    QSqlQuery result = Database::query(QStringLiteral("SELECT suc, domicilio, codpost FROM sucursales WHERE idmatriz = ? ORDER BY suc"), {1});
    Global::LlenarGrilla(ResultTable::read(result), &grid);
    QCOMPARE(grid.rowCount(), 3);
    QCOMPARE(grid.columnCount(), 4);
    const QStringList row1{grid.item(1, 0)->text(), grid.item(1, 1)->text(), grid.item(1, 2)->text(), grid.item(1, 3)->text()};
    const QStringList row2{grid.item(2, 0)->text(), grid.item(2, 1)->text(), grid.item(2, 2)->text(), grid.item(2, 3)->text()};
    // Column 0 is the row's number and suc = 1 sorts first, so row 1 reads "1", "1"; its NULL
    // domicilio shows as " ".
    QCOMPARE(row1, (QStringList{"1", "1", " ", "4400"}));
    QCOMPARE(row2, (QStringList{"2", "2", "BELGRANO 55", " "}));
}

TALVEN_TEST_MAIN(TestGridFill)
#include "tst_gridfill.moc"
