#pragma once
#include "data/Companies.h"

#include <QList>
#include <QString>

class PageWriter;

// One branch row of the period window's grid: the columns the report uses.
struct BranchReportRow {
    QString codigo;         // column 0
    QString sucursal;       // column 1
    QString empleados;      // column 2
    QString remuneracion;   // column 3
    QString cuotaSindical;  // column 4
    QString aPagar2;        // column 7
};

struct BranchReportData {
    CompanyRow company;
    QString mes, anio, rectificacion;
    double porcentaje2 = 0;
    QList<BranchReportRow> rows;   // grid rows 1 to Rows - 2
    QString totalEmpleados;        // totals row, column 2
    QString totalRemuneracion;     // totals row, column 3
};

// Pages of the report: 40 branch lines a page, rounded up.
int RecPages(int lines);

// The branch detail report (ImprimirSucVieja): each page its own document.
void ImprimirSucVieja(PageWriter& page, const BranchReportData& data);
