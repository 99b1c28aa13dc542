#pragma once
#include <QSize>

// Sizes and places given in twips (1/1440 inch) through the screen's
// logical resolution.
namespace Twips {

int toPixelsX(int twips);
int toPixelsY(int twips);
QSize toPixels(int widthTwips, int heightTwips);

} // namespace Twips
