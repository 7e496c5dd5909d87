#pragma once

#include "core/instrument/MeasuredReading.h"
#include "plot/PlotSetup.h"

#include <QString>
#include <QVector>

// Turns a run's rows into the points of its graph, without drawing them. Points that cannot
// be drawn honestly are left out and counted: an overflow reply (99999E+99), a value at or
// below 0 on a logarithmic axis, a value text that is not a number.
class PlotModel
{
public:
    enum class TimeUnit { Seconds, Minutes, Hours };

    struct Series {
        QString name;
        int parameter = 0; // value row; for the Cole-Cole plot the row of X
        int pass = 1;
        bool secondary = false;
    };
    struct Point {
        int series = 0;
        double x = 0; // the setting value, Rs, or seconds since the run's first measurement
        double y = 0;
    };

    explicit PlotModel(const PlotSetup &setup = {});

    const PlotSetup &setup() const { return m_setup; }
    // Cole-Cole plot in effect: asked for, and a frequency sweep.
    bool coleCole() const;
    bool xLog() const;
    bool yLog() const;
    bool y2Log() const;
    bool hasSecondary() const;

    // The row's points, in series order; a pass seen for the first time adds its series.
    QVector<Point> addRow(const MeasuredReading &row);

    const QVector<Series> &series() const { return m_series; }
    qint64 rowCount() const { return m_rows; }
    qint64 overflowCount() const { return m_overflow; }
    qint64 nonPositiveCount() const { return m_nonPositive; }
    qint64 unreadableCount() const { return m_unreadable; }
    qint64 leftOutCount() const { return m_overflow + m_nonPositive + m_unreadable; }
    // The status line: rows plotted and, when any, the points left out and why.
    QString statusText() const;

    QString xTitle(TimeUnit unit = TimeUnit::Seconds) const;
    QString yTitle() const;
    QString y2Title() const;

    // Interval runs: the unit in which a run of this length is shown, and its size in seconds.
    static TimeUnit timeUnitFor(double seconds);
    static double secondsPer(TimeUnit unit);

private:
    enum class Value { Ok, Overflow, NonPositive, Unreadable };
    Value read(double number, bool logAxis, double *value) const;
    void count(Value v);
    int seriesIndex(int parameter, int pass);
    QString titleOf(bool secondary) const;

    PlotSetup m_setup;
    QVector<Series> m_series;
    qint64 m_rows = 0;
    qint64 m_overflow = 0;
    qint64 m_nonPositive = 0;
    qint64 m_unreadable = 0;
};
