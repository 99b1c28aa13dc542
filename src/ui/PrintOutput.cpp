/*
 * Sends printed documents to the current printer or to PDF files, either directly or through a
 * modal preview first. When the preview is on, Preview records each drawing call and measures text
 * with a PDF printer that is never begun. At each document's end it replays the recording into
 * frmVistaPrevia and, if the user accepts, into the PrinterSurface target. For PDF output, start()
 * must settle on a writable folder before anything prints. configure() then names each document's
 * file and asks before replacing an existing one.
 */
#include "ui/PrintOutput.h"

#include "base/FileNames.h"
#include "base/UserDialogs.h"
#include "print/PrintError.h"
#include "ui/Printers.h"
#include "ui/Widgets.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTemporaryFile>
#include <QVBoxLayout>
#include <utility>

namespace {

// Shared by every PrintOutput for the whole run; when it is empty, the next start() asks for a
// folder.
QString runFolder_;

constexpr double MmPerInch = 25.4;

// A folder that takes a new file, tried rather than read from its
// permissions (which do not tell, for instance, for the administrator).
bool takesFiles(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    // QTemporaryFile replaces the X's with a unique part, and it removes the probe file when it
    // goes out of scope.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".talven-XXXXXX")));
    return probe.open();
}

} // namespace

// Keeps each document's drawing, measured as the printer measures, shows it
// in the preview when it ends, and then draws it on the destination or stops.
class PrintOutput::Preview : public PageSurface {
public:
    Preview(PrinterSurface& target, bool file) : target_(target), file_(file), probe_(QPrinter::PrinterResolution)
    {
        probe_.setOutputFormat(QPrinter::PdfFormat);
        PrinterSurface::setUpPage(probe_, true);
    }

    void beginDocument() override { open_ = true; }

    // Returns at once when nothing was begun or drawn since the last end, so an empty document
    // shows no preview.
    void endDocument() override
    {
        if (!open_)
            return;
        open_ = false;
        // The recording is emptied before the dialog runs, so the next document starts fresh even
        // when this one throws.
        const QList<std::function<void(PageSurface&)>> items = std::exchange(items_, {});
        const auto draw = [&items](PageSurface& surface) {
            for (const auto& item : items)
                item(surface);
        };
        // Each time the preview asks for its pages, the recording is drawn onto a new
        // PrinterSurface over the preview's printer. After acceptance it is drawn once more onto
        // target_.
        frmVistaPrevia preview(
            file_,
            [&draw](QPrinter& printer) {
                PrinterSurface onto(printer);
                draw(onto);
                onto.endDocument();
            },
            QApplication::activeWindow());
        // The page is looked at with the normal pointer, whatever the command shows.
        QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
        const int answer = preview.exec();
        QGuiApplication::restoreOverrideCursor();
        // Refusing the preview throws PrintCancelled, so nothing reaches target_.
        if (answer != QDialog::Accepted)
            throw PrintCancelled();
        target_.beginDocument();
        draw(target_);
        target_.endDocument();
    }

    int dpiX() const override { return probe_.logicalDpiX(); }
    int dpiY() const override { return probe_.logicalDpiY(); }

    double textWidth(const QString& text, const QFont& font) override
    {
        // The metrics come in the probe's dots, and dividing by dots per millimetre gives
        // millimetres: for example, 600 dots at 600 dpi is 600 / (600 / 25.4) = 25.4 mm.
        return QFontMetricsF(font, &probe_).horizontalAdvance(text) / (dpiX() / MmPerInch);
    }

    double lineHeight(const QFont& font) override { return QFontMetricsF(font, &probe_).height() / (dpiY() / MmPerInch); }

    void text(double x, double y, const QString& text, const QFont& font) override
    {
        keep([=](PageSurface& s) { s.text(x, y, text, font); });
    }

    void line(double x1, double y1, double x2, double y2) override
    {
        keep([=](PageSurface& s) { s.line(x1, y1, x2, y2); });
    }

    void image(double x, double y, double width, double height, const QImage& picture) override
    {
        keep([=](PageSurface& s) { s.image(x, y, width, height, picture); });
    }

    void fillDots(const QRect& dots) override
    {
        keep([=](PageSurface& s) { s.fillDots(dots); });
    }

private:
    void keep(std::function<void(PageSurface&)> item)
    {
        // Any drawing call marks the document open, so drawing without beginDocument() still leads
        // to a preview at endDocument().
        open_ = true;
        items_ << std::move(item);
    }

    PrinterSurface& target_;
    bool file_;
    QPrinter probe_; // never begun: only its font metrics are used
    QList<std::function<void(PageSurface&)>> items_;
    bool open_ = false;
};

// pdf_ is read once, from the printer that is current at construction. target_ calls configure()
// with each document number it is given.
PrintOutput::PrintOutput(QString docName, std::function<QString(int)> fileName)
    : docName_(std::move(docName)), fileName_(std::move(fileName)), pdf_(Printers::isPdfFile(Printers::current())),
      target_([this](QPrinter& printer, int document) { configure(printer, document); })
{
    if (Printers::previewOn())
        preview_ = std::make_unique<Preview>(target_, pdf_);
}

