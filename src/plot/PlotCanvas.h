#pragma once

#include "plot/PlotModel.h"

#include <qcustomplot.h>

#include <QVector>

// Draws a run's graph with QCustomPlot. addRow appends the row's points to their series
// without drawing; refresh() fits the axes (unless the operator has zoomed) and redraws, so
// the caller decides how often a graph is redrawn. The operator zooms with the wheel and a
// rubber band and resets with a double click; the values of the point nearest the mouse are
// shown beside it.
class PlotCanvas : public QCustomPlot
{
    Q_OBJECT
public:
    explicit PlotCanvas(QWidget *parent = nullptr);

    // An empty graph with the run's axes and titles.
    void start(const PlotSetup &setup);
    void addRow(const MeasuredRow &row);
    // Redraws when rows came in since the last redraw (or force). Returns whether it drew.
    bool refresh(bool force = false);
    // Back to the axes that fit every point (the double click).
    void resetZoom();

    const PlotModel &model() const { return m_model; }
    // The text shown beside the mouse at pos: the nearest point's series and values, or empty
    // when no point is within reach.
    QString readoutAt(const QPointF &pos) const;

    // Writes the graph as a PNG or SVG picture (by the file's suffix) of the given size (the
    // widget's size when 0). False with a reason when the file cannot be written.
    bool savePicture(const QString &path, int width = 0, int height = 0, QString *error = nullptr);

signals:
    // After a redraw: the status text may have changed.
    void redrawn();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void fitAxes();
    void equaliseUnits();
    void applyTimeUnit(PlotModel::TimeUnit unit);
    QCPAxis *valueAxisOf(const PlotModel::Series &series) const;
    void addSeriesPlottable(const PlotModel::Series &series);

    PlotModel m_model;
    QVector<QCPAbstractPlottable *> m_plottables; // one per model series
    PlotModel::TimeUnit m_timeUnit = PlotModel::TimeUnit::Seconds;
    double m_lastSeconds = 0;
    bool m_dirty = false;
    bool m_zoomed = false;
};
