/*
 * Paints slip documents onto a QPrinter: either a fresh one this surface makes for each document,
 * or a printer someone else owns, such as a preview's. Every measuring and drawing call first
 * calls beginDocument, which opens a painter when none is open; endDocument closes it and finishes
 * the job. For an owned printer, configure names the output file or leaves it empty, which chooses
 * file or queue output, and setUpPage then applies the slip page. A file is written under a
 * temporary name and renamed once it ends properly; queue output goes to a spool file that
 * PrintQueue submits. Callers pass positions in millimetres, and they are turned into device dots.
 */
#include "ui/PrinterSurface.h"

#include "data/FileCopy.h"
#include "print/PrintError.h"
#include "print/PrintQueue.h"
#include "ui/Printers.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <utility>

namespace {
constexpr int Resolution = 300; // dots per inch of the slips ("medium quality")
// At the default 300 dpi one millimetre is 300 / 25.4 ≈ 11.81 dots.
constexpr double MmPerInch = 25.4;

// Qt's PDF writer reports success even when its writes failed (a full disk):
// a finished document ends in its end-of-file marker.
bool completePdf(const QString& path)
{
    QFile file(path);
    // Only the last 64 bytes are searched. A file that cannot be opened or is shorter than 64
    // bytes counts as unfinished.
    if (!file.open(QIODevice::ReadOnly) || file.size() < 64 || !file.seek(file.size() - 64))
        return false;
    return file.read(64).contains("%%EOF");
}
} // namespace

PrinterSurface::PrinterSurface(std::function<void(QPrinter&, int)> configure) : configure_(std::move(configure)) {}

// No configure callback is kept: beginDocument only opens a painter on this printer, and setUpPage
// is never applied to it.
PrinterSurface::PrinterSurface(QPrinter& onto) : device_(&onto), external_(true) {}

void PrinterSurface::setUpPage(QPrinter& printer, bool file)
{
    printer.setResolution(Resolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setColorMode(QPrinter::GrayScale);
    if (file)
        printer.setPageMargins(fileMargins(), QPageLayout::Millimeter);
}

QMarginsF PrinterSurface::fileMargins()
{
    const QString name = Printers::source().defaultName();
    // Gives zero margins when there is no default printer or when the default is the PDF entry.
    if (name.isEmpty() || Printers::isPdfFile({name, QString()}))
        return {};
    // Asking the print service for a queue's page is slow, and a command
    // writes a file per document (the category list, one per page).
    static QString askedFor;
    static QMarginsF margins;
    // The cache holds one name for the whole run: if the default printer changes, the queue is
    // asked again and the cache is replaced.
    if (name == askedFor)
        return margins;
    QPrinter probe(QPrinter::PrinterResolution);
    probe.setPrinterName(name);
    // A probe that fell back to another printer or is not native is rejected without being cached,
    // so the next call asks again.
    if (probe.outputFormat() != QPrinter::NativeFormat || probe.printerName() != name)
        return {};
    probe.setPageSize(QPageSize(QPageSize::A4));
    probe.setPageOrientation(QPageLayout::Portrait);
    askedFor = name;
    margins = probe.pageLayout().margins(QPageLayout::Millimeter);
    return margins;
}

PrinterSurface::~PrinterSurface()
{
    if (painter_)
        painter_->end();
    // A file left unfinished by a failure: the final name was never touched.
    if (!file_.isEmpty())
        QFile::remove(FileCopy::temporaryFor(file_));
}

void PrinterSurface::fail(const QString& description)
{
    failed_ = true;
    throw PrintError(PrintError::Printer, description);
}

void PrinterSurface::beginDocument()
{
    // Does nothing while a document is open, which lets every drawing call begin the document
    // safely.
    if (painter_)
        return;
    if (external_) {
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(device_)) {
            painter_.reset();
            fail(QStringLiteral("No se pudo iniciar la vista previa."));
        }
        painter_->setRenderHint(QPainter::Antialiasing, false);
        return;
    }
    printer_ = std::make_unique<QPrinter>(QPrinter::PrinterResolution);
    device_ = printer_.get();
    queue_.clear();
    spool_.reset();
    // documents_ counts finished documents, so the first document passes 0 to configure.
    if (configure_)
        configure_(*printer_, documents_);
    file_.clear();
    if (!printer_->outputFileName().isEmpty()) {
        // Written under a temporary name and renamed once complete: a failed
        // write never replaces an earlier file of that name.
        file_ = printer_->outputFileName();
        const QString temporary = FileCopy::temporaryFor(file_);
        // Removes a temporary file left behind by an earlier failure, so the new file starts
        // empty.
        QFile::remove(temporary);
        printer_->setOutputFileName(temporary);
    } else {
        // QPrinter keeps its default printer for a name it does not know, and
        // CUPS drops a job that its queue refuses: both are checked here, and
        // the job is submitted by us so that a refusal at the end is known.
        const QString queue = Printers::current().deviceName;
        try {
            PrintQueue::verificar(queue);
        } catch (const PrintError&) {
            failed_ = true;
            throw;
        }
        printer_->setPrinterName(queue);
        if (printer_->outputFormat() != QPrinter::NativeFormat || printer_->printerName() != queue)
            fail(QStringLiteral("La impresora \"%1\" no existe.").arg(queue));
        spool_ = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/talven-XXXXXX.prn"));
        if (!spool_->open())
            fail(QStringLiteral("No se pudo iniciar el documento para la impresora \"%1\" (%2).").arg(queue, spool_->errorString()));
        spool_->close();
        printer_->setOutputFileName(spool_->fileName());
        queue_ = queue;
    }
    // Page margins are applied only for file output, which is when no queue was set.
    setUpPage(*printer_, queue_.isEmpty());
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(device_)) {
        painter_.reset();
        // All state is cleared before the throw, so the next call starts from nothing; the message
        // names the file or the queue.
        const QString where = queue_.isEmpty() ? std::exchange(file_, QString()) : queue_;
        QFile::remove(printer_->outputFileName());
        printer_.reset();
        device_ = nullptr;
        spool_.reset();
        queue_.clear();
        fail(QStringLiteral("No se pudo iniciar el documento en \"%1\".").arg(where));
    }
    painter_->setRenderHint(QPainter::Antialiasing, false);
}

