#pragma once
#include "print/BarcodeOptions.h"

#include <QByteArray>
#include <QList>
#include <optional>

class PageSurface;

// Barcode drawing through zint: the module pattern of the record's
// symbology, painted as black bars at the record's narrow width and height.
namespace BarcodeDrawing {

struct Symbol {
    int rows = 0;
    int width = 0;                 // modules
    QList<QList<bool>> modules;    // [row][column]
    QList<double> rowHeights;      // in modules, 0 where zint gives none
};

// The data the drawing uses: the text, or, when it begins with "@", the
// bytes of the file it names if that file holds 2 to 2048 bytes.
QByteArray preparedData(const QString& text);

// The symbol for the record's symbology; nothing when it cannot be encoded.
std::optional<Symbol> encode(const BarCodeDef& record, const QByteArray& data);

// The size query: width in the low 16 bits and height in the high 16 bits,
// in device dots; below 1 when nothing can be drawn.
int GetBarCodeSize(const BarCodeDef& record, const QByteArray& data);

// "Send To Printer": the same barcode twice on the page being printed, at
// x 820, y 1280 and y 2820 dots scaled from 300 dpi.
void sendToPrinter(BarcodeOptions& window, PageSurface& surface);

} // namespace BarcodeDrawing
