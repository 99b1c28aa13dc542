// Opening the company window on 10,000 companies, and a postal-code look-up
// on 25,000 localities, each beside its floor: the same queries run alone
// through Qt SQL, every row and column read, timed in turns with the work.
//   records [runs]   (default 20)
#include "TestSupport.h"
#include "base/AppFolder.h"
#include "company/CompanyLookups.h"
#include "company/frmEmpr.h"
#include "data/Companies.h"
#include "data/Database.h"
#include "data/ReferenceLists.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "Timing.h"

namespace {

// Reads every column of every row, so the floor pays for fetching the values as well as running
// the query.
void drain(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q = Database::query(sql, values);
    const int columns = q.record().count();
    while (q.next())
        for (int c = 0; c < columns; ++c)
            (void)q.value(c);
}

void row(const char* what, double talven, double floor, const char* goal, const char* floorName)
{
    std::printf("%-36s %10.0f %10.0f %7.2f %6s   %s\n", what, talven, floor, talven / floor, goal, floorName);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A non-numeric argument gives 0, which is raised to one run.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    TestSupport::AppFolderFixture folder;
    Database::open();
    {
        // One transaction for all the inserts, committed once.
        Transaction t;
        // The names are scrambled so that ordering by name does not follow insertion. 10007 is
        // prime and i stays below it, so every value is distinct: i = 1 gives 7919, i = 2 gives
        // 5831.
        for (int i = 1; i <= 10000; ++i)
            TestSupport::addCompany(QStringLiteral("30-%1-1").arg(i, 8, 10, QChar(u'0')),
                                    QStringLiteral("EMPRESA %1 SA").arg(i * 7919 % 10007));
        // Tops the localities up to 25,000 rows whatever the template already holds, and adds none
        // if it holds more.
        QSqlQuery have = Database::query(QStringLiteral("select count(*) from localidades"));
        have.next();
        // Codes fall in 1000..9999 and repeat, so one code can match several localities.
        for (int i = have.value(0).toInt(); i < 25000; ++i)
            Database::exec(QStringLiteral("insert into localidades (codigo, localidad, idprovincia) values (?, ?, ?)"),
                           {QString::number(1000 + (i * 37) % 9000), QStringLiteral("PARAJE %1").arg(i), 1 + i % 24});
        t.commit();
    }

    // The window: categories, the company list and the first company's row.
    const auto windowQueries = [] {
        drain(QStringLiteral("select descripcion, codigo from rubros order by descripcion"));
        drain(QStringLiteral("select id, cuit, razonsocial from empresas order by razonsocial"));
        drain(QStringLiteral("select * from empresas where id = ?"), {1});
    };
    // The timed work builds and destroys the window. The floor runs the three queries the comment
    // above names.
    const auto [window, windowFloor] = beside(runs, [] { delete new frmEmpr; }, windowQueries);
    // What the list cost before it had a model: one widget item per company.
    const auto [widgetItems, itemsFloor] = beside(runs, [] {
        QListWidget list;
        for (const CompanyEntry& e : Companies::list()) {
            auto* item = new QListWidgetItem(CompanyLookups::companyEntry(e.cuit, e.razonsocial), &list);
            item->setData(Qt::UserRole, e.id);
        }
    }, windowQueries);
    // Fifty times as many runs, since each look-up is brief.
    const auto [lookup, lookupFloor] = beside(runs * 50, [] {
        const auto found = ReferenceLists::localitiesFor(QStringLiteral("4400"));
        (void)ReferenceLists::provinceName(found.value(0).idProvincia);
    }, [] {
        drain(QStringLiteral("select localidad, idprovincia from localidades where codigo = ?"), {QStringLiteral("4400")});
        // The floor queries a fixed province id rather than the one the look-up found.
        drain(QStringLiteral("select provincia from provincias where idprovincia = ?"), {17});
    });

    std::printf("registros (10000 empresas, 25000 localidades; %d corridas, mediana, microsegundos)\n", runs);
    std::printf("%-36s %10s %10s %7s %6s   %s\n", "", "talven", "piso", "razón", "meta", "piso");
    row("abrir Datos Empresas", window, windowFloor, "1.5",
        "sus tres consultas solas (rubros, empresas, una empresa)");
    // No goal is set for the look-up or the reference row.
    row("buscar localidades de un código", lookup, lookupFloor, "",
        "sus dos consultas solas (localidades, provincia)");
    row("(referencia) un ítem por empresa", widgetItems, itemsFloor, "",
        "las tres consultas de Datos Empresas");
    return 0;
}
