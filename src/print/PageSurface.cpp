/*
 * Records the drawing calls of the page writers as a list of items instead of painting them, while
 * text is measured as a 300 dpi printer measures it. Each drawing call opens a document
 * implicitly, and endDocument counts a document only when one is open. Every item is stamped with
 * the number of documents finished before it, so items can be grouped by page.
 */
#include "print/PageSurface.h"


#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <utility>

namespace {
constexpr int Resolution = 300; // the slips' printers: text is measured as they measure it
constexpr double MmPerInch = 25.4;
} // namespace

RecordingSurface::RecordingSurface(int dpi) : metrics_(1, 1, QImage::Format_Mono), dpi_(dpi)
{
    // 300 / 25.4 * 1000 + 0.5 gives 11811 dots per meter, which the one-pixel image then reports
    // as 300 dpi to the font metrics.
    const int dotsPerMeter = int(Resolution / MmPerInch * 1000.0 + 0.5);
    metrics_.setDotsPerMeterX(dotsPerMeter);
    metrics_.setDotsPerMeterY(dotsPerMeter);
}

void RecordingSurface::beginDocument()
{
    open_ = true;
}

void RecordingSurface::endDocument()
{
    if (open_)
        ++documents;
    open_ = false;
}

double RecordingSurface::textWidth(const QString& text, const QFont& font)
{
    // Pixels at 300 dpi are turned into millimetres by dividing by about 11.81 pixels per mm. For
    // example, a 118-pixel advance is about 10 mm.
    return QFontMetricsF(font, &metrics_).horizontalAdvance(text) / (Resolution / MmPerInch);
}

double RecordingSurface::lineHeight(const QFont& font)
{
    return QFontMetricsF(font, &metrics_).height() / (Resolution / MmPerInch);
}

void RecordingSurface::text(double x, double y, const QString& text, const QFont& font)
{
    open_ = true;
    // The document stamp is the count of documents already ended, so items of the first document
    // carry 0.
    items << Item{Item::Text, x, y, 0, 0, text, font.family(), font.pointSizeF(), font.bold(), documents};
}

void RecordingSurface::line(double x1, double y1, double x2, double y2)
{
    open_ = true;
    items << Item{Item::Line, x1, y1, x2, y2, {}, {}, 0, false, documents};
}

void RecordingSurface::image(double x, double y, double width, double height, const QImage& picture)
{
    open_ = true;
    // An image is recorded only by its size text, such as "120x80", and not by its pixels.
    items << Item{Item::Image, x, y, width, height, QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height()),
                  {}, 0, false, documents};
}

void RecordingSurface::fillDots(const QRect& dots)
{
    open_ = true;
    items << Item{Item::Dots, double(dots.x()), double(dots.y()), double(dots.width()), double(dots.height()), {}, {}, 0,
                  false, documents};
}

QList<RecordingSurface::Item> RecordingSurface::texts() const
{
    QList<Item> out;
    for (const Item& item : items)
        if (item.kind == Item::Text)
            out << item;
    return out;
}

const RecordingSurface::Item* RecordingSurface::findText(const QString& t, int occurrence) const
{
    for (const Item& item : items)
        if (item.kind == Item::Text && item.text == t && occurrence-- == 0)
            return &item;
    return nullptr;
}
