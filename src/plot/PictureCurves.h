#pragma once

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
