#pragma once
#include "print/PageSurface.h"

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

    int documents() const { return documents_; }
    // A document that failed to start or to reach its printer.
    bool failed() const { return failed_; }

private:
    double dotsPerMmX() const;
    double dotsPerMmY() const;
    [[noreturn]] void fail(const QString& description);

    std::function<void(QPrinter&, int)> configure_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    QString queue_;                        // the job's queue; empty for file output
    std::unique_ptr<QTemporaryFile> spool_; // the job's document until it is submitted
    int documents_ = 0;
    bool failed_ = false;
};
