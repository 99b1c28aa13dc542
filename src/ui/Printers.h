#pragma once
#include <QList>
#include <QString>

class QPrinter;

struct PrinterEntry {
    QString deviceName; // the CUPS queue name
    QString driverName; // its make and model
};

// The installed printers, in the system's order, and the default one.
class PrinterSource {
public:
    virtual ~PrinterSource() = default;
    virtual QList<PrinterEntry> installed() const = 0;
    virtual QString defaultName() const = 0;
};

// CUPS through Qt.
class SystemPrinters : public PrinterSource {
public:
    QList<PrinterEntry> installed() const override;
    QString defaultName() const override;
};

// The current printer that every printed form uses.
namespace Printers {

// The entry after the installed printers that writes PDF files instead of
// jobs (a CUPS queue name has no blanks, so it cannot be a queue's).
inline constexpr char PdfFileName[] = "Archivo PDF";
PrinterEntry pdfFile();
bool isPdfFile(const PrinterEntry& printer);
// What the user may choose: the installed printers, then the PDF entry.
QList<PrinterEntry> choices();

PrinterSource& source();
void setSource(PrinterSource* replacement); // nullptr: the system's printers

PrinterEntry current();                  // the system default until chosen
void setCurrent(const PrinterEntry& printer);
void resetToDefault();
void applyTo(QPrinter& printer);         // directs a QPrinter to the current printer (not the PDF entry)

// The stored choice of a preview before each printed document.
bool previewOn();
void setPreviewOn(bool on);

} // namespace Printers
