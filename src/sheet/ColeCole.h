#pragma once

// The arithmetic of the Cole-Cole plot: equal units on both axes from the limits that the
// spreadsheet program chose itself.
namespace ColeCole {

// The vertical axis fitted to the horizontal maximum xmax (the horizontal axis starts at 0).
struct VerticalFit {
    bool fixVertical = false; // the vertical limits become min .. max
    double min = 0;
    double max = 0;
    bool widenHorizontal = false; // else the horizontal maximum becomes horizontalMax
    double horizontalMax = 0;
};
// g is the smaller of |ymin| and |ymax|; with xmax >= g the vertical axis follows xmax
// (-xmax .. ymax when ymin < 0, else ymin .. xmax); otherwise the horizontal axis is widened
// to |ymax| (inverted) or ymax.
VerticalFit fitVertical(double xmax, double ymin, double ymax, bool inverted);

// Plot area change that makes a unit equally long on both axes. ratio = xmax / |ymax - ymin|;
// dw, dh, iw, ih as whole numbers read from the plot area.
struct PlotAreaChange {
    bool valid = false;     // false for a vertical extent or an inside width of 0
    bool setHeight = false; // else the width
    double value = 0;
};
PlotAreaChange plotAreaChange(double xmax, double ymin, double ymax, double width, double height,
                              double insideWidth, double insideHeight);

} // namespace ColeCole
