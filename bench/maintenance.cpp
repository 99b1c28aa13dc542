// Backup, restore and compaction of a generated 50 MB database (2,000
// companies, 200,000 payments), each beside its floor, the sqlite3 program
// doing the same engine work: VACUUM INTO for backup and compaction, cp and
// the integrity check for restore; a bare cp as a reference.
//   maintenance [runs]   (default 5; needs the sqlite3 program)
#include "base/AppFolder.h"
#include "RecordingDialogs.h"
#include "data/Database.h"
#include "data/DatabaseMaintenance.h"

#include <QGuiApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "Timing.h"
#include <functional>
#include <vector>

namespace {

// Fills the open database with 2,000 companies, five branches each, 200,000 payments and one
// branch line per payment. The texts are long and padded so the rows, and the file, are large
// enough to time.
void generate()
{
    // All the inserts share one transaction, committed at the end, so the engine writes once
    // rather than once per row.
    Transaction t;
    // Each company gets a distinct tax number padded to eight digits: c = 7 gives "30-00000007-1".
    for (int c = 1; c <= 2000; ++c)
        Database::exec(QStringLiteral("INSERT INTO empresas (cuit, razonsocial, fantasia, calle, numero, codpost, localidad, "
                                      "codprov, email, sucursales, fisica, codrubro) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?)"),
                       {QStringLiteral("30-%1-1").arg(c, 8, 10, QChar(u'0')), QStringLiteral("EMPRESA NUMERO %1 SOCIEDAD ANONIMA").arg(c),
                        QStringLiteral("COMERCIO %1").arg(c), QStringLiteral("AVENIDA SIEMPRE VIVA"), QString::number(c),
                        QStringLiteral("4400"), QStringLiteral("Salta"), QStringLiteral("Salta"),
                        QStringLiteral("empresa%1@ejemplo.com.ar").arg(c), QStringLiteral("471110")});
    // The fixed columns are written into the statement. The thirteen placeholders line up, in
    // order, with the thirteen values bound for each payment below.
    const QString insert = QStringLiteral(
        "INSERT INTO liquidaciones (idmatriz, mes, anio, tipoboleta, totalempleados, porcentaje, importeapagar05, "
        "importepagado05, acta_nro, acta_cuota, importeacta, otros_conceptos, otros_importeapagar, porcentaje2, "
        "total_remuneracion, importeapagar2, importepagado2, orig_rect, otros_conceptos_credito, "
        "otros_importeapagar_credito, numerador, sac_remuneracion) VALUES "
        "(?, ?, ?, 1, ?, 0.5, ?, ?, ?, ?, 0, ?, ?, 2, ?, 0, 0, 0, ?, 0, ?, 1)");
    // Branches are inserted company by company, five at a time. The branch line below reaches them
    // as (company - 1) * 5 + 1 + p % 5, which points at one of that company's five rows when their
    // ids count up from 1.
    for (int c = 1; c <= 2000; ++c)
        for (int s = 1; s <= 5; ++s)
            Database::exec(QStringLiteral("INSERT INTO sucursales (idmatriz, suc, domicilio, codpost, localidad, activa) "
                                          "VALUES (?, ?, ?, '4400', 'Salta', -1)"),
                           {c, s, QStringLiteral("CALLE DE LA SUCURSAL NUMERO %1").arg(s)});
    const QString line = QStringLiteral(
        "INSERT INTO liquidaciones_suc (idliquidacion, idsucursal, totalempleados, totalremuneraciones, "
        "importeapagar05, importepagado05, importeapagar2, importepagado2) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    // Each payment is followed by its branch line. The line uses p + 1 as the payment id, so it
    // relies on payment ids following the insertion order from 1.
    for (int p = 0; p < 200000; ++p) {
        // The payroll cycles through 997 values: p = 2 gives 100000 + 2 * 1234.56 = 102469.12.
        const double payroll = 100000.0 + (p % 997) * 1234.56;
        const int company = 1 + p % 2000;
        // Month cycles 1..12 and year 2000..2024. The last value, 1 + p / 2000, runs 1..100, and
        // each company sees each of those numbers once, since company c takes p = c - 1 + 2000k.
        Database::exec(insert, {company, 1 + p % 12, 2000 + p % 25, 5 + p % 40, payroll * 0.005, payroll * 0.005,
                                QStringLiteral("ACTA-%1-2007").arg(p % 1000, 4, 10, QChar(u'0')),
                                QStringLiteral("CUOTA %1 DE 36").arg(p % 36), QStringLiteral("CONCEPTO PRUEBA NUMERO %1 XX").arg(p % 100, 3),
                                0.0, payroll, QStringLiteral("CREDITO A FAVOR NUMERO %1 XXX").arg(p % 100, 3), 1 + p / 2000});
        // For p = 7: payment 8, company 8, branch 7 * 5 + 1 + 2 = 38.
        Database::exec(line, {p + 1, (company - 1) * 5 + 1 + p % 5, 3, payroll / 2, payroll * 0.01, payroll * 0.0025,
                                  payroll * 0.01, payroll * 0.01});
    }
    t.commit();
}

// Runs prepare untimed before each timed work call and returns the median in milliseconds. The
// first failed run ends the whole measurement with -1, which then shows as a negative ratio in the
// table.
double medianMs(int runs, const std::function<void()>& prepare, const std::function<bool()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer clock;
        clock.start();
        if (!work()) {
            std::fprintf(stderr, "falló una corrida\n");
            return -1;
        }
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    return median(times);
}

// QProcess::execute returns the exit code, or a negative value when the program cannot start or
// crashes, so only a clean exit counts as success.
bool run(const QString& program, const QStringList& args)
{
    return QProcess::execute(program, args) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A non-numeric argument parses as 0 and is raised to one run.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    // Every file the benchmark writes lives here and goes when main returns.
    QTemporaryDir work;
    const QString appFolder = work.filePath(QStringLiteral("app"));
    const QString other = work.filePath(QStringLiteral("otra"));
    QDir().mkpath(appFolder);
    QDir().mkpath(other);
    // The working copy goes into this folder before Database::open and the generation run.
    AppFolder::setPath(appFolder);
    const QString working = appFolder + QStringLiteral("/talven.fys");
    QFile::copy(QStringLiteral(TALVEN_DB_TEMPLATE), working);
    // Makes the copy writable whatever permissions the template file carries.
    QFile::setPermissions(working, QFile::ReadOwner | QFile::WriteOwner);
    Database::open();
    generate();
    // The database is closed before the byte copy, so the pristine file holds the committed data
    // and no open handle.
    Database::close();
    const QString pristine = work.filePath(QStringLiteral("generada.fys"));
    QFile::copy(working, pristine);
    std::printf("base generada: %.1f MB\n", QFileInfo(working).size() / 1048576.0);

    // Restore asks a question; each restore run queues a yes answer just before it starts.
    RecordingDialogs dialogs; // answers the restore question
    DatabaseMaintenance maintenance({[] {}, [] {}});
    // Each restore or compaction run starts again from the same generated file: close, replace,
    // reopen.
    auto restorePristine = [&] {
        Database::close();
        QFile::remove(working);
        QFile::copy(pristine, working);
        Database::open();
    };
    // The backup runs write this file, and the restore runs read the copy left by the last backup.
    // That is why the backups are timed first.
    const QString target = other + QStringLiteral("/talven.fys");
    const QString floorTarget = other + QStringLiteral("/cp.fys");

    // The floor of a copy that must be on the disk: the engine's work done by
    // the sqlite3 program, followed by a flush.
    auto engineAndFlush = [&](const QString& from, const QString& sql, const QString& to) {
        // A statement with a %1 gets the destination path, as VACUUM INTO does. The integrity
        // check passes unchanged. The sync then forces the result to disk.
        return run(QStringLiteral("sqlite3"), {from, sql.contains(u'%') ? sql.arg(to) : sql}) &&
               run(QStringLiteral("sync"), {to});
    };
    // The target is removed before each run so every backup writes a fresh file. The floor does
    // the same, since VACUUM INTO does not write over a file that already has content.
    const double backup = medianMs(runs, [&] { QFile::remove(target); }, [&] { return maintenance.copyTo(target); });
    const double backupFloor = medianMs(runs, [&] { QFile::remove(floorTarget); }, [&] {
        return engineAndFlush(working, QStringLiteral("VACUUM INTO '%1'"), floorTarget);
    });
    // A plain cp with no flush, printed only as a reference.
    const double bareCopy = medianMs(runs, [&] { QFile::remove(floorTarget); },
                                     [&] { return run(QStringLiteral("cp"), {working, floorTarget}); });
    // A byte copy on the disk: what a copy that skips the engine would cost.
    const double copyFlushed = medianMs(runs, [&] { QFile::remove(floorTarget); }, [&] {
        return run(QStringLiteral("cp"), {working, floorTarget}) && run(QStringLiteral("sync"), {floorTarget});
    });

    // The whole command: copy, check, flush, open and upgrade.
    const double restore = medianMs(runs, [&] { restorePristine(); dialogs.answers = {true}; },
                                    [&] { maintenance.restoreFrom(target); return Database::isOpen(); });
    // The restore floor copies the backup, checks it with the engine and flushes it. It does not
    // open or upgrade the database.
    const double restoreFloor = medianMs(runs, [&] { QFile::remove(floorTarget); }, [&] {
        return run(QStringLiteral("cp"), {target, floorTarget}) &&
               engineAndFlush(floorTarget, QStringLiteral("PRAGMA integrity_check"), floorTarget);
    });

    // The command's result counts as success only if the database is open again after compaction.
    const double compact = medianMs(runs, [&] { restorePristine(); },
                                    [&] { maintenance.compact(); return Database::isOpen(); });
    const QString vacuumTarget = other + QStringLiteral("/vacuum.fys");
    // The compaction floor vacuums the pristine file into a fresh one, without a flush.
    const double compactFloor = medianMs(runs, [&] { QFile::remove(vacuumTarget); },
                                         [&] { return run(QStringLiteral("sqlite3"), {pristine, QStringLiteral("VACUUM INTO '%1'").arg(vacuumTarget)}); });

    // Each ratio is the program's time over its floor. The goal printed here is 1.3 or less.
    std::printf("mantenimiento de la base (%d corridas, mediana, ms; meta: razón <= 1.3)\n", runs);
    std::printf("%-24s %10s %10s %8s\n", "", "talven", "piso", "razón");
    std::printf("%-24s %10.1f %10.1f %8.2f   (piso: sqlite3 VACUUM INTO y sync)\n", "copia de seguridad", backup,
                backupFloor, backup / backupFloor);
    std::printf("%-24s %10.1f %10.1f %8.2f   (piso: cp, sqlite3 integrity_check y sync)\n", "restauración",
                restore, restoreFloor, restore / restoreFloor);
    std::printf("%-24s %10.1f %10.1f %8.2f   (piso: sqlite3 VACUUM INTO)\n", "compactación", compact, compactFloor,
                compact / compactFloor);
    std::printf("%-24s %10.1f %10.1f %8.2f   (referencia: cp y sync)\n", "copia de seguridad", backup, copyFlushed,
                backup / copyFlushed);
    std::printf("%-24s %10.1f %10.1f %8.2f   (referencia: cp y sync)\n", "restauración", restore, copyFlushed,
                restore / copyFlushed);
    std::printf("%-24s %10.1f %10.1f %8.2f   (referencia: cp sin sync)\n", "copia de seguridad", backup, bareCopy,
                backup / bareCopy);
    Database::close();
    return 0;
}
