/*
 * Formats a settlement's branch lines and totals into the grid's eight texts per row, and derives
 * from those texts the rows of the information and report outputs. It also reads the number from a
 * rectification entry and builds the message shown after printing.
 */
#include "period/PeriodPrint.h"

#include "settlement/Liquidacion.h"
#include "settlement/Sucursal.h"
#include "settlement/Sucursales.h"
#include "util/Money.h"

#include <QRegularExpression>

namespace PeriodPrint {

namespace {

// Remuneration, union dues and the calculated 2 % are shown with two decimals; the two amounts to
// pay with six.
const QString money2 = QStringLiteral("0.00");
const QString money6 = QStringLiteral("0.000000");

} // namespace

QString branchText(const QString& domicilio, const QString& localidad)
{
    return domicilio + QStringLiteral(" - ") + localidad;
}

GridRow formatRow(const Sucursal& line)
{
    GridRow r;
    r.idSuc = line.IdSuc();
    r.cells[0] = line.Suc().trimmed();
    r.cells[1] = branchText(line.Domicilio(), line.Localidad());
    r.cells[2] = QString::number(line.CantEmpleados());
    r.cells[3] = line.Remuneraciones().format(money2);
    r.cells[4] = line.TotCuotaSindical().format(money2);
    r.cells[5] = line.TotPagar05().format(money6);
    r.cells[6] = line.TotCalc2().format(money2);
    r.cells[7] = line.TotPagar2().format(money6);
    return r;
}

QList<GridRow> branchRows(Liquidacion& liquidacion)
{
    QList<GridRow> rows;
    auto& branches = liquidacion.Sucursales();
    rows.reserve(branches.Count());
    for (const auto& line : branches)
        rows << formatRow(*line);
    return rows;
}

GridRow totalsRow(Liquidacion& liquidacion)
{
    Liquidacion& l = liquidacion;
    // Employees are summed in 64 bits, so many branches cannot overflow an int.
    qint64 employees = 0;
    Money remuneration;
    for (const auto& line : l.Sucursales()) {
        employees += line->CantEmpleados();
        remuneration = remuneration + line->Remuneraciones();
    }
    GridRow r;
    r.cells[0] = QStringLiteral("Totales");
    r.cells[2] = QString::number(employees);
    r.cells[3] = remuneration.format(money2);
    // Employees and remuneration are summed from the lines; the remaining totals come from the
    // settlement's own figures, and the branch-name cell stays empty.
    r.cells[4] = l.TotCuotaSindical().format(money2);
    r.cells[5] = l.TotPagar05().format(money6);
    r.cells[6] = l.TotCalc2().format(money2);
    r.cells[7] = l.TotPagar2().format(money6);
    return r;
}

int rectificationNumber(const QString& entry)
{
    // Anchored at the start: "Rectificativa Nº 3" gives 3; an entry that does not start that way
    // gives 0.
    static const QRegularExpression number(QStringLiteral("^Rectificativa Nº (\\d+)"));
    const QRegularExpressionMatch m = number.match(entry);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QList<BranchRow> informationRows(const QList<GridRow>& rows)
{
    QList<BranchRow> out;
    out.reserve(rows.size());
    for (const GridRow& r : rows)
        out << BranchRow{r.idSuc, r.cells[0], r.cells[1], r.cells[2], r.cells[3], r.cells[4], r.cells[7]};
    return out;
}

QList<BranchReportRow> reportRows(const QList<GridRow>& rows)
{
    QList<BranchReportRow> out;
    out.reserve(rows.size());
    for (const GridRow& r : rows)
        out << BranchReportRow{r.cells[0], r.cells[1], r.cells[2], r.cells[3], r.cells[4], r.cells[7]};
    return out;
}

QString finalMessage(const QString& mensaje, bool saveVisible, bool saved)
{
    // The save state is reported only when the save button is visible; "\r" puts the second
    // sentence on its own line.
    if (!saveVisible)
        return mensaje + QStringLiteral("Liquidación impresa.");
    if (!saved)
        return mensaje + QStringLiteral("Liquidación impresa.\rLa liquidación no quedó grabada.");
    return mensaje + QStringLiteral("Liquidación impresa y grabada.");
}

} // namespace PeriodPrint
