#pragma once
#include "print/BranchReport.h"
#include "send/InformationMessage.h"

#include <QList>
#include <QString>

class Liquidacion;
class Sucursal;

// The branch grid's texts and what the print command makes of them, without
// the window: the save, the sending and the branch report all read these.
namespace PeriodPrint {

// One grid row: the branch id (row data) and the texts of its 8 columns.
struct GridRow {
    int idSuc = 0;
    QString cells[8];
};

// One branch's row, texts as the grid shows them.
GridRow formatRow(const Sucursal& line);
// The grid's "Sucursal" text: address and locality.
QString branchText(const QString& domicilio, const QString& localidad);
// The branch rows, in the settlement's order.
QList<GridRow> branchRows(Liquidacion& liquidacion);
// The "Totales" row.
GridRow totalsRow(Liquidacion& liquidacion);

// 0 for the original, N for an entry "Rectificativa Nº N" (with or without
// the saved mark).
int rectificationNumber(const QString& entry);

// What the sending and the branch report read from the grid's rows.
QList<BranchRow> informationRows(const QList<GridRow>& rows);
QList<BranchReportRow> reportRows(const QList<GridRow>& rows);

// The print command's closing message: the sending's outcome, then what was
// done. A save that failed during the command is said, never hidden.
QString finalMessage(const QString& mensaje, bool saveVisible, bool saved);

} // namespace PeriodPrint
