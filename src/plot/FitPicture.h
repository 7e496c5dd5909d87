#pragma once

#include "plot/PlotSeries.h"

#include <QString>
#include <QVector>

#include <complex>

// The picture of a circuit fit: the measured points and the fitted line in the complex plane
// (Re Z against -Im Z, equal scales) and as |Z| and phase against the logarithmic frequency.
struct FitCurves {
    QString title;
    QVector<double> frequency; // measured points
    QVector<std::complex<double>> measured;
    QVector<double> lineFrequency; // the fitted line, densely over the band
    QVector<std::complex<double>> fitted;
};

// Draws the curves offscreen into a PNG or SVG file (by its suffix). False with a reason when
// the file cannot be written.
bool saveFitPicture(const QString &path, const FitCurves &curves, int width, int height,
                    QString *error);

// The residuals of the validity check in % against the logarithmic frequency, real and
// imaginary part, with a band (+-limitPercent, none at 0): the limit, or the noise level.
struct ResidualCurves {
    QString title;
    QVector<double> frequency;
    QVector<double> realPercent;
    QVector<double> imagPercent;
    double limitPercent = 0.5;
    QString bandName = QStringLiteral("limit");
};
// The residual graph as axes and series, drawn by the picture below and by the window's
// residual view: Re and Im in % against frequency, and the band as two dashed lines.
struct ResidualPlot {
    PlotFrame frame;
    QVector<PlotSeries> series;
};
ResidualPlot residualPlot(const ResidualCurves &curves);
bool saveResidualPicture(const QString &path, const ResidualCurves &curves, int width, int height,
                         QString *error);
