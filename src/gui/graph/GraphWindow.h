#pragma once

#include "analysis/ImpedanceSweep.h"
#include "core/instrument/RunObserver.h"
#include "plot/PlotSetup.h"

#include <QTimer>
#include <QWidget>

#include <complex>
#include <optional>

class PlotCanvas;
class QLabel;

// "Measurement Graph": the live graph of the sweep or interval run in progress, and of the
// last run until it is closed or the next run starts. Rows are appended as they arrive; the
// graph is redrawn at most 25 times a second. Its context menu saves a picture and resets the
// zoom; the status line counts the rows and the points left out.
class GraphWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int RedrawIntervalMs = 40; // at most 25 redraws a second

    explicit GraphWindow(QWidget *parent = nullptr);

    // A new run: an empty graph with the run's axes.
    void startRun(const PlotSetup &setup);
    void addRow(const MeasuredRow &row);
    void addRows(const QVector<MeasuredRow> &rows);
    // The run has ended: the last rows are drawn at once.
    void finishRun();

    PlotCanvas *canvas() const { return m_canvas; }
    QString statusText() const;
    // "Save Picture...": asks for a .png or .svg file and writes the graph into it.
    void savePicture();

    // The series that give an impedance sweep (opened files, and the run when its parameters
    // and sweep allow it), by their legend names.
    QStringList impedanceSeriesNames() const;
    std::optional<ImpedanceSweep> impedanceSweep(const QString &name) const;
    // Draws a circuit's curve (fitted or simulated) as a line without markers over the series
    // `name` in every view; replaces that series' earlier curve.
    void showCircuitCurve(const QString &name, const QVector<double> &frequency,
                          const QVector<std::complex<double>> &z);
    void clearCircuitCurves();

signals:
    // "Fit Circuit...": the operator asks to fit a circuit to the series `name`.
    void fitCircuitRequested(const QString &name);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void scheduleRedraw();
    void showStatus();

    PlotCanvas *m_canvas;
    QLabel *m_status;
    QTimer m_redraw;
};
