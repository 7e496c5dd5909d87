#pragma once

#include <qcustomplot.h>

// Ticks of a logarithmic axis whose labels state their tick's value and never overlap. It tries
// tick sets from sparse to dense (every few decades, each decade, 1-2-5, 1-2-3-5 and 1 to 9 in
// each decade, then evenly spaced steps for short ranges) and takes the sparsest one that gives
// a few labels with room between them on the axis as long as it is drawn; a tight axis gets
// fewer labels, never crowded ones.
class LogAxisTicker : public QCPAxisTicker
{
public:
    explicit LogAxisTicker(QCPAxis *axis) : m_axis(axis) {}

    void generate(const QCPRange &range, const QLocale &locale, QChar formatChar, int precision,
                  QVector<double> &ticks, QVector<double> *subTicks,
                  QVector<QString> *tickLabels) override;

    // A tick's label: the fewest digits that give the value exactly, as a power of ten
    // ("1e+3", drawn 10³; "2.5e-9") for decade ticks and very large or small values, else plain.
    static QString labelOf(double value, const QLocale &locale, bool powerForm);

private:
    QCPAxis *m_axis;
};
