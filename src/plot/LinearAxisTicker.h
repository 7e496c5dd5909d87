#pragma once

#include <qcustomplot.h>

// Ticks of a linear axis whose labels never run together: QCustomPlot's own ticker asks for
// about five ticks whatever the axis length, so a narrow graph's frequency axis read
// "2000040000600008000". This one takes the most ticks, up to five, whose labels have room
// between them on the axis as long as it is drawn.
class LinearAxisTicker : public QCPAxisTicker
{
public:
    explicit LinearAxisTicker(QCPAxis *axis) : m_axis(axis) {}

    void generate(const QCPRange &range, const QLocale &locale, QChar formatChar, int precision,
                  QVector<double> &ticks, QVector<double> *subTicks,
                  QVector<QString> *tickLabels) override;

private:
    QCPAxis *m_axis;
};
