/*
 * Rebuilds a table widget from a query result. Row 0 holds the column names and column 0 holds the
 * row numbers, both as gray cells that can be enabled but not selected or edited; each result row
 * is then appended below them.
 */
#include "ui/GridFill.h"

#include "data/ResultTable.h"

#include <QBrush>
#include <QHeaderView>
#include <QTableWidget>

namespace Global {

namespace {

QTableWidgetItem* fixedCell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setBackground(QBrush(QColor(192, 192, 192)));
    return item;
}

} // namespace

void LlenarGrilla(const ResultTable& result, QTableWidget* grid)
{
    const int columns = int(result.columns.size());
    // The corner item is taken out before the rows are cleared, so clearing does not delete it,
    // and it is put back into the new row 0; a fresh blank cell is made only when there was none.
    QTableWidgetItem* corner = grid->takeItem(0, 0);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    // Going to zero rows first drops every old row and its items before the header row is rebuilt.
    grid->setRowCount(0);
    grid->setRowCount(1);
    grid->setColumnCount(columns + 1);
    grid->setItem(0, 0, corner ? corner : fixedCell(QString()));
    for (int i = 0; i < columns; ++i)
        grid->setItem(0, i + 1, fixedCell(result.columns[i]));
    grid->setCurrentCell(0, 0);

    for (const QVariantList& values : result.rows) {
        const int row = grid->rowCount();
        grid->insertRow(row);
        // Row 0 is the header, so the first result row goes to grid row 1 and is numbered 1.
        grid->setItem(row, 0, fixedCell(QString::number(row)));
        for (int i = 0; i < columns; ++i) {
            const QVariant& value = values[i];
            grid->setItem(row, i + 1,
                          new QTableWidgetItem(value.isNull() ? QStringLiteral(" ") : value.toString()));
        }
    }
}

} // namespace Global