PrintOutput::~PrintOutput() = default;

PageSurface& PrintOutput::surface()
{
    // With the preview on, every drawing goes through the recorder, and target_ receives it only
    // after the user accepts.
    if (preview_)
        return *preview_;
    return target_;
}

bool PrintOutput::start()
{
    if (!pdf_)
        return true;
    // A folder kept from an earlier command is reused without asking.
    QString folder = runFolder_;
    if (folder.isEmpty()) {
        folder = dialogs().chooseFolder(QStringLiteral("Carpeta de los archivos PDF"), proposedFolder());
        if (folder.isEmpty()) {
            dialogs().info(QStringLiteral("INFORMACIÓN"), QString::fromUtf8(PrintCancelledText));
            return false;
        }
    }
    // A kept folder is tested as well as a newly chosen one.
    if (!takesFiles(folder)) {
        // The next command asks again instead of failing the same way.
        runFolder_.clear();
        dialogs().error(QStringLiteral("ARCHIVO PDF"),
                        QStringLiteral("No se pueden guardar archivos en la carpeta \"%1\".\r"
                                       "No se imprimió nada. La próxima impresión pedirá otra carpeta.")
                            .arg(QDir::toNativeSeparators(folder)));
        return false;
    }
    runFolder_ = folder;
    folder_ = folder;
    return true;
}

void PrintOutput::configure(QPrinter& printer, int document)
{
    printer.setDocName(docName_);
    if (!pdf_) {
        Printers::applyTo(printer);
        return;
    }
    // The ".pdf" extension is added after the name returned by fileName_ has passed through
    // FileNames::usable.
    const QString name = FileNames::usable(fileName_(document)) + QStringLiteral(".pdf");
    const QString path = QDir(folder_).filePath(name);
    // An existing file is replaced only on confirmation; declining throws PrintCancelled instead
    // of setting the output.
    if (QFileInfo::exists(path)
        && !dialogs().confirmDestructive(QStringLiteral("ARCHIVO PDF"),
                                         QStringLiteral("Ya existe el archivo \"%1\" en la carpeta \"%2\".\r¿Desea reemplazarlo?")
                                             .arg(name, QDir::toNativeSeparators(folder_))))
        throw PrintCancelled();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setCreator(QStringLiteral("TALVEN"));
    // Each PDF path that was set is recorded in files_.
    files_ << path;
}

QString PrintOutput::folderLine() const
{
    if (!pdf_)
        return {};
    return QStringLiteral("Los archivos PDF están en la carpeta \"%1\".").arg(QDir::toNativeSeparators(folder_));
}

QString PrintOutput::runFolder()
{
    return runFolder_;
}

void PrintOutput::setRunFolder(const QString& folder)
{
    runFolder_ = folder;
}

QString PrintOutput::proposedFolder()
{
    // Proposes Documentos/TALVEN under the home folder when that folder exists, and the home
    // folder otherwise.
    const QString talven = QDir::home().filePath(QStringLiteral("Documentos/TALVEN"));
    return QFileInfo(talven).isDir() ? talven : QDir::homePath();
}

frmVistaPrevia::frmVistaPrevia(bool file, std::function<void(QPrinter&)> paint, QWidget* parent)
    : CancelDialog(parent), printer_(QPrinter::PrinterResolution)
{
    setObjectName(QStringLiteral("frmVistaPrevia"));
    setWindowTitle(QStringLiteral("Vista previa"));
    setModal(true);
    // A file preview lays out on a PDF printer, while a printer preview takes the current
    // printer's settings.
    if (file)
        printer_.setOutputFormat(QPrinter::PdfFormat);
    else
        Printers::applyTo(printer_);
    PrinterSurface::setUpPage(printer_, file);

    vista = new QPrintPreviewWidget(&printer_, this);
    vista->setObjectName(QStringLiteral("vista"));
    vista->fitToWidth();
    cmdImprimir = Widgets::button(this, QStringLiteral("&Imprimir"), "cmdImprimir");
    cmdImprimir->setDefault(true);
    cmdCancelar = Widgets::button(this, QStringLiteral("&Cancelar"), "cmdCancelar");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(vista, 1);
    layout->addLayout(Widgets::buttonRow({cmdImprimir, cmdCancelar}));
    resize(720, 900);

    // paint may run several times. A PrintError is caught here so that it never leaves the signal
    // handler.
    connect(vista, &QPrintPreviewWidget::paintRequested, this, [paint = std::move(paint)](QPrinter* printer) {
        try {
            paint(*printer);
        } catch (const PrintError&) {
            // A page the preview cannot draw stays blank; printing it reports.
        }
    });
    // Accept and reject give the answer that endDocument() checks.
    connect(cmdImprimir, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    setCancelButton(cmdCancelar);
}
