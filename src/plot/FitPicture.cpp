/*
 * Draws impedance results on canvases that are never shown and writes them to picture files. The
 * fit picture builds its own layout, with the complex plane on the left and modulus over phase on
 * the right, and each panel gets a measured and a fitted series through the same helper. The
 * residual picture takes its frame and series from residualPlot, which draws nothing itself, and
 * passes them to a canvas. Both save functions return what savePicture reports.
 */
#include "plot/FitPicture.h"

#include "plot/LogAxisTicker.h"
#include "plot/PlotCanvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// Both pictures share these two colours: in the residual plot the first marks the real part and
// the second the imaginary part.
const QColor MeasuredColour(0, 90, 200);
const QColor FittedColour(210, 40, 40);

// Must run before addPair on the same axis, because addPair picks its rescaling and margins by the
// scale type it finds.
void logAxis(QCPAxis *axis)
{
    axis->setScaleType(QCPAxis::stLogarithmic);
    axis->setTicker(QSharedPointer<LogAxisTicker>::create(axis));
    axis->setNumberFormat(QStringLiteral("eb"));
    axis->setNumberPrecision(0);
    axis->grid()->setSubGridVisible(true);
}

// One measured series (points) and one fitted series (line) on the axes of rect.
void addPair(QCustomPlot &plot, QCPAxisRect *rect, const QVector<double> &mx,
             const QVector<double> &my, const QVector<double> &fx, const QVector<double> &fy,
             bool curve)
{
    QCPAxis *x = rect->axis(QCPAxis::atBottom);
    QCPAxis *y = rect->axis(QCPAxis::atLeft);
    QCPAbstractPlottable *measured = nullptr;
    auto addLine = [&](const QVector<double> &xs, const QVector<double> &ys, bool points) {
        QCPAbstractPlottable *plottable = nullptr;
        if (curve) {
            // A curve joins its points in the order given, so the line in the complex plane may
            // double back in x; a graph would order them by x. The constructor registers the curve
            // with the plot of its axes, which then owns it.
            auto *c = new QCPCurve(x, y);
            c->setData(xs, ys);
            plottable = c;
        } else {
            QCPGraph *g = plot.addGraph(x, y);
            // The last argument tells QCustomPlot that xs is already ascending, so it does not
            // sort. Frequencies passed in must therefore come in rising order.
            g->setData(xs, ys, true);
            plottable = g;
        }
        plottable->setPen(QPen(points ? MeasuredColour : FittedColour, points ? 1 : 2));
        if (points) {
            plottable->setPen(Qt::NoPen);
            // The scatter style carries its own colour, so the circles stay visible although the
            // plottable's pen has just been switched off.
            const QCPScatterStyle style(QCPScatterStyle::ssCircle, MeasuredColour, 5);
            if (auto *c = qobject_cast<QCPCurve *>(plottable)) {
                c->setScatterStyle(style);
                c->setLineStyle(QCPCurve::lsNone);
            } else if (auto *g = qobject_cast<QCPGraph *>(plottable)) {
                g->setScatterStyle(style);
                g->setLineStyle(QCPGraph::lsNone);
            }
        }
        plottable->setName(points ? QStringLiteral("measured") : QStringLiteral("fitted"));
        if (points)
            measured = plottable;
    };
    addLine(mx, my, true);
    addLine(fx, fy, false);
    // The axes span the measured points; the fitted line may run far beyond them near a
    // resonance, and is cut at the frame.
    measured->rescaleAxes(false);
    // A logarithmic axis gets its margin as a factor, which keeps the lower end above zero: 100 to
    // 1000 becomes about 87 to 1150. A linear one gets 5 % of its span at each end: 0 to 200
    // becomes -10 to 210.
    for (QCPAxis *axis : {x, y}) {
        const QCPRange r = axis->range();
        if (axis->scaleType() == QCPAxis::stLogarithmic)
            axis->setRange(r.lower / 1.15, r.upper * 1.15);
        else
            axis->setRange(r.lower - r.size() * 0.05, r.upper + r.size() * 0.05);
    }
}
// An offscreen canvas of the picture's size, without the plottables a canvas starts with.
void clearToSize(PlotCanvas &canvas, int width, int height)
{
    canvas.resize(width, height);
    // A hidden widget gets no resize event when resized, and that event is where QCustomPlot
    // normally updates its viewport, so it is set by hand.
    canvas.setViewport(QRect(0, 0, width, height));
    canvas.clearPlottables();
}
} // namespace

