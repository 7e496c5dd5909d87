#pragma once

#include "analysis/ImpedanceSweep.h"
#include "core/catalogue/CatalogueRecords.h"
#include "core/instrument/MeasuredReading.h"
#include "gui/app/PacedCall.h"
#include "gui/graph/GraphSource.h"
#include "plot/PlotSeries.h"
#include "plot/PlotSetup.h"

#include <QMap>
#include <QWidget>

#include <complex>
#include <optional>

class PlotCanvas;
class QAction;
class QComboBox;
class QCPAbstractPlottable;
class QLabel;
class QListWidget;
class QListWidgetItem;

// "Measurement Graph": the live graph of the sweep or interval run in progress, and of the
// last run until the next run starts, with result files opened beside it (each a series of
// its own colour, named after its file in the legend and the series list, kept when a run
// starts). Rows are appended as they arrive; the graph is redrawn at most 25 times a second.
// Four views: the axes of Graph Settings, the complex plane (Re Z against -Im Z, equal
// units), Bode (|Z| and phase against frequency) and the Kramers-Kronig residuals of one
// series. A series is hidden by a click on its legend entry or its box in the list. The status
// line counts the rows and the points left out and names what a view cannot show.
class GraphWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int RedrawIntervalMs = 40; // at most 25 redraws a second
    // The width it is placed with where the screen has the room (where it has not, the room
    // there is, down to the window's least size).
    static constexpr int PlacedWidth = 700;
    // The run's name in the legend and the series list.
    static inline const QString RunName = QStringLiteral("Run");

    enum class View { GraphSettings, ComplexPlane, Bode, Residuals };

    explicit GraphWindow(QWidget *parent = nullptr);

    // A new run: its series start empty with the run's axes; opened files stay.
    void startRun(const PlotSetup &setup);
    void addRow(const MeasuredReading &row);
    void addRows(const QVector<MeasuredReading> &rows);
    // The run has ended: the last rows are drawn at once.
    void finishRun();
    // Where the live run is recorded in the catalogue of runs: a fit of it is kept there.
    void setRunCatalogueId(qint64 catalogueRun);
    // The Graph Settings view's axes while no run has been shown (the main window keeps them
    // as Graph Settings stand).
    void setIdleSetup(const PlotSetup &setup);

    PlotCanvas *canvas() const { return m_canvas; }
    QString statusText() const;
    // "Save Picture...": asks for a .png or .svg file and writes the graph into it.
    void savePicture();
    // "Copy Picture": the graph as an image on the clipboard.
    void copyPicture();

    // "Open Results...": asks for files (several at once) and opens them.
    void openResultsAsked();
    // Opens result files of this program and three-column impedance files. A file that is
    // neither is refused with a message naming it and its line. True when all were opened.
    bool openFiles(const QStringList &paths);
    // A run of the catalogue beside the live run: shown again in its place when it is there
    // already. With a fit kept with the run, its curve is drawn over the run's spectrum. The
    // legend's name of the series.
    QString showRecordedRun(const GraphSource &source,
                            const std::optional<CatalogueFit> &fit = std::nullopt);
    // The catalogue run a series shows; 0 for the live run and files.
    qint64 seriesCatalogueRun(const QString &name) const;
    bool hasCircuitCurve(const QString &name) const { return m_curves.contains(name); }
    // The names of the series, the run's first.
    QStringList seriesNames() const;
    void removeSeries(const QString &name); // a file; the run is only hidden
    void setSeriesVisible(const QString &name, bool visible);
    bool isSeriesVisible(const QString &name) const;
    void clearFiles();
    void setView(View view);
    View view() const { return m_view; }
    // The series the residual view and "Fit Circuit..." take: the one selected in the list.
    void selectSeries(const QString &name);

    // The series that give an impedance sweep (opened files, and the run when its parameters
    // and sweep allow it), by their legend names.
    QStringList impedanceSeriesNames() const;
    std::optional<ImpedanceSweep> impedanceSweep(const QString &name) const;
    // The file a series was read from; empty for the run.
    QString seriesFile(const QString &name) const;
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
    struct CircuitCurve {
        std::vector<double> frequency;
        std::vector<std::complex<double>> z;
    };

    void buildControls();
    void buildMenuActions();
    void showMenu(const QPoint &globalPos);
    void scheduleRedraw();
    void redrawNow();
    void showStatus();
    void rebuildView();
    // Whether the Graph Settings view draws the series on its axes (the same kind of run).
    bool fitsSettingsAxes(const GraphSource &source) const;
    void drawSettingsView(QStringList *notes);
    void drawImpedanceView(QStringList *notes);
    void drawResidualView(QStringList *notes);
    void drawCircuitCurves();
    void addPlotted(int source, const QVector<PlotSeries> &series);
    void updateRunImpedance();
    void refreshList();
    void fitCircuitAsked();
    void legendClicked(QCPAbstractPlottable *plottable);
    int indexOf(const QString &name) const;
    QString selectedName() const;
    QString uniqueName(const QString &name) const;
    QColor nextColour() const;
    PlotSetup viewSetup() const;
    GraphSource *run();

    PlotCanvas *m_canvas;
    QLabel *m_status;
    QComboBox *m_viewChoice = nullptr;
    QListWidget *m_list = nullptr;
    QAction *m_openAction = nullptr;
    QAction *m_removeAction = nullptr;
    QAction *m_clearAction = nullptr;
    QAction *m_fitAction = nullptr;
    QAction *m_savePictureAction = nullptr;
    QAction *m_copyPictureAction = nullptr;
    QAction *m_resetZoomAction = nullptr;
    QAction *m_legendAction = nullptr;
    PacedCall m_redraw{RedrawIntervalMs, [this] { redrawNow(); }};

    View m_view = View::GraphSettings;
    PlotSetup m_runSetup;
    PlotSetup m_idleSetup;
    bool m_runStarted = false;
    bool m_runChanged = false;
    QVector<GraphSource> m_sources; // the run (once started) first, then the files
    QMap<QString, CircuitCurve> m_curves;
    // What each source has on the canvas in the present view (its plottables), by source.
    QVector<QVector<QCPAbstractPlottable *>> m_plotted;
    QStringList m_notes; // what the present view cannot show, for the status line
    QString m_viewInfo;  // what the view says of its series (the residual view's check)
};
