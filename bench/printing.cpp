// A period slip and a 2,000-branch report (50 documents) written as PDF,
// beside the floor: the same text items drawn by a bare QPainter on a
// QPdfWriter, one file per document. Time and peak memory, each measured
// in a process of its own.
//   printing [runs]   (default 5)
#include "print/BarcodeOptions.h"
#include "print/BranchReport.h"
#include "print/PageSurface.h"
#include "ui/PrinterSurface.h"
#include "print/PageWriter.h"
#include "print/PaymentSlip.h"
#include "../tests/print/slipfixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

// The tests' slip with branches, scaled to 2,000 branches.
PeriodSlipData slip()
{
    // Starts from the tests' slip with branches and raises the employee and branch counts to
    // 2,000.
    PeriodSlipData d = periodFixture(true, false);
    d.empleados = QStringLiteral("2000");
    d.sucursales = 2000;
    return d;
}

// Builds 2,000 rows of one employee and 1234,56 each. The totals are 2,000 employees and 2,000 *
// 1234.56 = 2,469,120.00.
BranchReportData report()
{
    BranchReportData d;
    d.company = slip().company;
    d.mes = QStringLiteral("05");
    d.anio = QStringLiteral("2007");
    d.rectificacion = QStringLiteral("Original");
    d.porcentaje2 = 2;
    for (int i = 1; i <= 2000; ++i)
        d.rows << BranchReportRow{QString::number(i), QStringLiteral("SUCURSAL %1 - Salta").arg(i), QStringLiteral("1"),
                                  QStringLiteral("1234,56"), QStringLiteral("12,50"), QStringLiteral("24,69")};
    d.totalEmpleados = QStringLiteral("2000");
    d.totalRemuneracion = QStringLiteral("2469120,00");
    return d;
}

// The slip and then the report go through one page writer to the same surface, so its document
// count covers both.
void printAll(PageSurface& surface)
{
    PageWriter page(surface);
    BarcodeOptions barcode;
    barcode.presetAtStartup();
    printPeriodSlip(page, barcode, slip());
    ImprimirSucVieja(page, report());
}

// On Linux ru_maxrss is the process's peak resident size in kilobytes. It never goes down, which
// is why each measurement runs in a process of its own.
long peakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// One measured run in this process; prints "ms kB documents texts".
int runOnce(const QString& mode, const QString& folder)
{
    // In mode "talven" the clock covers layout and PDF output together. In any other mode the
    // recording is made first, untimed, and only the drawing is timed.
    QElapsedTimer clock;
    if (mode == QStringLiteral("talven")) {
        clock.start();
        // Called once per document, so each document goes to its own numbered PDF file.
        PrinterSurface surface([&](QPrinter& printer, int document) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QStringLiteral("%1/talven-%2.pdf").arg(folder).arg(document));
        });
        printAll(surface);
        // The parent reads exactly three space-separated figures from this line.
        std::printf("%.1f %ld %d\n", clock.nsecsElapsed() / 1e6, peakKb(), surface.documents());
        return 0;
    }
    // The floor draws what the recording says the forms hold.
    RecordingSurface recorded;
    printAll(recorded);
    clock.start();
    for (int document = 0; document < recorded.documents; ++document) {
        QPdfWriter writer(QStringLiteral("%1/piso-%2.pdf").arg(folder).arg(document));
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        // 300 dots per inch over 25.4 mm per inch gives about 11.81 dots per mm. A recorded x of
        // 10 lands at 118.1 dots.
        const double dots = 300 / 25.4;
        for (const RecordingSurface::Item& item : recorded.items) {
            // Every recorded item is scanned once per document, and only that document's text
            // items are drawn.
            if (item.document != document || item.kind != RecordingSurface::Item::Text)
                continue;
            QFont font(item.family);
            font.setPointSizeF(item.size);
            font.setBold(item.bold);
            painter.setFont(font);
            painter.drawText(QPointF(item.x * dots, item.y * dots + 30), item.text);
        }
    }
    std::printf("%.1f %ld %d\n", clock.nsecsElapsed() / 1e6, peakKb(), recorded.documents);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QStringLiteral("es_AR")));
    // Two arguments mark a child run: the mode, then the output folder.
    if (argc > 2)
        return runOnce(QString::fromLatin1(argv[1]), QString::fromLocal8Bit(argv[2]));

    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir folder;
    // Each run starts this same program as a child, so peak memory is per run and not accumulated.
    // A child that times out after 300 seconds, crashes or prints anything but three figures makes
    // the whole result -1.
    auto measure = [&](const QString& mode, int& documents) {
        std::vector<double> ms;
        std::vector<long> kb;
        for (int i = 0; i < runs; ++i) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {mode, folder.path()});
            child.waitForFinished(300000);
            const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
            if (figures.size() != 3)
                return std::pair{-1.0, -1L};
            ms.push_back(figures[0].toDouble());
            kb.push_back(figures[1].toLong());
            // The document count kept is the one from the last run.
            documents = figures[2].toInt();
        }
        std::sort(ms.begin(), ms.end());
        std::sort(kb.begin(), kb.end());
        // The median takes the upper middle value: with four runs, index 2 of the sorted list.
        return std::pair{ms[ms.size() / 2], kb[kb.size() / 2]};
    };
    int documents = 0, floorDocuments = 0;
    const auto [tm, tk] = measure(QStringLiteral("talven"), documents);
    const auto [fm, fk] = measure(QStringLiteral("piso"), floorDocuments);
    std::printf("boleta y detalle de 2000 sucursales a PDF (%d documentos, %d corridas, mediana)\n", documents, runs);
    std::printf("%-30s %10s %16s\n", "", "tiempo ms", "memoria pico kB");
    std::printf("%-30s %10.1f %16ld\n", "talven", tm, tk);
    std::printf("%-30s %10.1f %16ld\n", "QPainter sobre QPdfWriter", fm, fk);
    // The time and memory ratios both put the program over the bare QPdfWriter floor.
    std::printf("%-30s %10.2f %16.2f\n", "razón", tm / fm, double(tk) / double(fk));
    return 0;
}
