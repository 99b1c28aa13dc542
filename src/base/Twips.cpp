/*
 * Converts twips to pixels with the primary screen's logical dots per inch, or 96 without a
 * screen, rounding to the nearest pixel. At 96 dpi, 1440 twips give 96 pixels and 15 twips give 1.
 */
#include "base/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace {
double dpi(bool across)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 96.0;
    return across ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
}
} // namespace

namespace Twips {

int toPixelsX(int twips)
{
    return static_cast<int>(std::lround(twips * dpi(true) / 1440.0));
}

int toPixelsY(int twips)
{
    return static_cast<int>(std::lround(twips * dpi(false) / 1440.0));
}

QSize toPixels(int widthTwips, int heightTwips)
{
    return {toPixelsX(widthTwips), toPixelsY(heightTwips)};
}

} // namespace Twips
