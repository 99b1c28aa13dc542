#pragma once
#include "print/PageSurface.h"

#include <QMarginsF>
#include <QPrinter>
#include <QTemporaryFile>
#include <functional>
#include <memory>

class QPainter;

// Painting on a QPrinter: a job for the chosen printer (Printers::current()),
// or the output file that configure names (a PDF). Each document is a new
// job (a new file for file output). A printer failure throws PrintError: the
// queue missing or refusing jobs, the document not starting, the job not
// taken at the end.
class PrinterSurface : public PageSurface {
public:
    // configure readies the printer of each new document (its output file,
    // its title); the page set-up is the slips': A4 portrait, 300 dpi,
    // grey scale.
    explicit PrinterSurface(std::function<void(QPrinter&, int document)> configure = {});
    // Paints on a printer someone else owns and ends (a preview's): no job,
    // no file; its page set-up is left as it is.
    explicit PrinterSurface(QPrinter& onto);
    // A document still open is dropped, not sent.
    ~PrinterSurface() override;

    void beginDocument() override;
    void endDocument() override;
    int dpiX() const override;
    int dpiY() const override;
    double textWidth(const QString& text, const QFont& font) override;
    double lineHeight(const QFont& font) override;
    void text(double x, double y, const QString& text, const QFont& font) override;
    void line(double x1, double y1, double x2, double y2) override;
    void image(double x, double y, double width, double height, const QImage& picture) override;
    void fillDots(const QRect& dots) override;

    // The slips' page set-up: A4 portrait, 300 dpi, grey scale; a file (a
    // PDF) gets the margins of fileMargins().
    static void setUpPage(QPrinter& printer, bool file);
    // A file is the sheet the system's default printer would print: the
    // forms are placed from the printable area's corner, so its margins
    // (none without a printer) place them on the file's page.
    static QMarginsF fileMargins();

    int documents() const { return documents_; }
    // A document that failed to start or to reach its printer.
    bool failed() const { return failed_; }

private:
    double dotsPerMmX() const;
    double dotsPerMmY() const;
    [[noreturn]] void fail(const QString& description);

    std::function<void(QPrinter&, int)> configure_;
    std::unique_ptr<QPrinter> printer_;
    QPrinter* device_ = nullptr;           // printer_, or the printer painted on
    bool external_ = false;                // device_ is someone else's
    std::unique_ptr<QPainter> painter_;
    QString queue_;                        // the job's queue; empty for file output
    QString file_;                         // the file output's final name; written under a temporary one
    std::unique_ptr<QTemporaryFile> spool_; // the job's document until it is submitted
    int documents_ = 0;
    bool failed_ = false;
};
