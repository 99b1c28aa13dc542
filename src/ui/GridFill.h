#pragma once
class QSqlQuery;
class QTableWidget;
struct ResultTable;

namespace Global {

// Fills a grid from a query result: row 0 holds the column names in cells
// 1..n, each result row follows with its number in cell 0 and a null shown
// as a single blank. Row 0 and column 0 are the grid's fixed cells.
void LlenarGrilla(QSqlQuery& result, QTableWidget* grid);
// The same from a result already read.
void LlenarGrilla(const ResultTable& result, QTableWidget* grid);

} // namespace Global
