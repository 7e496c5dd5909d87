#include "plot/LinearAxisTicker.h"

namespace {
constexpr int MostTicks = 5;
// Before the first layout the axis has no length yet.
constexpr double NominalLengthPx = 300;
} // namespace

void LinearAxisTicker::generate(const QCPRange &range, const QLocale &locale, QChar formatChar,
                                int precision, QVector<double> &ticks, QVector<double> *subTicks,
                                QVector<QString> *tickLabels)
{
    const bool horizontal = m_axis->orientation() == Qt::Horizontal;
    double length = horizontal ? m_axis->axisRect()->width() : m_axis->axisRect()->height();
    if (length <= 1)
        length = NominalLengthPx;
    const QFontMetricsF metrics(m_axis->tickLabelFont());
    const double gap =
        horizontal ? 1.5 * metrics.horizontalAdvance(QLatin1Char('0')) : 0.5 * metrics.height();
    // Labels are drawn in the axis's beautified form ("2·10⁻⁸" for "2e-08"), which is no wider
    // than the plain text; the plain text is a safe measure.
    const auto fits = [&](const QVector<double> &at, const QVector<QString> &labels) {
        for (int i = 0; i + 1 < at.size(); ++i) {
            const double distance = length * (at[i + 1] - at[i]) / range.size();
            const double room = horizontal ? (metrics.horizontalAdvance(labels[i]) +
                                              metrics.horizontalAdvance(labels[i + 1])) /
                                                 2
                                           : metrics.height();
            if (distance < room + gap)
                return false;
        }
        return true;
    };
    for (int count = MostTicks; count >= 1; --count) {
        setTickCount(count);
        QVector<double> at;
        QVector<double> sub;
        QVector<QString> labels;
        QCPAxisTicker::generate(range, locale, formatChar, precision, at, &sub, &labels);
        if (count > 1 && !fits(at, labels))
            continue;
        ticks = at;
        if (subTicks)
            *subTicks = sub;
        if (tickLabels)
            *tickLabels = labels;
        return;
    }
}
