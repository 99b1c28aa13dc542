/*
 * Prints the category code list. Pages of up to 53 "code - description" lines are each opened on
 * the surface and closed as their own document, under the same logo and federation heading, with a
 * page-number footer.
 */
#include "print/CategoryList.h"

#include "base/Installation.h"
#include "print/PageSurface.h"
#include "print/PageWriter.h"

namespace {
constexpr int RowsPerPage = 53;
}

int categoryPages(int rows)
{
    // Rounds up: 53 rows gives 1 page and 54 gives 2. With zero rows there are no pages and
    // nothing is printed.
    return (rows + RowsPerPage - 1) / RowsPerPage;
}

void printCategories(PageWriter& p, const QList<CategoryRow>& rows)
{
    const int n = int(rows.size());
    const int pages = categoryPages(n);
    for (int page = 1; page <= pages; ++page) {
        p.surface().beginDocument();
        p.imageNatural(5, 15, QImage(QString::fromLatin1(Installation::LogoResource)));
        p.setFont(QString::fromLatin1(ReportHeadingFont), 24, true);
        p.at(55, 15);
        p.print(QStringLiteral("TALVEN"), true);
        p.setSize(10);
        p.at(54, 30);
        p.print(QString::fromUtf8(Installation::FederationLine1), true);
        p.setX(47);
        p.print(QString::fromUtf8(Installation::FederationLine2), true);
        p.setX(67);
        p.print(QString::fromUtf8(Installation::FederationLine3), true);
        p.setFont(QStringLiteral("Times New Roman"), 14, true);
        p.at(71, 63);
        p.print(QStringLiteral("Listado de Códigos de Rubros"), true);
        p.setSize(9);
        p.setBold(false);
        // Page p prints rows (p-1)*53 up to p*53 - 1, cut off at the last row.
        for (int i = (page - 1) * RowsPerPage; i < std::min(n, page * RowsPerPage); ++i) {
            p.setX(20);
            p.print(rows[i].codigo + QStringLiteral(" - ") + rows[i].descripcion, true);
        }
        p.setSize(5);
        p.at(175, 260);
        p.print(QStringLiteral("Página Nº %1 de %2").arg(page).arg(pages), true);
        p.setX(0);
        p.print(QString::fromUtf8(Installation::PrintedVersionText), true);
        p.endDocument();
    }
}