bool saveFitPicture(const QString &path, const FitCurves &curves, int width, int height,
                    QString *error)
{
    PlotCanvas canvas;
    clearToSize(canvas, width, height);
    canvas.legend->setVisible(false);
    // Clearing the layout deletes the default axis rect along with the axes and legend inside it.
    // That is why the legend is hidden and the plottables are removed earlier, while those objects
    // still exist.
    canvas.plotLayout()->clear();

    auto *title = new QCPTextElement(&canvas, curves.title, QFont(QString(), 11, QFont::Bold));
    canvas.plotLayout()->addElement(0, 0, title);
    auto *body = new QCPLayoutGrid;
    canvas.plotLayout()->addElement(1, 0, body);
    auto *plane = new QCPAxisRect(&canvas);
    auto *modulus = new QCPAxisRect(&canvas);
    auto *phase = new QCPAxisRect(&canvas);
    body->addElement(0, 0, plane);
    auto *right = new QCPLayoutGrid;
    body->addElement(0, 1, right);
    right->addElement(0, 0, modulus);
    right->addElement(1, 0, phase);

    // Each measured list matches curves.frequency index by index, and each fitted list matches
    // curves.lineFrequency. For z = 3 - 4i the entries are re 3, negIm 4, mod 5 and deg about
    // -53.1; the phase lies within -180 to 180 degrees and is not unwrapped.
    QVector<double> re, negIm, mod, deg, fitRe, fitNegIm, fitMod, fitDeg;
    for (const std::complex<double> &z : curves.measured) {
        re << z.real();
        negIm << -z.imag();
        mod << std::abs(z);
        deg << std::arg(z) * 180.0 / std::numbers::pi;
    }
    for (const std::complex<double> &z : curves.fitted) {
        fitRe << z.real();
        fitNegIm << -z.imag();
        fitMod << std::abs(z);
        fitDeg << std::arg(z) * 180.0 / std::numbers::pi;
    }
    plane->axis(QCPAxis::atBottom)->setLabel(QStringLiteral("Re Z (ohm)"));
    plane->axis(QCPAxis::atLeft)->setLabel(QStringLiteral("-Im Z (ohm)"));
    addPair(canvas, plane, re, negIm, fitRe, fitNegIm, true);
    // Equal units on both axes, so that a semicircle looks like one.
    canvas.replot();
    QCPAxis *planeX = plane->axis(QCPAxis::atBottom);
    QCPAxis *planeY = plane->axis(QCPAxis::atLeft);
    // Ohms per pixel need the laid-out size of the panel, which the replot above provides; the max
    // keeps a zero size from dividing. With 200 ohm over 400 pixels in x (0.5) and 60 ohm over 300
    // in y (0.2), x is coarser, so y widens about its centre to 150 ohm.
    const double xPerPixel = planeX->range().size() / std::max(1, plane->width());
    const double yPerPixel = planeY->range().size() / std::max(1, plane->height());
    // The coarser axis stays; the other widens to its scale, so every point stays in view.
    if (xPerPixel > yPerPixel)
        planeY->setScaleRatio(planeX, 1.0);
    else
        planeX->setScaleRatio(planeY, 1.0);

    logAxis(modulus->axis(QCPAxis::atBottom));
    logAxis(modulus->axis(QCPAxis::atLeft));
    modulus->axis(QCPAxis::atBottom)->setLabel(QStringLiteral("Frequency (Hz)"));
    modulus->axis(QCPAxis::atLeft)->setLabel(QStringLiteral("|Z| (ohm)"));
    addPair(canvas, modulus, curves.frequency, mod, curves.lineFrequency, fitMod, false);

    // Only the frequency axis is logarithmic here, since phase can be zero or negative.
    logAxis(phase->axis(QCPAxis::atBottom));
    phase->axis(QCPAxis::atBottom)->setLabel(QStringLiteral("Frequency (Hz)"));
    phase->axis(QCPAxis::atLeft)->setLabel(QStringLiteral("Phase (deg)"));
    addPair(canvas, phase, curves.frequency, deg, curves.lineFrequency, fitDeg, false);

    canvas.replot();
    return canvas.savePicture(path, width, height, error);
}

