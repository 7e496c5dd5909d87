#pragma once

#include "plot/PictureCurves.h"
#include "plot/PlotSeries.h"

#include <QString>
#include <QVector>

// Draws the curves offscreen into a PNG or SVG file (by its suffix). False with a reason when
// the file cannot be written.
bool saveFitPicture(const QString &path, const FitCurves &curves, int width, int height,
                    QString *error);

// The residual graph as axes and series, drawn by the picture below and by the window's
// residual view: Re and Im in % against frequency, and the band as two dashed lines.
struct ResidualPlot {
    PlotFrame frame;
    QVector<PlotSeries> series;
};
ResidualPlot residualPlot(const ResidualCurves &curves);
bool saveResidualPicture(const QString &path, const ResidualCurves &curves, int width, int height,
                         QString *error);
