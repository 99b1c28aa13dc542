#pragma once
class QTableWidget;
struct ResultTable;

namespace Global {

// Fills a grid from a query result (read by a record class): row 0 holds the column names in cells
// 1..n, each result row follows with its number in cell 0 and a null shown
// as a single blank. Row 0 and column 0 are the grid's fixed cells.
void LlenarGrilla(const ResultTable& result, QTableWidget* grid);

} // namespace Global
