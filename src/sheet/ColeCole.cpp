/*
 * Works out from axis limits and plot area sizes what makes a unit equally long on both axes.
 * fitVertical settles the limits, plotAreaChange the height or width; the caller applies both.
 */
#include "sheet/ColeCole.h"

#include <cmath>

namespace ColeCole {

VerticalFit fitVertical(double xmax, double ymin, double ymax, bool inverted)
{
    VerticalFit fit;
    // With xmax 100, ymin -80 and ymax 20, g is 20 and the vertical axis becomes -100 .. 20.
    const double g = std::abs(ymin) > std::abs(ymax) ? std::abs(ymax) : std::abs(ymin);
    if (xmax >= g) {
        fit.fixVertical = true;
        if (ymin < 0) {
            fit.min = -xmax;
            fit.max = ymax;
        } else {
            fit.min = ymin;
            fit.max = xmax;
        }
    } else {
        fit.widenHorizontal = true;
        fit.horizontalMax = inverted ? std::abs(ymax) : ymax;
    }
    return fit;
}

PlotAreaChange plotAreaChange(double xmax, double ymin, double ymax, double width, double height,
                              double insideWidth, double insideHeight)
{
    PlotAreaChange change;
    const double extent = std::abs(ymax - ymin);
    // Whole numbers as the plot area reports them (halves to the even neighbour).
    const double dw = std::nearbyint(width - insideWidth);
    const double dh = std::nearbyint(height - insideHeight);
    const double iw = std::nearbyint(insideWidth);
    const double ih = std::nearbyint(insideHeight);
    if (extent == 0 || iw == 0)
        return change;
    const double ratio = xmax / extent;
    // k is the vertical unit's length over the horizontal one's: inside 300 by 240, xmax 100 and
    // extent 120 give 0.67, so the inside width term becomes 200.
    const double k = (ih / iw) * ratio;
    // An xmax or rounded inside height of 0 also leaves the change invalid.
    if (k == 0)
        return change;
    change.valid = true;
    if (k >= 1) {
        change.setHeight = true;
        change.value = dh + insideHeight / k - 33;
    } else {
        change.value = dw + k * insideWidth - 21;
    }
    return change;
}

} // namespace ColeCole
