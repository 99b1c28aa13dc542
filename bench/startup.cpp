// Start-up time and peak memory of the program (database opened and
// upgraded, main window with its cover painted) beside a bare Qt main window
// painted, run after run; the time until the work left for after the first
// paint is done is shown for reference.
//   startup [runs]     (default 15; QT_QPA_PLATFORM offscreen unless set)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "Timing.h"

namespace {

struct Sample {
    double ms = 0;         // until the first painted frame
    double completeMs = 0; // until the start-up's last step (talven only)
    long peakKb = 0;
};

bool runOnce(const QString& program, const QStringList& args, const QProcessEnvironment& env, Sample& out)
{
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    child.start(program, args);
    QByteArray seen;
    bool shown = false;
    while (child.waitForReadyRead(20000)) {
        seen += child.readAllStandardOutput();
        int end;
        while ((end = seen.indexOf('\n')) >= 0) {
            const QByteArray line = seen.left(end).trimmed();
            seen.remove(0, end + 1);
            if (line.startsWith("mostrada ")) {
                out.ms = out.completeMs = clock.nsecsElapsed() / 1e6;
                out.peakKb = line.mid(9).toLong();
                shown = true;
            } else if (line == "completa") {
                out.completeMs = clock.nsecsElapsed() / 1e6;
            }
        }
    }
    child.waitForFinished(5000);
    if (shown && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
        return true;
    std::fprintf(stderr, "%s no llegó a mostrar la ventana: %s\n", qPrintable(program),
                 child.readAllStandardError().constData());
    child.kill();
    child.waitForFinished();
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;

    QTemporaryDir work;
    const QString folder = work.filePath(QStringLiteral("app"));
    QDir().mkpath(folder);
    QDir().mkpath(work.filePath(QStringLiteral("config")));
    // A printer already chosen, so that no dialog waits for a person.
    QFile conf(work.filePath(QStringLiteral("config/InfoTLV05.conf")));
    if (!conf.open(QIODevice::WriteOnly))
        return 1;
    conf.write("[PARAMETROS]\nIMPRESORA=ColaDeMedicion\n");
    conf.close();
    // The cover pictures the installation puts beside the database.
    for (const char* picture : {"img640", "img800"})
        if (!QFile::copy(QStringLiteral(TALVEN_RESOURCES "/") + QLatin1String(picture),
                         folder + u'/' + QLatin1String(picture)))
            return 1;

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), work.filePath(QStringLiteral("config")));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    // Usual start: a database upgraded at an earlier opening. First
    // opening: the upgrade adds its two columns in this run.
    std::vector<double> usualMs, firstMs, bareMs, menuMs, usualDoneMs, firstDoneMs;
    std::vector<long> usualKb, firstKb, bareKb;
    const QString db = folder + QStringLiteral("/talven.fys");
    for (int i = 0; i < runs; ++i) {
        QFile::remove(db);
        if (!QFile::copy(QStringLiteral(TALVEN_DB_TEMPLATE), db))
            return 1;
        QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
        Sample first, usual, bare, menu;
        if (!runOnce(QStringLiteral(STARTUP_TALVEN), {folder}, env, first) ||
            !runOnce(QStringLiteral(STARTUP_BARE), {}, env, bare) ||
            !runOnce(QStringLiteral(STARTUP_TALVEN), {folder}, env, usual) ||
            !runOnce(QStringLiteral(STARTUP_BARE), {QStringLiteral("menu")}, env, menu))
            return 1;
        menuMs.push_back(menu.ms);
        firstMs.push_back(first.ms);
        firstDoneMs.push_back(first.completeMs);
        firstKb.push_back(first.peakKb);
        bareMs.push_back(bare.ms);
        bareKb.push_back(bare.peakKb);
        usualMs.push_back(usual.ms);
        usualDoneMs.push_back(usual.completeMs);
        usualKb.push_back(usual.peakKb);
    }
    const double um = median(usualMs), fm = median(firstMs), bm = median(bareMs), mm = median(menuMs);
    const double ud = median(usualDoneMs), fd = median(firstDoneMs);
    const long uk = median(usualKb), fk = median(firstKb), bk = median(bareKb);
    std::printf("arranque hasta la ventana principal pintada (%d corridas, mediana, plataforma %s; "
                "meta: razón <= 2 en el arranque habitual)\n",
                runs, qPrintable(env.value(QStringLiteral("QT_QPA_PLATFORM"))));
    const char* paintedFloor = "(piso: ventana Qt vacía pintada)";
    const char* memoryFloor = "(referencia; piso: ventana Qt vacía)";
    const char* doneFloor = "(referencia; piso: ventana Qt vacía pintada)";
    const char* firstFloor = "(referencia: la actualización corre una vez; piso: ventana Qt vacía pintada)";
    // Padded by characters, not bytes, so that accented labels line up.
    auto pad = [](const char* text, int width) {
        return QString::fromUtf8(text).leftJustified(width).toUtf8();
    };
    auto right = [](const char* text, int width) { return QString::fromUtf8(text).rightJustified(width).toUtf8(); };
    std::printf("%s %s %s %s\n", pad("", 46).constData(), right("medido", 10).constData(),
                right("piso", 10).constData(), right("razón", 8).constData());
    auto row = [&pad](const char* what, double value, double floor, const char* note, int decimals = 1) {
        std::printf("%s %10.*f %10.*f %8.2f   %s\n", pad(what, 46).constData(), decimals, value, decimals, floor,
                    value / floor, note);
    };
    row("ms talven, base ya actualizada", um, bm, paintedFloor);
    row("ms talven, primera apertura", fm, bm, firstFloor);
    row("ms Qt vacío con barra de menú", mm, bm, doneFloor);
    row("ms hasta impresora verificada, ya actualizada", ud, bm, doneFloor);
    row("ms hasta impresora verificada, primera", fd, bm, doneFloor);
    row("memoria pico kB, base ya actualizada", double(uk), double(bk), memoryFloor, 0);
    row("memoria pico kB, primera apertura", double(fk), double(bk), memoryFloor, 0);
    return 0;
}
