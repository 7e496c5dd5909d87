#pragma once

#include "plot/PlotModel.h"
#include "plot/PlotSeries.h"

#include <qcustomplot.h>

#include <QVector>

// Draws a run's graph with QCustomPlot. addRow appends the row's points to their series
// without drawing; refresh() fits the axes (unless the operator has zoomed) and redraws, so
// the caller decides how often a graph is redrawn. The operator zooms with the wheel and a
// rubber band, drags the view with the middle button and resets with a double click; a view
// with equal units keeps them through all of these and through resizes. The values of the
// point nearest the mouse are shown beside it. Beside a run's series the front end may add
// series of its own (addSeries), and a view without a run starts with axes of the front end's
// choosing (startFrame).
class PlotCanvas : public QCustomPlot
{
    Q_OBJECT
public:
    explicit PlotCanvas(QWidget *parent = nullptr);

    // An empty graph with the run's axes and titles.
    void start(const PlotSetup &setup);
    // An empty graph with the frame's axes and no run.
    void startFrame(const PlotFrame &frame);
    void addRow(const MeasuredReading &row);
    // A series of the front end's, drawn from the next refresh; its plottable stays the
    // canvas's until the next start.
    QCPAbstractPlottable *addSeries(const PlotSeries &series);
    // Points appended to a series that addSeries made.
    void appendToSeries(QCPAbstractPlottable *plottable, const QVector<double> &x,
                        const QVector<double> &y);
    // Interval graphs: the time axis shows at least this many seconds in its unit (minutes
    // or hours for long runs); the front end divides its times in seconds by timeScale().
    void showTimeUpTo(double seconds);
    double timeScale() const { return PlotModel::secondsPer(m_timeUnit); }
    // A series' points replaced (the front end recomputed them).
    void setSeriesData(QCPAbstractPlottable *plottable, const QVector<double> &x,
                       const QVector<double> &y);
    // A run's series (model order) and the front end's series, shown or hidden.
    QCPAbstractPlottable *runPlottable(int series) const { return m_plottables.value(series); }
    void setPlottableVisible(QCPAbstractPlottable *plottable, bool visible);
    // Redraws when rows came in since the last redraw (or force). Returns whether it drew.
    bool refresh(bool force = false);
    // Back to the axes that fit every point (the double click).
    void resetZoom();
    // The operator's choice to show the legend (where the graph has one) or not.
    void setLegendShown(bool shown);
    bool legendShown() const { return m_legendShown; }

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
    // A click on a series' legend entry.
    void legendItemClicked(QCPAbstractPlottable *plottable);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void processRectZoom(QRect rect, QMouseEvent *event) override;

private:
    void addCurvePoint(QCPCurve &curve, const MeasuredReading &row, const PlotModel::Point &p);
    void fitAxes();
    void fitLegend();
    void panBy(const QPointF &moved);
    void showLegend(bool wanted);
    bool writePicture(const QString &path, const QString &suffix, int w, int h, QString *error);
    void equaliseUnits();
    void showWithEqualUnits(const QCPRange &x, const QCPRange &y);
    void applyTimeUnit(PlotModel::TimeUnit unit);
    QCPAxis *valueAxisOf(const PlotModel::Series &series) const;
    void addSeriesPlottable(const PlotModel::Series &series);
    void clearAll();
    bool equalUnits() const;
    // The readout's names of a plottable's two values.
    struct Titles {
        QString name;
        QString x;
        QString y;
    };
    Titles titlesOf(int plottable) const;

    PlotModel m_model;
    QVector<QCPAbstractPlottable *> m_plottables; // one per model series
    struct Added {
        QCPAbstractPlottable *plottable;
        Titles titles;
    };
    QVector<Added> m_added; // the front end's series
    bool m_framed = false;  // started by startFrame: the frame gives the axes
    PlotFrame m_frame;
    PlotModel::TimeUnit m_timeUnit = PlotModel::TimeUnit::Seconds;
    double m_lastSeconds = 0;
    bool m_dirty = false;
    bool m_zoomed = false;
    bool m_legendWanted = true; // the graph's series make a legend worth showing
    bool m_legendShown = true;  // the operator's choice
    // With equal units: the region the operator zoomed to, shown whole at any widget shape.
    QCPRange m_zoomX;
    QCPRange m_zoomY;
    QPointF m_pressAt;
    bool m_panning = false; // the middle button drags the view
    QPointF m_panFrom;
    QCPRange m_panX;
    QCPRange m_panY;
    QCPRange m_panY2;
};
