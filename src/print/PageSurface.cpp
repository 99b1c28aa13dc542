#include "print/PageSurface.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>

namespace {
constexpr int Resolution = 300; // dots per inch of the slips ("medium quality")
constexpr double MmPerInch = 25.4;
} // namespace

PrinterSurface::PrinterSurface(std::function<void(QPrinter&, int)> configure) : configure_(std::move(configure)) {}

PrinterSurface::~PrinterSurface()
{
    endDocument();
}

void PrinterSurface::beginDocument()
{
    if (painter_)
        return;
    printer_ = std::make_unique<QPrinter>(QPrinter::PrinterResolution);
    if (configure_)
        configure_(*printer_, documents_);
    printer_->setResolution(Resolution);
    printer_->setPageSize(QPageSize(QPageSize::A4));
    printer_->setPageOrientation(QPageLayout::Portrait);
    printer_->setColorMode(QPrinter::GrayScale);
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
        failed_ = true;
        painter_.reset();
        return;
    }
    painter_->setRenderHint(QPainter::Antialiasing, false);
}

void PrinterSurface::endDocument()
{
    if (!painter_)
        return;
    painter_->end();
    painter_.reset();
    printer_.reset();
    ++documents_;
}

int PrinterSurface::dpiX() const
{
    return printer_ ? printer_->logicalDpiX() : Resolution;
}

int PrinterSurface::dpiY() const
{
    return printer_ ? printer_->logicalDpiY() : Resolution;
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
    return QFontMetricsF(font, printer_.get()).horizontalAdvance(text) / dotsPerMmX();
}

double PrinterSurface::lineHeight(const QFont& font)
{
    beginDocument();
    return QFontMetricsF(font, printer_.get()).height() / dotsPerMmY();
}

void PrinterSurface::text(double x, double y, const QString& text, const QFont& font)
{
    beginDocument();
    if (!painter_)
        return;
    painter_->setFont(font);
    painter_->setPen(Qt::black);
    const QFontMetricsF metrics(font, printer_.get());
    painter_->drawText(QPointF(x * dotsPerMmX(), y * dotsPerMmY() + metrics.ascent()), text);
}

void PrinterSurface::line(double x1, double y1, double x2, double y2)
{
    beginDocument();
    if (!painter_)
        return;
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
    painter_->fillRect(dots, Qt::black);
}

RecordingSurface::RecordingSurface(int dpi) : metrics_(1, 1, QImage::Format_Mono), dpi_(dpi)
{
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
    return QFontMetricsF(font, &metrics_).horizontalAdvance(text) / (Resolution / MmPerInch);
}

double RecordingSurface::lineHeight(const QFont& font)
{
    return QFontMetricsF(font, &metrics_).height() / (Resolution / MmPerInch);
}

void RecordingSurface::text(double x, double y, const QString& text, const QFont& font)
{
    open_ = true;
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
