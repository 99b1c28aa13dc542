#include "ui/Printers.h"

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
    chosen.reset();
}

PrinterEntry current()
{
    if (chosen)
        return *chosen;
    const QString name = source().defaultName();
    for (const PrinterEntry& entry : source().installed())
        if (entry.deviceName == name)
            return entry;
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
    const QString name = current().deviceName;
    if (!name.isEmpty())
        printer.setPrinterName(name);
}

} // namespace Printers
