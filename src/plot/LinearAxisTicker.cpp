#include "plot/LinearAxisTicker.h"

#include "plot/AxisLabelRoom.h"

namespace {
constexpr int MostTicks = 5;
} // namespace

void LinearAxisTicker::generate(const QCPRange &range, const QLocale &locale, QChar formatChar,
                                int precision, QVector<double> &ticks, QVector<double> *subTicks,
                                QVector<QString> *tickLabels)
{
    // Labels are drawn in the axis's beautified form ("2·10⁻⁸" for "2e-08"), which is no wider
    // than the plain text; the plain text is a safe measure.
    const auto fits = [&](const QVector<double> &at, const QVector<QString> &labels) {
        return labelsHaveRoom(m_axis, at, labels, [&range](double a, double b, double length) {
            return length * (b - a) / range.size();
        });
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
