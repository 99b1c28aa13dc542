// Opening the company window on 10,000 companies, and a postal-code look-up
// on 25,000 localities, beside the same queries run alone through Qt SQL.
//   records [runs]   (default 20)
#include "app/AppFolder.h"
#include "company/frmEmpr.h"
#include "data/Database.h"
#include "data/ReferenceLists.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double medianUs(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        work();
        times.push_back(clock.nsecsElapsed() / 1000.0);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void drain(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q = Database::query(sql, values);
    while (q.next())
        for (int c = 0; c < q.record().count(); ++c)
            (void)q.value(c);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("talven.fys"));
    QFile::copy(QStringLiteral(TALVEN_DB_TEMPLATE), file);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    AppFolder::setPath(folder.path());
    Database::open();
    {
        Transaction t;
        for (int i = 1; i <= 10000; ++i)
            Database::exec(QStringLiteral("insert into empresas (cuit, razonsocial, calle, numero, codpost, localidad, codprov, "
                                          "sucursales, fisica, codrubro) values (?, ?, 'MITRE', '10', '4400', 'Salta', 'Salta', 0, 0, '471110')"),
                           {QStringLiteral("30-%1-1").arg(i, 8, 10, QChar(u'0')), QStringLiteral("EMPRESA %1 SA").arg(i * 7919 % 10007)});
        QSqlQuery have = Database::query(QStringLiteral("select count(*) from localidades"));
        have.next();
        for (int i = have.value(0).toInt(); i < 25000; ++i)
            Database::exec(QStringLiteral("insert into localidades (codigo, localidad, idprovincia) values (?, ?, ?)"),
                           {QString::number(1000 + (i * 37) % 9000), QStringLiteral("PARAJE %1").arg(i), 1 + i % 24});
        t.commit();
    }

    const double window = medianUs(runs, [] { delete new frmEmpr; });
    const double windowQueries = medianUs(runs, [] {
        drain(QStringLiteral("select descripcion, codigo from rubros order by descripcion"));
        drain(QStringLiteral("select id, cuit, razonsocial from empresas order by razonsocial"));
        drain(QStringLiteral("select * from empresas where id = ?"), {1});
    });
    const double lookup = medianUs(runs * 50, [] {
        const auto found = ReferenceLists::localitiesFor(QStringLiteral("4400"));
        (void)ReferenceLists::provinceName(found.value(0).idProvincia);
    });
    const double lookupQuery = medianUs(runs * 50, [] {
        drain(QStringLiteral("select localidad, idprovincia from localidades where codigo = ?"), {QStringLiteral("4400")});
        drain(QStringLiteral("select provincia from provincias where idprovincia = ?"), {17});
    });
    std::printf("registros (10000 empresas, 25000 localidades; mediana, microsegundos)\n");
    std::printf("%-36s %12s %12s %8s\n", "", "talven", "consultas", "razón");
    std::printf("%-36s %12.0f %12.0f %8.2f\n", "abrir Datos Empresas", window, windowQueries, window / windowQueries);
    std::printf("%-36s %12.1f %12.1f %8.2f\n", "buscar localidades de un código", lookup, lookupQuery, lookup / lookupQuery);
    return 0;
}
