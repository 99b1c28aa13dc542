/*
 * Holds the run's printer choice. It has a replaceable PrinterSource, the system's printers unless
 * setSource is called, and an optional chosen entry that overrides the source's default. The
 * preview switch is kept in Settings.
 */
#include "ui/Printers.h"

#include "base/Settings.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <optional>

QList<PrinterEntry> SystemPrinters::installed() const
{
    QList<PrinterEntry> list;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        list << PrinterEntry{info.printerName(), info.makeAndModel()};
    return list;
}

QString SystemPrinters::defaultName() const
{
    return QPrinterInfo::defaultPrinterName();
}

namespace {

// Not owned here; setSource(nullptr) goes back to the system's printers.
PrinterSource* replaced = nullptr;
std::optional<PrinterEntry> chosen;

} // namespace

namespace Printers {

PrinterSource& source()
{
    static SystemPrinters system;
    return replaced ? *replaced : system;
}

void setSource(PrinterSource* replacement)
{
    replaced = replacement;
    // A choice made under the old source is dropped.
    chosen.reset();
}

PrinterEntry pdfFile()
{
    return PrinterEntry{QString::fromUtf8(PdfFileName), QString()};
}

bool isPdfFile(const PrinterEntry& printer)
{
    return printer.deviceName == QString::fromUtf8(PdfFileName);
}

QList<PrinterEntry> choices()
{
    // The PDF entry is always the last choice.
    return source().installed() << pdfFile();
}

PrinterEntry current()
{
    if (chosen)
        return *chosen;
    const QString name = source().defaultName();
    for (const PrinterEntry& entry : source().installed())
        if (entry.deviceName == name)
            return entry;
    // A default that is not among the installed printers gives an entry with no driver; with no
    // default at all the name is empty.
    return PrinterEntry{name, QString()};
}

void setCurrent(const PrinterEntry& printer)
{
    chosen = printer;
}

void resetToDefault()
{
    chosen.reset();
}

void applyTo(QPrinter& printer)
{
    const PrinterEntry chosenPrinter = current();
    // An empty name and the PDF entry leave the QPrinter's own printer as it is.
    if (!chosenPrinter.deviceName.isEmpty() && !isPdfFile(chosenPrinter))
        printer.setPrinterName(chosenPrinter.deviceName);
}

bool previewOn()
{
    // Only the stored text "1" means on; a missing or other value means off.
    return Settings::read(QString::fromLatin1(Settings::PreviewKey)) == QStringLiteral("1");
}

void setPreviewOn(bool on)
{
    Settings::write(QString::fromLatin1(Settings::PreviewKey), on ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace Printers
