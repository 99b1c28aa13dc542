/*
 * Turns a barcode option record and its data into zint modules and paints them as filled dot
 * rectangles on a page surface. preparedData picks the bytes: the text itself, or a small file
 * named after "@". encode maps the record's list-based symbology number to a zint symbology and
 * unpacks the encoded bit rows. GetBarCodeSize encodes to pack a width/height pair, and
 * sendToPrinter writes dot sizes for the surface resolution into the window's record, checks that
 * size, encodes again and draws two copies. The record keeps the values sendToPrinter wrote.
 */
#include "print/BarcodeDrawing.h"

#include "print/PageSurface.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <zint.h>

namespace {

// The code is the option list position plus one (UPC-A is 1, Code 128 Subset C is 21). Several
// codes share one zint symbology: 17 and 18 both give UPC-E, and 8, 19 and 21 all give plain Code
// 128. Any unlisted code returns 0, which encode treats as "cannot encode".
int zintSymbology(int code)
{
    switch (code) {
    case 1: return BARCODE_UPCA;
    case 2:
    case 17:
    case 18: return BARCODE_UPCE;
    case 3:
    case 4: return BARCODE_EANX;
    case 5: return BARCODE_CODE39;
    case 6: return BARCODE_EXCODE39;
    case 7: return BARCODE_C25INTER;
    case 8:
    case 19:
    case 21: return BARCODE_CODE128;
    case 9: return BARCODE_CODABAR;
    case 10: return BARCODE_POSTNET;
    case 11: return BARCODE_MSI_PLESSEY;
    case 12:
    case 13: return BARCODE_CODE93;
    case 14: return BARCODE_GS1_128;
    case 15: return BARCODE_HIBC_39;
    case 16: return BARCODE_PDF417;
    case 20: return BARCODE_CODE128B;
    default: return 0;
    }
}

int rounded(double v)
{
    return int(std::lround(v));
}

} // namespace

namespace BarcodeDrawing {

QByteArray preparedData(const QString& text)
{
    // Example: "@label.txt" naming a 5000-byte file fails the size test, so the bytes returned are
    // "@label.txt" itself in Latin-1. A missing file or a failed open takes the same fallback.
    if (text.startsWith(u'@')) {
        QFile file(text.mid(1));
        const qint64 size = QFileInfo(file).size();
        if (size >= 2 && size <= 2048 && file.open(QIODevice::ReadOnly))
            return file.readAll();
    }
    return text.toLatin1();
}

std::optional<Symbol> encode(const BarCodeDef& record, const QByteArray& data)
{
    const int symbology = zintSymbology(record.Symbology);
    if (symbology == 0 || data.isEmpty())
        return std::nullopt;
    // Subset C shares zint's plain Code 128 mapping, so its digit-pair rule is checked here. For
    // example, "12345" is refused for its odd length and "12a4" for its letter.
    if (record.Symbology == 21) {
        // Subset C carries pairs of digits only.
        if (data.size() % 2 != 0)
            return std::nullopt;
        for (char c : data)
            if (c < '0' || c > '9')
                return std::nullopt;
    }
    zint_symbol* symbol = ZBarcode_Create();
    if (!symbol)
        return std::nullopt;
    symbol->symbology = symbology;
    // Human-readable text is switched off, so the symbol holds bars only.
    symbol->show_hrt = 0;
    if (record.Symbology == 16)
        symbol->option_1 = qBound(0, record.SecurityLevel, 8);
    const int status = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()));
    std::optional<Symbol> out;
    // Statuses below ZINT_ERROR are warnings and still give a symbol. A symbol with no rows or
    // columns is treated as a failure.
    if (status < ZINT_ERROR && symbol->width > 0 && symbol->rows > 0) {
        Symbol s;
        s.rows = symbol->rows;
        s.width = symbol->width;
        for (int r = 0; r < symbol->rows; ++r) {
            QList<bool> row;
            row.reserve(symbol->width);
            for (int c = 0; c < symbol->width; ++c)
                row << bool((symbol->encoded_data[r][c >> 3] >> (c & 7)) & 1);
            s.modules << row;
            s.rowHeights << double(symbol->row_height[r]);
        }
        out = s;
    }
    // The zint symbol is freed on both paths, because the returned Symbol holds its own copy of
    // the modules.
    ZBarcode_Delete(symbol);
    return out;
}

int GetBarCodeSize(const BarCodeDef& record, const QByteArray& data)
{
    const auto symbol = encode(record, data);
    // Nothing can be sized without a narrow width and a bar height of at least one dot, so those
    // cases give 0 just like a failed encoding.
    if (!symbol || record.NarrowWidth < 1 || record.BarHeight < 1)
        return 0;
    const int width = symbol->width * record.NarrowWidth;
    const int height = record.BarHeight;
    // Each half of the result has 16 bits, so oversized values give 0 instead of spilling into the
    // other half.
    if (width > 0xFFFF || height > 0x7FFF)
        return 0;
    const bool sideways = record.Rotation == 1 || record.Rotation == 3;
    // Example: 95 modules at narrow width 4 is 380 dots, and with a 120-dot height an unrotated
    // code packs to (120 << 16) | 380 = 7864700. At 90 or 270 degrees the halves are swapped.
    return sideways ? (width << 16) | height : (height << 16) | width;
}

void sendToPrinter(BarcodeOptions& window, PageSurface& surface)
{
    const QByteArray data = preparedData(window.txtData);
    surface.beginDocument();
    const int dpiX = surface.dpiX();
    const int dpiY = surface.dpiY();
    BarCodeDef& record = window.record;
    // The sizes are in device dots, from the vertical resolution. At 300 dpi, 12 points gives a
    // font height of 50, a narrow width of 4 and a bar height of 120 (0.4 inch). At 600 dpi the
    // narrow width becomes 8.
    record.FontHeight = rounded(dpiY * window.FontPoints / 72.0);
    record.NarrowWidth = dpiY < 300 ? 1 : rounded(4.0 * dpiY / 300.0);
    record.BarHeight = rounded(0.4 * dpiY);
    if (GetBarCodeSize(record, data) < 1)
        return; // nothing drawn, no message: the page goes on without it
    // The size check has just encoded this same record and data, so a symbol is present here.
    const auto symbol = encode(record, data);
    const int x = rounded(820.0 * dpiX / 300.0);
    // Both copies share the same x and the same bars. At 300 dpi they sit at (820, 1280) and (820,
    // 2820), and at 600 dpi at (1640, 2560) and (1640, 5640).
    for (const int y : {rounded(1280.0 * dpiY / 300.0), rounded(2820.0 * dpiY / 300.0)}) {
        int top = y;
        for (int r = 0; r < symbol->rows; ++r) {
            // A stacked symbol splits the bar height between its rows, with at least one dot each.
            // For example, 10 rows in 120 dots gives 12 dots a row.
            const int height = symbol->rows == 1 ? record.BarHeight
                                                 : std::max(1, record.BarHeight / symbol->rows);
            const QList<bool>& row = symbol->modules[r];
            for (int c = 0; c < symbol->width;) {
                if (!row[c]) {
                    ++c;
                    continue;
                }
                // Consecutive dark modules are joined into one rectangle, so each row makes one
                // fillDots call per bar, not per module.
                int run = c;
                while (run < symbol->width && row[run])
                    ++run;
                surface.fillDots(QRect(x + c * record.NarrowWidth, top, (run - c) * record.NarrowWidth, height));
                c = run;
            }
            top += height;
        }
    }
}

} // namespace BarcodeDrawing
