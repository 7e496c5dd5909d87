/*
 * Converts between twips and pixels by a screen's logical dpi, separately across and down. The
 * conversions go through perPixelX or perPixelY, which replace a null screen by the primary one
 * and fall back to 15 twips a pixel when there is none. Results round to the nearest whole number,
 * so a trip there and back can shift a value.
 */
#include "gui/app/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace Twips {

namespace {
constexpr double TwipsPerInch = 1440.0;
constexpr double DefaultTwipsPerPixel = 15.0; // 96 dpi, when there is no screen at all

const QScreen *orPrimary(const QScreen *screen)
{
    return screen ? screen : QGuiApplication::primaryScreen();
}

// At 144 dpi a pixel is 1440 / 144 = 10 twips; a dpi of 0 or less takes the default, which avoids
// a division by zero.
double perPixel(double dpi) { return dpi > 0 ? TwipsPerInch / dpi : DefaultTwipsPerPixel; }
} // namespace

double perPixelX(const QScreen *screen)
{
    screen = orPrimary(screen);
    return screen ? perPixel(screen->logicalDotsPerInchX()) : DefaultTwipsPerPixel;
}

double perPixelY(const QScreen *screen)
{
    screen = orPrimary(screen);
    return screen ? perPixel(screen->logicalDotsPerInchY()) : DefaultTwipsPerPixel;
}

int toPixelsX(double twips, const QScreen *screen)
{
    return int(std::lround(twips / perPixelX(screen)));
}

int toPixelsY(double twips, const QScreen *screen)
{
    return int(std::lround(twips / perPixelY(screen)));
}

int fromPixelsX(int pixels, const QScreen *screen)
{
    return int(std::lround(pixels * perPixelX(screen)));
}

int fromPixelsY(int pixels, const QScreen *screen)
{
    return int(std::lround(pixels * perPixelY(screen)));
}

QRect toPixels(int left, int top, int width, int height, const QScreen *screen)
{
    // Position and size round separately: at 15 twips a pixel, left 8 and width 8 give 1 and 1, so
    // the right edge is at 2 although 16 twips alone round to 1.
    return QRect(toPixelsX(left, screen), toPixelsY(top, screen), toPixelsX(width, screen),
                 toPixelsY(height, screen));
}

QSize screenSize(const QScreen *screen)
{
    screen = orPrimary(screen);
    // Without any screen the size is that of 1024 x 768 pixels, 15360 x 11520 twips.
    if (!screen)
        return QSize(fromPixelsX(1024), fromPixelsY(768));
    const QSize pixels = screen->geometry().size();
    return QSize(fromPixelsX(pixels.width(), screen), fromPixelsY(pixels.height(), screen));
}

const QScreen *screenOf(const QWidget *widget)
{
    return widget ? widget->screen() : QGuiApplication::primaryScreen();
}

} // namespace Twips
