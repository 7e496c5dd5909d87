#pragma once

#include <qcustomplot.h>

#include <QFontMetricsF>
#include <QString>

#include <cmath>

// What is wrong with an axis's tick labels as last drawn: a label that, read back, is not its
// tick's value within half a unit of its last digit, or a label that overlaps the one before
// (each label's extent along the axis centred on its tick). Empty when every label is right.
inline QString tickLabelFault(QCPAxis *axis)
{
    const QVector<double> ticks = axis->tickVector();
    const QVector<QString> labels = axis->tickVectorLabels();
    const QString shown = QStringList(labels.begin(), labels.end()).join(QLatin1Char(' '));
    if (labels.size() != ticks.size() || labels.isEmpty())
        return QStringLiteral("%1 labels for %2 ticks: %3")
            .arg(labels.size())
            .arg(ticks.size())
            .arg(shown);
    const QFontMetricsF metrics(axis->tickLabelFont());
    const bool across = axis->orientation() == Qt::Horizontal;
    double lastEnd = -1e9;
    for (int i = 0; i < ticks.size(); ++i) {
        const QString &label = labels[i];
        bool ok = false;
        const double value = axis->parentPlot()->locale().toDouble(label, &ok);
        const QString mantissa = label.section(QLatin1Char('e'), 0, 0);
        const int exponent =
            label.contains(QLatin1Char('e')) ? label.section(QLatin1Char('e'), 1).toInt() : 0;
        const int decimals = mantissa.contains(QLatin1Char('.'))
                                 ? int(mantissa.section(QLatin1Char('.'), 1).size())
                                 : 0;
        if (!ok || std::fabs(value - ticks[i]) > 0.5 * std::pow(10.0, exponent - decimals))
            return QStringLiteral("%1 labelled %2: %3").arg(ticks[i]).arg(label, shown);
        const double at = axis->coordToPixel(ticks[i]);
        const double half = across ? metrics.horizontalAdvance(label) / 2 : metrics.height() / 2;
        const double start = (across ? at : -at) - half;
        if (start < lastEnd)
            return QStringLiteral("%1 overlaps the label before: %2").arg(label, shown);
        lastEnd = start + 2 * half;
    }
    return {};
}
