#pragma once

#include <QColor>
#include <QString>
#include <QVector>

// A series that the front end computes itself (a file opened beside the run, an impedance
// view, a circuit's curve, residuals), drawn on a PlotCanvas beside the run's own series.
struct PlotSeries {
    enum class Marker { None, Disc, Square, Triangle, Diamond, Cross };
    QString name; // legend and readout
    QColor colour;
    QVector<double> x;
    QVector<double> y;
    bool secondary = false; // on the right-hand axis
    Marker marker = Marker::Disc;
    bool line = true;
    Qt::PenStyle lineStyle = Qt::SolidLine;
    double lineWidth = 1.5;
    bool inOrder = false; // joined in the order given (the complex plane), not sorted by x
    bool inLegend = true;
    QString xTitle; // the readout's names of the two values (no xTitle: the x axis's title)
    QString yTitle;
};

// The axes of a view that the front end lays out itself (no run behind it).
struct PlotFrame {
    QString xTitle;
    QString yTitle;
    QString y2Title; // empty: no secondary axis
    bool xLog = false;
    bool yLog = false;
    bool y2Log = false;
    bool equalUnits = false; // one unit as long on both axes, from 0 (the complex plane)
    bool yReversed = false;  // the vertical axis drawn in reverse (an inverted Cole-Cole plot)
    bool timeAxis = false;   // x is the time since the first measurement (shown in s, min or h)
};
