// Start-up time and peak memory of the program (database opened and
// upgraded, main window shown) beside a bare Qt main window, run after run.
//   startup [runs]     (default 15; QT_QPA_PLATFORM offscreen unless set)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

struct Sample {
    double ms = 0;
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
    while (child.waitForReadyRead(20000)) {
        seen += child.readAllStandardOutput();
        const int at = seen.indexOf("mostrada ");
        if (at >= 0 && seen.indexOf('\n', at) > at) {
            out.ms = clock.nsecsElapsed() / 1e6;
            out.peakKb = seen.mid(at + 9, seen.indexOf('\n', at) - at - 9).trimmed().toLong();
            child.waitForFinished(5000);
            return true;
        }
    }
    std::fprintf(stderr, "%s no llegó a mostrar la ventana: %s\n", qPrintable(program),
                 child.readAllStandardError().constData());
    child.kill();
    child.waitForFinished();
    return false;
}

template <class T>
T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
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

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), work.filePath(QStringLiteral("config")));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    // Usual start: a database upgraded at an earlier opening. First
    // opening: the upgrade adds its two columns in this run.
    std::vector<double> usualMs, firstMs, bareMs;
    std::vector<long> usualKb, firstKb, bareKb;
    const QString db = folder + QStringLiteral("/talven.fys");
    for (int i = 0; i < runs; ++i) {
        QFile::remove(db);
        if (!QFile::copy(QStringLiteral(TALVEN_DB_TEMPLATE), db))
            return 1;
        QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
        Sample first, usual, bare;
        if (!runOnce(QStringLiteral(STARTUP_TALVEN), {folder}, env, first) ||
            !runOnce(QStringLiteral(STARTUP_BARE), {}, env, bare) ||
            !runOnce(QStringLiteral(STARTUP_TALVEN), {folder}, env, usual))
            return 1;
        firstMs.push_back(first.ms);
        firstKb.push_back(first.peakKb);
        bareMs.push_back(bare.ms);
        bareKb.push_back(bare.peakKb);
        usualMs.push_back(usual.ms);
        usualKb.push_back(usual.peakKb);
    }
    const double um = median(usualMs), fm = median(firstMs), bm = median(bareMs);
    const long uk = median(usualKb), fk = median(firstKb), bk = median(bareKb);
    std::printf("arranque hasta la ventana principal (%d corridas, mediana, plataforma %s)\n", runs,
                qPrintable(env.value(QStringLiteral("QT_QPA_PLATFORM"))));
    std::printf("%-34s %10s %16s\n", "", "tiempo ms", "memoria pico kB");
    std::printf("%-34s %10.1f %16ld\n", "talven, base ya actualizada", um, uk);
    std::printf("%-34s %10.1f %16ld\n", "talven, primera apertura", fm, fk);
    std::printf("%-34s %10.1f %16ld\n", "Qt vacío (piso)", bm, bk);
    std::printf("%-34s %10.2f %16.2f\n", "razón, base ya actualizada", um / bm, double(uk) / double(bk));
    std::printf("%-34s %10.2f %16.2f\n", "razón, primera apertura", fm / bm, double(fk) / double(bk));
    return 0;
}
