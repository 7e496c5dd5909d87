#pragma once

#include "core/instrument/RunObserver.h"
#include "core/instrument/StopToken.h"
#include "core/store/ConfigStore.h"
#include "core/types/SweepMode.h"
#include "gui/params/ValueWindow.h"

#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include <array>
#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class FitCircuitDialog;
class GraphWindow;
class RunsWindow;
struct RecordedRun;
struct SeriesFitOutcome;
class Circuit;
enum class FitWeight;
struct FitSheetTarget;
class RunReporter;
struct GraphRunInfo;
class SetValueWindow;
class SweepWindow;
class AppContext;
class RunReporter;

// MDIFrm_Main, the program's frame: a multiple-document window holding the measured-value
// window and at most one measurement window. Its menus open every other window; its
// Measure menu also runs the live test measurement. Closing it ends the program (ShutDown).
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    enum ExitCode { Normal = 0, LinkFailure = 2 };
    // How long the status bar says why a close was refused.
    static constexpr int RefusalMessageMs = 6000;

    // Load: placement, captions, InitLCR (a job), the value window laid out and shown.
    explicit MainWindow(AppContext &ctx, QWidget *parent = nullptr);
    ~MainWindow() override;

    QMdiArea *workspace() const { return m_mdi; }
    ValueWindow *valueWindow() const { return m_valueWindow; }
    bool isTestRunning() const { return m_testRunning; }

    // PlaceChildWindow: moves the measurement window (its sub-window in the workspace) to
    // Left 0, below the value window when it fits, else with its bottom 750 twips above the
    // main window's height.
    void placeChildWindow(QWidget *window);
    // The value window shows a run's reading; lays out its rows again.
    void showValue(int row, const ShownValue &value);
    void relayoutValueWindow();
    // The Configuration menu, shut while a measurement runs.
    void setConfigurationEnabled(bool enabled);
    void focusMain();
    // The status bar line of the running measurement; empty clears it.
    void showRunStatus(const QString &text);
    // "Starting LibreOffice Calc..." at the right of the status bar while the program starts.
    void showSpreadsheetStarting(bool starting);
    // The sheet of the run in progress went away: said under the status bar until the next
    // sweep or interval run starts (the run goes on, its rows in the recovery file).
    void showSheetLost(const QString &message);
    // The line's height: what its text takes at the status bar's width.
    void fitSheetLostLine();
    // A sweep or interval run has started: the Measurement Graph (opened when needed) starts
    // an empty graph and follows the run's rows.
    void followRunInGraph(RunReporter *reporter, const GraphRunInfo &info);
    GraphWindow *graphWindow() const;
    // The graph's "Fit Circuit...": the fit dialog (one, kept open) on the graph's series
    // `name` (none: simulation only); its curve is drawn in the graph.
    void openFitDialog(const QString &name);
    FitCircuitDialog *fitDialog() const;
    // "Runs" in the Window menu: the catalogue of runs (one window, hidden by its close box).
    RunsWindow *runsWindow() const;
    void showRunsWindow();
    // Runs of the catalogue beside the live run in the Measurement Graph, with their last fit.
    void showRecordedRuns(const QVector<RecordedRun> &runs);

    // The main window's placement in twips, as the store keeps it.
    ConfigStore::Placement placementTwips() const;
    void applyPlacement(const ConfigStore::Placement &placement);