ResidualPlot residualPlot(const ResidualCurves &curves)
{
    ResidualPlot plot;
    plot.frame.xTitle = QStringLiteral("Frequency (Hz)");
    plot.frame.yTitle = QStringLiteral("Residual (% of |Z|)");
    plot.frame.xLog = true;
    // Reads the x title from plot.frame, so the frame has to be filled in before the first call.
    const auto residual = [&](const QVector<double> &y, const QColor &colour, const QString &name,
                              PlotSeries::Marker marker) {
        PlotSeries series;
        series.name = name;
        series.colour = colour;
        series.x = curves.frequency;
        series.y = y;
        series.marker = marker;
        series.xTitle = plot.frame.xTitle;
        series.yTitle = QStringLiteral("%1 residual (%)").arg(name);
        plot.series << series;
    };
    residual(curves.realPercent, MeasuredColour, QStringLiteral("Re"), PlotSeries::Marker::Disc);
    residual(curves.imagPercent, FittedColour, QStringLiteral("Im"), PlotSeries::Marker::Square);
    // The band over the band measured: the limit (what lies inside passes), or the noise level.
    if (!curves.frequency.isEmpty() && curves.limitPercent > 0) {
        // Searches for the extremes, so the band does not depend on the order of the frequencies.
        // With a limit of 2 and frequencies from 10 to 100000 Hz, the loop adds one dashed line at
        // -2 and one at +2, each drawn between just those two end points.
        const auto [low, high] =
            std::minmax_element(curves.frequency.begin(), curves.frequency.end());
        for (double sign : {-1.0, 1.0}) {
            PlotSeries limit;
            limit.name = curves.bandName;
            limit.colour = QColor(120, 120, 120);
            limit.x = {*low, *high};
            limit.y = {sign * curves.limitPercent, sign * curves.limitPercent};
            limit.marker = PlotSeries::Marker::None;
            limit.lineStyle = Qt::DashLine;
            limit.lineWidth = 1;
            // Both lines carry the same name, so they are kept out of the legend.
            limit.inLegend = false;
            limit.xTitle = plot.frame.xTitle;
            limit.yTitle = curves.bandName + QStringLiteral(" (%)");
            plot.series << limit;
        }
    }
    return plot;
}

bool saveResidualPicture(const QString &path, const ResidualCurves &curves, int width, int height,
                         QString *error)
{
    PlotCanvas canvas;
    canvas.resize(width, height);
    canvas.setViewport(QRect(0, 0, width, height));
    const ResidualPlot plot = residualPlot(curves);
    canvas.startFrame(plot.frame);
    // Moves the existing contents down a row to free cell (0, 0) for the title; QCustomPlot
    // refuses to add an element to an occupied cell.
    canvas.plotLayout()->insertRow(0);
    canvas.plotLayout()->addElement(0, 0,
                                    new QCPTextElement(&canvas, curves.title,
                                                       QFont(QString(), 11, QFont::Bold)));
    for (const PlotSeries &series : plot.series)
        canvas.addSeries(series);
    canvas.refresh(true);
    return canvas.savePicture(path, width, height, error);
}
