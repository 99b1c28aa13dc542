#include "print/BranchReport.h"

#include "base/Installation.h"
#include "print/PageSurface.h"
#include "print/PageWriter.h"
#include "print/PrintError.h"
#include "util/Money.h"

#include <QLocale>

namespace {

const QString Times = QStringLiteral("Times New Roman");
const QString Heading = QString::fromLatin1(ReportHeadingFont);
constexpr int LinesPerPage = 40;

qint64 countOf(const QString& text)
{
    const auto amount = Money::fromText(text);
    if (!amount)
        throw PrintError(13, QStringLiteral("No coinciden los tipos (\"%1\" no es un número).").arg(text));
    return amount->roundedTo(0).floor();
}

} // namespace

int RecPages(int lines)
{
    return lines <= 0 ? 0 : (lines + LinesPerPage - 1) / LinesPerPage;
}

void ImprimirSucVieja(PageWriter& p, const BranchReportData& d)
{
    const int lines = int(d.rows.size());
    const int pages = RecPages(lines);
    const QString percent = QLocale().toString(d.porcentaje2, 'f', QLocale::FloatingPointShortest) + u'%';
    qint64 employees = 0;
    Money payroll, dues, second;
    int next = 0;
    for (int page = 1; page <= pages; ++page) {
        p.surface().beginDocument();
        p.setFont(Times, 9);
        p.newLine();                                                                   // 1
        p.imageNatural(5, 15, QImage(QString::fromLatin1(Installation::LogoResource))); // 2
        p.setFont(Heading, 24, true);
        p.at(30, 15);
        p.print(QStringLiteral("TALVEN"), true);                                       // 3
        p.setFont(Heading, 10, true);
        p.at(34, 30);
        p.print(QString::fromUtf8(Installation::FederationLine1), true);               // 4
        p.setX(38);
        p.print(QString::fromUtf8(Installation::FederationLine2), true);               // 5
        p.setX(34);
        p.print(QString::fromUtf8(Installation::FederationLine3), true);               // 6
        p.setFont(Times, 9, true);
        p.at(3, 82);
        p.print(QStringLiteral("Total Empleados:  "));                                 // 7
        p.setFont(Times, 9);
        p.print(QString::number(countOf(d.totalEmpleados)), true);                     // 8
        p.setFont(Times, 9, true);
        p.at(50, 82);
        p.print(QStringLiteral("Total Remuneraciones:  $ "));                          // 9
        p.setFont(Times, 9);
        p.print(importeImpreso(d.totalRemuneracion).format(QStringLiteral("#,##0.00")), true); // 10
        p.setFont(Times, 9, true);
        p.at(150, 82);
        p.print(QStringLiteral("Total de sucursales: "));                              // 11
        p.setFont(Times, 9);
        p.print(QString::number(lines), true);                                         // 12
        for (const double y : {73.0, 80.0, 87.0})                                      // 13
            p.line(0, y, 197, y);
        for (const double x : {0.0, 48.0, 147.0, 197.0})
            p.line(x, 73, x, 87);
        p.line(175, 73, 175, 80);
        p.setFont(Times, 8, true);
        p.at(3, 75);
        p.print(QStringLiteral("C.U.I.T.:  "));                                        // 14
        p.setFont(Times, 8);
        p.print(d.company.cuit, true);                                                 // 15
        p.setFont(Times, 8, true);
        p.at(50, 75);
        p.print(d.company.fisica ? QStringLiteral("Apellido y nombre:  ") : QStringLiteral("Razón Social:  ")); // 16
        p.setFont(Times, 8);
        p.print(d.company.razonsocial, true);                                          // 17
        p.setFont(Times, 8, true);
        p.at(149, 75);
        p.print(QStringLiteral("Período:  "));                                         // 18
        p.setFont(Times, 8);
        p.print(d.mes + u'/' + d.anio, true);                                          // 19
        p.at(176, 75);
        p.print(QString(d.rectificacion).remove(u'*'), true);                          // 20
        p.setFont(Times, 14, true);
        p.at(71, 63);
        p.print(QStringLiteral("Detalle de Centralizaciòn de Aportes"), true);         // 21
        p.setFont(Times, 8, true);
        p.at(30, 95);
        p.print(QStringLiteral("SUCURSALES"));                                         // 22
        p.setX(80);
        p.print(QStringLiteral("EMPLEADOS"));                                          // 23
        p.setX(110);
        p.print(QStringLiteral("REMUNERACIONES"));                                     // 24
        p.setX(143);
        p.print(QStringLiteral("C.SINDICAL"));                                         // 25
        p.setX(185 - p.textWidth(QStringLiteral("IMPORTE ") + percent));
        p.print(QStringLiteral(" IMPORTE ") + percent, true);                          // 26
        double y = p.y();
        p.line(5, y, 187, y + 1);                                                      // 27
        p.setFont(Times, 7);
        const int last = std::min(lines, next + LinesPerPage);
        for (; next < last; ++next) {                                                  // 28
            const BranchReportRow& row = d.rows[next];
            p.setX(5);
            p.print(row.codigo + QStringLiteral(" - ") + row.sucursal);
            p.setX(90 - p.textWidth(row.empleados));
            p.print(row.empleados);
            p.amountRight(130, importeImpreso(row.remuneracion), false, QStringLiteral("$"));
            p.amountRight(155, importeImpreso(row.cuotaSindical), false, QStringLiteral("$"));
            p.amountRight(185, importeImpreso(row.aPagar2), true, QStringLiteral("$"));
            employees += countOf(row.empleados);
            payroll += importeImpreso(row.remuneracion);
            dues += importeImpreso(row.cuotaSindical);
            second += importeImpreso(row.aPagar2);
        }
        y = p.y();
        p.line(5, y, 187, y + 1);                                                      // 29
        p.setX(70);
        p.print(page == pages ? QStringLiteral("Totales") : QStringLiteral("SubTotales")); // 30
        const QString count = QString::number(employees);
        p.setX(90 - p.textWidth(count));
        p.print(count);                                                                // 31
        p.amountRight(130, payroll, false, QStringLiteral("$"));                       // 32
        p.amountRight(155, dues, false, QStringLiteral("$"));                          // 33
        p.amountRight(185, second, true, QStringLiteral("$"));                         // 34
        y = p.y();
        p.line(5, y, 187, y + 1);                                                      // 35
        p.line(5, y + 2, 187, y + 3);
        p.setFont(Times, 14, true);
        p.at(30, 240);
        p.print(QStringLiteral("     NO DEBE PRESENTARSE ESTE DETALLE EN EL BANCO."), true); // 36
        p.setX(40);
        p.print(QStringLiteral("Detalle informativo de liquidacion de Sucursales ."), true); // 37
        p.setFont(Times, 5);
        p.at(175, 260);
        p.print(QStringLiteral("Página Nº %1 de %2").arg(page).arg(pages), true);      // 38
        p.setX(0);
        p.print(QString::fromUtf8(Installation::VersionText), true);                   // 39
        p.endDocument();
    }
}
