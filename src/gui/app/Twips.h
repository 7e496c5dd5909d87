#pragma once

#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

// Window positions and sizes are given in twips (1/1440 inch). These convert them with the
// screen's real resolution (its logical dots per inch: 15 twips a pixel at 96 dpi).
// A null screen means the primary screen.
namespace Twips {

double perPixelX(const QScreen *screen = nullptr);
double perPixelY(const QScreen *screen = nullptr);

int toPixelsX(double twips, const QScreen *screen = nullptr);
int toPixelsY(double twips, const QScreen *screen = nullptr);
int fromPixelsX(int pixels, const QScreen *screen = nullptr);
int fromPixelsY(int pixels, const QScreen *screen = nullptr);

// A rectangle given as left, top, width, height in twips.
QRect toPixels(int left, int top, int width, int height, const QScreen *screen = nullptr);

// The screen's size in twips.
QSize screenSize(const QScreen *screen = nullptr);

// The screen a widget is on (the primary screen before it is shown).
const QScreen *screenOf(const QWidget *widget);

} // namespace Twips