signals:
    // The program must end now with this exit code (after ShutDown or a link failure).
    void programEnded(int exitCode);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void connectContext();
    void applyFileMenuRules();
    void applyMeasureMenuRules();
    void enableRuleEntries(const QList<QAction *> &entries);
    bool allowedNow(QAction *entry);

    // One function per menu entry.
    void openSettingsFile();
    void saveSettingsFile();
    void exitProgram();
    void showSetValueWindow();
    void showParamDialog();
    void showGraphDialog();
    // The sweep window in `mode`, opened from its Measure menu entry.
    void showSweepWindow(SweepMode mode, QAction *entry);
    void showIntervalWindow();
    void showSingleWindow();
    void toggleTestMeasurement();
    void arrangeWindows();
    void showGraphWindow();
    void createGraphWindow();
    void revealGraph(QMdiSubWindow *sub);
    // The sweep window's "Fit Circuit...": the fit dialog on the run's own series, writing
    // into `sheet` where the run went to one.
    void fitRunCircuit(std::shared_ptr<FitSheetTarget> sheet);
    FitCircuitDialog *shownFitDialog();
    // A fit of a series that shows a catalogue run is kept with that run.
    void keepFitWithRun(const Circuit &circuit, FitWeight weight, const SeriesFitOutcome &outcome);
    void startFromKeptFit(const QString &name);
    RunsWindow *catalogueWindow();
    void placeRunsWindow(QMdiSubWindow *sub);
    // A run has ended: the Runs window shows its status.
    void refreshRuns();
    void showHelp();
    void showVersionInfo();

    void startTestMeasurement();
    void testMeasurementEnded(const RunOutcome &outcome);
    void stopTestMeasurementForExit();
    void showMeasurementWindow(QWidget *window);

    QMdiSubWindow *subWindowOf(QWidget *window) const;
    QMdiSubWindow *embed(QWidget *window);
    // Grows the main window so that the workspace shows `wanted` (in its coordinates), as far
    // as the screen allows.
    void growToShow(const QRect &wanted);
    // Puts the sub-window at `wantedTop` wholly in the workspace's visible part: the main
    // window grows, and where the screen stops it the window moves up.
    void fitInView(QMdiSubWindow *sub, int wantedTop, bool mayGrow);
    // After the workspace shrank or a window grew: the measurement window and the graph are
    // brought back into view where they left it.
    void keepInView();
    // Puts the graph beside the value window and the open measurement window, from the top
    // to the bottom of the workspace, so it covers neither; the main window grows for it where
    // `mayGrow`.
    void placeGraph(QMdiSubWindow *graph, bool mayGrow = true);
    // The open measurement window's sub-window (the first in table order), or null.
    QMdiSubWindow *measurementSub() const;
    bool closeChildWindows();
    void shutDown();
    void linkFailed(const QString &message);

    AppContext &m_ctx;
    QMdiArea *m_mdi = nullptr;
    // The value window goes first at shutdown, while readings may still be on their way.
    QPointer<ValueWindow> m_valueWindow;
    QPointer<QMdiSubWindow> m_valueSub;
    std::array<QPointer<QWidget>, 3> m_tableWindows; // WindowTable: interval, single, sweep
    QPointer<SweepWindow> m_sweepWindow;
    QPointer<SetValueWindow> m_setValueWindow;
    QPointer<GraphWindow> m_graphWindow;
    QPointer<FitCircuitDialog> m_fitDialog;
    QPointer<RunsWindow> m_runsWindow;
    bool m_runsPlaced = false; // shown once: where the operator leaves it, it stays
    QAction *m_graphEntry = nullptr;
    // The size the operator gave the main window before it grew to show a child window: the
    // size stored at the end (invalid when it has not grown since).
    QSize m_sizeBeforeGrowing;
    QSize m_grownTo;     // the size growToShow asked for
    QTimer m_keepInView; // keepInView once the resizes of one change are through
    // The measurement window as last placed: where it was to go, and where it went.
    QPointer<QMdiSubWindow> m_placedSub;
    int m_wantedTop = 0;
    int m_placedTop = 0;
    bool m_resizedByOperator = false; // since the last placement of a window
    QString m_runStatus;   // the progress of the run in progress, shown in the status bar
    QTimer m_refusalShown; // runs while a refusal message holds the status bar
    QLabel *m_sheetStarting = nullptr;
    QLabel *m_sheetLost = nullptr;

    QMenu *m_fileMenu = nullptr;
    QMenu *m_configurationMenu = nullptr;
    QMenu *m_measureMenu = nullptr;
    QAction *m_openSettingsEntry = nullptr;
    QAction *m_saveSettingsEntry = nullptr;
    std::array<QAction *, 4> m_sweepEntries{};
    QAction *m_intervalEntry = nullptr;
    QAction *m_singleEntry = nullptr;
    QAction *m_testEntry = nullptr;

    bool m_testRunning = false;
    std::shared_ptr<StopToken> m_testStop;
    std::shared_ptr<RunReporter> m_testReporter;
    bool m_ending = false;
    bool m_sessionEnding = false;
};