void PrinterSurface::endDocument()
{
    if (!painter_)
        return;
    const bool ended = painter_->end();
    painter_.reset();
    if (external_) {
        // Someone else's printer: nothing to submit.
        ++documents_;
        return;
    }
    // Moving the state into locals resets the surface before any throw below, and the spool file
    // goes away with its local.
    const std::unique_ptr<QPrinter> printer = std::move(printer_);
    device_ = nullptr;
    const std::unique_ptr<QTemporaryFile> spool = std::move(spool_);
    const QString queue = std::exchange(queue_, QString());
    const QString file = std::exchange(file_, QString());
    const QString written = printer->outputFileName();
    // The end-of-file check applies to both file and spool output. Only a file's temporary copy is
    // removed here.
    if (!ended || !completePdf(written)) {
        if (!file.isEmpty())
            QFile::remove(written);
        fail(QStringLiteral("No se pudo terminar el documento en \"%1\" (¿falta espacio en el disco?).")
                 .arg(queue.isEmpty() ? file : queue));
    }
    if (!file.isEmpty()) {
        // A nonzero error code means the rename failed. The earlier file under the final name is
        // then left untouched.
        if (const std::error_code error = FileCopy::replaceWith(written, file)) {
            QFile::remove(written);
            fail(QStringLiteral("No se pudo guardar el archivo \"%1\" (%2).").arg(file, FileCopy::describe(error)));
        }
    }
    if (!queue.isEmpty()) {
        // The options the platform's own submission gives a job.
        QList<std::pair<QByteArray, QByteArray>> options{{"media", printer->pageLayout().pageSize().key().toUtf8()}};
        const QPrinter::DuplexMode duplex = printer->duplex();
        // Any duplex mode other than none or short side maps to long edge.
        options.append(std::pair<QByteArray, QByteArray>(
            "sides", duplex == QPrinter::DuplexNone        ? "one-sided"
                     : duplex == QPrinter::DuplexShortSide ? "two-sided-short-edge"
                                                           : "two-sided-long-edge"));
        try {
            PrintQueue::enviar(queue, spool->fileName(), printer->docName(), options);
        } catch (const PrintError&) {
            failed_ = true;
            throw;
        }
    }
    ++documents_;
}

int PrinterSurface::dpiX() const
{
    // Before the first document opens there is no device, so 300 dpi is assumed.
    return device_ ? device_->logicalDpiX() : Resolution;
}

int PrinterSurface::dpiY() const
{
    return device_ ? device_->logicalDpiY() : Resolution;
}

double PrinterSurface::dotsPerMmX() const
{
    return dpiX() / MmPerInch;
}

double PrinterSurface::dotsPerMmY() const
{
    return dpiY() / MmPerInch;
}

double PrinterSurface::textWidth(const QString& text, const QFont& font)
{
    beginDocument();
    // Measuring opens the document. Dots become millimetres: 118 dots / 11.81 ≈ 10 mm at 300 dpi.
    return QFontMetricsF(font, device_).horizontalAdvance(text) / dotsPerMmX();
}

double PrinterSurface::lineHeight(const QFont& font)
{
    beginDocument();
    return QFontMetricsF(font, device_).height() / dotsPerMmY();
}

void PrinterSurface::text(double x, double y, const QString& text, const QFont& font)
{
    beginDocument();
    if (!painter_)
        return;
    painter_->setFont(font);
    painter_->setPen(Qt::black);
    const QFontMetricsF metrics(font, device_);
    // y is the top of the text line, so the ascent is added to reach the baseline that drawText
    // expects.
    painter_->drawText(QPointF(x * dotsPerMmX(), y * dotsPerMmY() + metrics.ascent()), text);
}

void PrinterSurface::line(double x1, double y1, double x2, double y2)
{
    beginDocument();
    if (!painter_)
        return;
    // A pen width of 0 draws a cosmetic line, one device pixel wide whatever the resolution.
    painter_->setPen(QPen(Qt::black, 0));
    painter_->drawLine(QPointF(x1 * dotsPerMmX(), y1 * dotsPerMmY()), QPointF(x2 * dotsPerMmX(), y2 * dotsPerMmY()));
}

void PrinterSurface::image(double x, double y, double width, double height, const QImage& picture)
{
    beginDocument();
    if (!painter_)
        return;
    painter_->drawImage(QRectF(x * dotsPerMmX(), y * dotsPerMmY(), width * dotsPerMmX(), height * dotsPerMmY()), picture);
}

void PrinterSurface::fillDots(const QRect& dots)
{
    beginDocument();
    if (!painter_)
        return;
    // Unlike the other drawing calls, this rectangle is in device dots, not millimetres.
    painter_->fillRect(dots, Qt::black);
}

