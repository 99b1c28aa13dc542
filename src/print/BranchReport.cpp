/*
 * Prints the branch detail report from data already taken from the period grid. Each page of up to
 * 40 branch lines is its own document, opened on the surface and closed by endDocument. Every page
 * repeats the logo, the federation heading, the header totals and the company box. Its line block
 * adds to running totals that carry over from page to page. A count that is not a number raises
 * PrintError, which ends printing partway through.
 */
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

// Error 13 carries a type-mismatch message naming the text. A valid amount is rounded to whole
// units and then floored to a count.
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
    // 40 lines a page, rounded up: 40 lines gives 1 page and 41 gives 2. Zero or negative gives 0
    // pages, and then ImprimirSucVieja prints nothing.
    return lines <= 0 ? 0 : (lines + LinesPerPage - 1) / LinesPerPage;
}

void ImprimirSucVieja(PageWriter& p, const BranchReportData& d)
{
    const int lines = int(d.rows.size());
    const int pages = RecPages(lines);
    // The percentage is shown in the shortest locale form, so 2.5 prints as "2.5%" or "2,5%"
    // depending on the locale, with no padded decimals.
    const QString percent = QLocale().toString(d.porcentaje2, 'f', QLocale::FloatingPointShortest) + u'%';
    qint64 employees = 0;
    // These totals and next are declared outside the page loop. Each page's totals line therefore
    // covers every line printed so far, not just that page.
    Money payroll, dues, second;
    int next = 0;
    for (int page = 1; page <= pages; ++page) {
        p.surface().beginDocument();
        p.setFont(Times, 9);
        // the page begins with an empty line
        p.newLine();
        p.imageNatural(5, 15, QImage(QString::fromLatin1(Installation::LogoResource))); // logo
        p.setFont(Heading, 24, true);
        p.at(30, 15);
        p.print(QStringLiteral("TALVEN"), true);
        // the federation's full name
        p.setFont(Heading, 10, true);
        p.at(34, 30);
        p.print(QString::fromUtf8(Installation::FederationLine1), true);
        p.setX(38);
        p.print(QString::fromUtf8(Installation::FederationLine2), true);
        p.setX(34);
        p.print(QString::fromUtf8(Installation::FederationLine3), true);
        p.setFont(Times, 9, true);
        p.at(3, 82);
        p.print(QStringLiteral("Total Empleados:  "));
        p.setFont(Times, 9);
        // total employees, from the totals row
        p.print(QString::number(countOf(d.totalEmpleados)), true);
        p.setFont(Times, 9, true);
        p.at(50, 82);
        p.print(QStringLiteral("Total Remuneraciones:  $ "));
        p.setFont(Times, 9);
        // total payroll, from the totals row
        p.print(printedAmount(d.totalRemuneracion).format(QStringLiteral("#,##0.00")), true);
        p.setFont(Times, 9, true);
        p.at(150, 82);
        p.print(QStringLiteral("Total de sucursales: "));
        p.setFont(Times, 9);
        p.print(QString::number(lines), true);                                         // number of branch lines
        for (const double y : {73.0, 80.0, 87.0})                                      // header box
            p.line(0, y, 197, y);
        for (const double x : {0.0, 48.0, 147.0, 197.0})
            p.line(x, 73, x, 87);
        p.line(175, 73, 175, 80);
        p.setFont(Times, 8, true);
        p.at(3, 75);
        p.print(QStringLiteral("C.U.I.T.:  "));
        p.setFont(Times, 8);
        p.print(d.company.cuit, true);                                                 // CUIT
        p.setFont(Times, 8, true);
        p.at(50, 75);
        // name caption, person or company
        p.print(d.company.fisica ? QStringLiteral("Apellido y nombre:  ") : QStringLiteral("Razón Social:  "));
        p.setFont(Times, 8);
        p.print(d.company.razonsocial, true);                                          // company name
        p.setFont(Times, 8, true);
        p.at(149, 75);
        p.print(QStringLiteral("Período:  "));
        p.setFont(Times, 8);
        p.print(d.mes + u'/' + d.anio, true);                                          // period
        p.at(176, 75);
        p.print(QString(d.rectificacion).remove(u'*'), true);                          // rectification
        p.setFont(Times, 14, true);
        p.at(71, 63);
        p.print(QStringLiteral("Detalle de Centralizaciòn de Aportes"), true);
        // column titles
        p.setFont(Times, 8, true);
        p.at(30, 95);
        p.print(QStringLiteral("SUCURSALES"));
        p.setX(80);
        p.print(QStringLiteral("EMPLEADOS"));
        p.setX(110);
        p.print(QStringLiteral("REMUNERACIONES"));
        p.setX(143);
        p.print(QStringLiteral("C.SINDICAL"));
        // The caption ends at x 185 like the amounts under it, with its width measured before the
        // leading space is added.
        p.setX(185 - p.textWidth(QStringLiteral("IMPORTE ") + percent));
        p.print(QStringLiteral(" IMPORTE ") + percent, true);
        double y = p.y();
        p.line(5, y, 187, y + 1);                                                      // rule under the column titles
        p.setFont(Times, 7);
        const int last = std::min(lines, next + LinesPerPage);
        // one line per branch, adding to the running totals
        for (; next < last; ++next) {
            const BranchReportRow& row = d.rows[next];
            p.setX(5);
            p.print(row.codigo + QStringLiteral(" - ") + row.sucursal);
            // The count text is right-aligned at x 90 by its measured width, like the totals count
            // below it.
            p.setX(90 - p.textWidth(row.empleados));
            p.print(row.empleados);
            p.amountRight(130, printedAmount(row.remuneracion), false, QStringLiteral("$"));
            p.amountRight(155, printedAmount(row.cuotaSindical), false, QStringLiteral("$"));
            p.amountRight(185, printedAmount(row.aPagar2), true, QStringLiteral("$"));
            // A line whose count is not numeric throws only after the line itself has printed.
            employees += countOf(row.empleados);
            payroll += printedAmount(row.remuneracion);
            dues += printedAmount(row.cuotaSindical);
            second += printedAmount(row.aPagar2);
        }
        y = p.y();
        p.line(5, y, 187, y + 1);                                                      // rule above the totals
        // running totals of the lines printed so far
        p.setX(70);
        // Only the last page labels its running totals "Totales". Earlier pages label them
        // "SubTotales".
        p.print(page == pages ? QStringLiteral("Totales") : QStringLiteral("SubTotales"));
        const QString count = QString::number(employees);
        p.setX(90 - p.textWidth(count));
        p.print(count);                                                                // employees
        p.amountRight(130, payroll, false, QStringLiteral("$"));                       // payroll
        p.amountRight(155, dues, false, QStringLiteral("$"));                          // union dues
        p.amountRight(185, second, true, QStringLiteral("$"));                         // second contribution
        y = p.y();
        p.line(5, y, 187, y + 1);                                                      // double rule under the totals
        p.line(5, y + 2, 187, y + 3);
        // footer
        p.setFont(Times, 14, true);
        p.at(30, 240);
        p.print(QStringLiteral("     NO DEBE PRESENTARSE ESTE DETALLE EN EL BANCO."), true);
        p.setX(40);
        p.print(QStringLiteral("Detalle informativo de liquidacion de Sucursales ."), true);
        p.setFont(Times, 5);
        p.at(175, 260);
        p.print(QStringLiteral("Página Nº %1 de %2").arg(page).arg(pages), true);
        p.setX(0);
        p.print(QString::fromUtf8(Installation::VersionText), true);                   // version line
        p.endDocument();
    }
}
