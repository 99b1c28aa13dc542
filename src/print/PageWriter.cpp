/*
 * Keeps a current pen position in millimetres and a font, and passes each text, line, box and
 * picture call on to the PageSurface it holds by reference but does not own. Printing text either
 * moves x past the measured text or drops to a new line at x 0, so callers set x again before each
 * continued line.
 */
#include "print/PageWriter.h"

#include "print/PageSurface.h"
#include "print/PrintError.h"

#include <QGuiApplication>
#include <QScreen>

PageWriter::PageWriter(PageSurface& surface) : surface_(surface)
{
    setFont(QStringLiteral("Arial"), 10);
}

// Builds a fresh QFont, so size and boldness set earlier are dropped; a family containing "Times"
// hints serif, any other sans serif.
void PageWriter::setFont(const QString& family, double points, bool bold)
{
    font_ = QFont(family);
    font_.setPointSizeF(points);
    font_.setBold(bold);
    // Metric-compatible faces stand in for the forms' Windows fonts.
    font_.setStyleHint(family.contains(QStringLiteral("Times")) ? QFont::Serif : QFont::SansSerif);
}

void PageWriter::setSize(double points)
{
    font_.setPointSizeF(points);
}

void PageWriter::setBold(bool bold)
{
    font_.setBold(bold);
}

void PageWriter::at(double x, double y)
{
    x_ = x;
    y_ = y;
}

void PageWriter::print(const QString& text, bool goToNewLine)
{
    surface_.text(x_, y_, text, font_);
    if (goToNewLine)
        newLine();
    else
        x_ += surface_.textWidth(text, font_);
}

void PageWriter::newLine()
{
    x_ = 0;
    y_ += surface_.lineHeight(font_);
}

double PageWriter::textWidth(const QString& text)
{
    return surface_.textWidth(text, font_);
}

// Printing starts at right minus the width of the number alone, so the whole text ends at right
// plus the prefix's width; amounts with the same prefix still end together.
void PageWriter::amountRight(double right, Money amount, bool goToNewLine, const QString& prefix)
{
    const QString formatted = amount.format(QStringLiteral("0.00"));
    x_ = right - textWidth(formatted);
    print(prefix + formatted, goToNewLine);
}

void PageWriter::line(double x1, double y1, double x2, double y2)
{
    surface_.line(x1, y1, x2, y2);
    x_ = x2;
    y_ = y2;
}

void PageWriter::box(double x1, double y1, double x2, double y2)
{
    line(x1, y1, x2, y1);
    line(x2, y1, x2, y2);
    line(x2, y2, x1, y2);
    line(x1, y2, x1, y1);
    // The four sides leave the position at (x1, y1); it is moved to the far corner instead.
    x_ = x2;
    y_ = y2;
}

void PageWriter::imageNatural(double x, double y, const QImage& picture)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double screenDpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    // Pixels become millimetres at the screen's logical dpi, or 96 when there is no screen: a
    // 96-pixel-wide picture at 96 dpi is 25.4 mm wide.
    surface_.image(x, y, picture.width() * 25.4 / screenDpi, picture.height() * 25.4 / screenDpi, picture);
}

void PageWriter::imageScaled(double x, double y, double width, double height, const QImage& picture)
{
    surface_.image(x, y, width, height, picture);
}

void PageWriter::endDocument()
{
    surface_.endDocument();
}

void PageWriter::endAfterError()
{
    try {
        surface_.endDocument();
    } catch (const PrintError&) {
        // The failure that stopped the printing is the one the user is told.
    } catch (const PrintCancelled&) {
        // A preview of the page so far, cancelled: nothing comes out.
    }
}
