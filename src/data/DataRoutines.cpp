#include "data/DataRoutines.h"

#include "data/Database.h"
#include "data/ResultTable.h"

#include <QBrush>
#include <QHeaderView>
#include <QSqlQuery>
#include <QTableWidget>

namespace Global {

void ActualizarEstructura()
{
    QString table;
    {
        // Table definitions in the order they were made.
        QSqlQuery tables = Database::query(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"));
        while (tables.next()) {
            if (tables.value(0).toString().toUpper() == QStringLiteral("LIQUIDACIONES")) {
                table = tables.value(0).toString();
                break;
            }
        }
    }
    if (table.isEmpty())
        return;
    {
        QSqlQuery columns = Database::query(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"),
                                            {table});
        while (columns.next()) {
            const QString name = columns.value(0).toString().toUpper();
            if (name == QStringLiteral("COEF") || name == QStringLiteral("PAGADOCOEF"))
                return;
        }
    }
    // The name comes from the file itself; quoted as an identifier.
    const QString quoted = u'"' + QString(table).replace(u'"', QStringLiteral("\"\"")) + u'"';
    Transaction transaction;
    Database::exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN COEF DOUBLE").arg(quoted));
    Database::exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN PAGADOCOEF DOUBLE").arg(quoted));
    transaction.commit();
}

namespace {

QTableWidgetItem* fixedCell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setBackground(QBrush(QColor(192, 192, 192)));
    return item;
}

} // namespace

void LlenarGrilla(QSqlQuery& result, QTableWidget* grid)
{
    LlenarGrilla(ResultTable::read(result), grid);
}

void LlenarGrilla(const ResultTable& result, QTableWidget* grid)
{
    const int columns = int(result.columns.size());
    QTableWidgetItem* corner = grid->takeItem(0, 0);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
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
        grid->setItem(row, 0, fixedCell(QString::number(row)));
        for (int i = 0; i < columns; ++i) {
            const QVariant& value = values[i];
            grid->setItem(row, i + 1,
                          new QTableWidgetItem(value.isNull() ? QStringLiteral(" ") : value.toString()));
        }
    }
}

} // namespace Global
