#pragma once

#include <qcustomplot.h>

#include <functional>

// Whether tick labels have room between them on an axis as long as it is drawn (a nominal
// length before the first layout): neighbouring labels, each centred on its tick, keep a gap
// of one and a half digits across the axis, half a line along it. `pixelsBetween` gives the
// pixels between two ticks on the axis's scale.
inline bool labelsHaveRoom(QCPAxis *axis, const QVector<double> &at, const QVector<QString> &labels,
                           const std::function<double(double, double, double)> &pixelsBetween)
{
    constexpr double NominalLengthPx = 300;
    const bool horizontal = axis->orientation() == Qt::Horizontal;
    double length = horizontal ? axis->axisRect()->width() : axis->axisRect()->height();
    if (length <= 1)
        length = NominalLengthPx;
    const QFontMetricsF metrics(axis->tickLabelFont());
    const double gap =
        horizontal ? 1.5 * metrics.horizontalAdvance(QLatin1Char('0')) : 0.5 * metrics.height();
    for (int i = 0; i + 1 < at.size(); ++i) {
        const double room = horizontal ? (metrics.horizontalAdvance(labels[i]) +
                                          metrics.horizontalAdvance(labels[i + 1])) /
                                             2
                                       : metrics.height();
        if (pixelsBetween(at[i], at[i + 1], length) < room + gap)
            return false;
    }
    return true;
}
