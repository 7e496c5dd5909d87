#include "gui/shell/MainWindow.h"

#include "core/Messages.h"
#include "core/instrument/Connection.h"
#include "core/instrument/Model.h"
#include "core/instrument/TestMeasurement.h"
#include "core/models/MeterModel.h"
#include "gui/app/AppContext.h"
#include "gui/app/CentreOnScreen.h"
#include "gui/app/Dialogs.h"
#include "gui/app/RunJob.h"
#include "gui/app/RunReporter.h"
#include "gui/app/Twips.h"
#include "gui/fit/FitCircuitDialog.h"
#include "gui/graph/GraphDialog.h"
#include "gui/graph/GraphWindow.h"
#include "gui/graph/LivePlotSetup.h"
#include "gui/graph/RecordedRunSource.h"
#include "gui/interval/IntervalWindow.h"
#include "gui/params/ParamDialog.h"
#include "gui/params/ValueWindow.h"
#include "gui/runs/RunsWindow.h"
#include "gui/settings/SetValueWindow.h"
#include "gui/shell/HelpWindow.h"
#include "gui/shell/OpeningScreen.h"
#include "gui/single/SingleWindow.h"
#include "gui/sweep/SweepWindow.h"
#include "sheet/SpreadsheetProgram.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>

#include <algorithm>

namespace {
const QString TestStartCaption = QStringLiteral("Start of Test Measurement");
const QString TestEndCaption = QStringLiteral("End of Test Measurement");

// Measurement windows are fixed-size child windows without a control box: they close with
// their own Close button only.
constexpr Qt::WindowFlags ChildWindowFlags =
    Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
} // namespace

MainWindow::MainWindow(AppContext &ctx, QWidget *parent) : QMainWindow(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("MDIFrm_Main"));
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("Workspace"));
    // A child window larger than the workspace stays reachable.
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    // The status bar is there from the start: one that appeared with the first status text
    // would take its height from a workspace whose windows were placed to fit it.
    statusBar();
    buildMenus();
    connectContext();
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this] { m_sessionEnding = true; });
    m_refusalShown.setSingleShot(true);
    connect(&m_refusalShown, &QTimer::timeout, this, [this] { showRunStatus(m_runStatus); });

    // Load, in order: placement, captions, the start-up commands, the value window.
    applyPlacement(m_ctx.store->loadMainPlacement(Twips::screenSize()));
    setWindowTitle(QString::fromLatin1(Msg::AppTitle));
    m_testEntry->setText(TestStartCaption);
    m_ctx.instrument->submit(
        [selection = m_ctx.selection, model = m_ctx.modelIndex](InstrumentContext &c) {
            if (LineChannel *channel = c.channel())
                Connection::initLcr(*channel, selection, model);
        });
    m_valueWindow = new ValueWindow(m_ctx);
    m_valueWindow->dispParameter();
    m_ctx.windows.setMeasuring(false);
    m_valueSub = m_mdi->addSubWindow(m_valueWindow, ValueWindow::subWindowFlags());
    m_valueSub->move(0, 0);
    m_valueWindow->show();
    // A workspace that shrinks (a line added to the status bar, the screen) or a window that
    // grows (a wrapped status line) must not leave a window's buttons out of sight.
    m_mdi->viewport()->installEventFilter(this);
    m_keepInView.setSingleShot(true);
    m_keepInView.setInterval(0);
    connect(&m_keepInView, &QTimer::timeout, this, &MainWindow::keepInView);
}

MainWindow::~MainWindow()
{
    // The test measurement reports to this window: let it end before the window goes.
    if (m_testRunning) {
        m_testStop->request();
        m_ctx.instrument->abortRead();
        m_ctx.instrument->waitIdle();
    }
}

// The measurement windows' requests, heard while this window lives.
void MainWindow::connectContext()
{
    connect(&m_ctx, &AppContext::valueChanged, this, &MainWindow::showValue);
    connect(&m_ctx, &AppContext::valueRowsChanged, this, &MainWindow::relayoutValueWindow);
    connect(&m_ctx, &AppContext::runStatusChanged, this, &MainWindow::showRunStatus);
    connect(&m_ctx, &AppContext::configurationEnabledChanged, this,
            &MainWindow::setConfigurationEnabled);
    connect(&m_ctx, &AppContext::childWindowPlacementRequested, this,
            &MainWindow::placeChildWindow);
    connect(&m_ctx, &AppContext::mainFocusRequested, this, &MainWindow::focusMain);
    connect(&m_ctx, &AppContext::graphRunStarted, this, &MainWindow::followRunInGraph);
    connect(&m_ctx, &AppContext::circuitFitRequested, this, &MainWindow::fitRunCircuit);
    connect(&m_ctx, &AppContext::linkFailed, this, &MainWindow::linkFailed);
    connect(&m_ctx, &AppContext::spreadsheetStarting, this, &MainWindow::showSpreadsheetStarting);
    connect(&m_ctx, &AppContext::sheetLost, this, &MainWindow::showSheetLost);
    connect(&m_ctx, &AppContext::recoveryCopyLost, this, &MainWindow::showSheetLost);
    connect(&m_ctx, &AppContext::catalogueProblem, this, &MainWindow::showSheetLost);

    m_testReporter = RunReporter::create();
    connect(m_testReporter.get(), &RunReporter::valueChanged, this, &MainWindow::showValue);
    connect(m_testReporter.get(), &RunReporter::finished, this, &MainWindow::testMeasurementEnded);
}

void MainWindow::showValue(int row, const ShownValue &value)
{
    if (m_valueWindow)
        m_valueWindow->dispMeas(value, row);
}

void MainWindow::relayoutValueWindow()
{
    if (m_valueWindow)
        m_valueWindow->dispParameter();
}

void MainWindow::setConfigurationEnabled(bool enabled)
{
    m_configurationMenu->setEnabled(enabled);
    m_configurationMenu->menuAction()->setEnabled(enabled);
}

void MainWindow::focusMain()
{
    raise();
    activateWindow();
    // The measurement window that started or ended a run comes to the front of the workspace
    // (the graph beside it never covers its buttons).
    if (QMdiSubWindow *sub = measurementSub())
        m_mdi->setActiveSubWindow(sub);
    // The window system's activation (after a message box, or the office's window) arrives
    // later and lets the workspace restore its own choice: the request is repeated then.
    QTimer::singleShot(100, this, [this] {
        if (QMdiSubWindow *sub = measurementSub())
            m_mdi->setActiveSubWindow(sub);
    });
}

QMdiSubWindow *MainWindow::measurementSub() const
{
    const int first = m_ctx.windows.firstBusy();
    return first >= 0 && m_tableWindows[size_t(first)] ? subWindowOf(m_tableWindows[size_t(first)])
                                                       : nullptr;
}

void MainWindow::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setNativeMenuBar(false); // the menus stay in this window on every system
    const auto entry = [this](QMenu *menu, const char *name, const QString &caption,
                              void (MainWindow::*slot)(), QKeySequence key = {}) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) {
            action->setShortcut(key);
            action->setShortcutContext(Qt::WindowShortcut);
        }
        connect(action, &QAction::triggered, this, slot);
        return action;
    };

    m_fileMenu = bar->addMenu(QStringLiteral("&File"));
    m_fileMenu->setObjectName(QStringLiteral("MnuFile"));
    m_openSettingsEntry = entry(m_fileMenu, "MnuFileOpen", QStringLiteral("&Open a Settings File"),
                                &MainWindow::openSettingsFile);
    m_saveSettingsEntry =
        entry(m_fileMenu, "MnuFileSave", QStringLiteral("&Save Settings to a File"),
              &MainWindow::saveSettingsFile);
    m_fileMenu->addSeparator();
    entry(m_fileMenu, "MnuSetValue", QStringLiteral("Instrument Settings &Display"),
          &MainWindow::showSetValueWindow);
    m_fileMenu->addSeparator();
    entry(m_fileMenu, "MnuFileExit", QStringLiteral("E&xit"), &MainWindow::exitProgram);
    connect(m_fileMenu, &QMenu::aboutToShow, this, &MainWindow::applyFileMenuRules);
    connect(m_fileMenu, &QMenu::aboutToHide, this, [this] {
        enableRuleEntries({m_openSettingsEntry, m_saveSettingsEntry});
    });

    m_configurationMenu = bar->addMenu(QStringLiteral("&Configuration"));
    m_configurationMenu->setObjectName(QStringLiteral("MnuSet"));
    entry(m_configurationMenu, "MnuSetPara", QStringLiteral("Set Measurement &Parameters"),
          &MainWindow::showParamDialog);
    entry(m_configurationMenu, "MnuSetGraph", QStringLiteral("&Graph Settings"),
          &MainWindow::showGraphDialog);

    m_measureMenu = bar->addMenu(QStringLiteral("&Measure"));
    m_measureMenu->setObjectName(QStringLiteral("MnuMeas"));
    const QString scanCaptions[4] = {QStringLiteral("Frequency Characteristics"),
                                     QStringLiteral("Voltage Characteristics [V Mode]"),
                                     QStringLiteral("Voltage Characteristics [CV Mode]"),
                                     QStringLiteral("Current Characteristics [CC Mode]")};
    for (size_t i = 0; i < AllSweepModes.size(); ++i) {
        QAction *action = m_measureMenu->addAction(scanCaptions[i]);
        action->setObjectName(QStringLiteral("MnuMeasScan(%1)").arg(i));
        action->setShortcut(QKeySequence(Qt::Key_F2 + int(i)));
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this,
                [this, action, mode = AllSweepModes[i]] { showSweepWindow(mode, action); });
        m_sweepEntries[i] = action;
    }
    m_measureMenu->addSeparator();
    m_intervalEntry = entry(m_measureMenu, "MnuMeasTime", QStringLiteral("Interval Measurement"),
                            &MainWindow::showIntervalWindow, Qt::Key_F6);
    m_measureMenu->addSeparator();
    m_singleEntry =
        entry(m_measureMenu, "MnuMeasSingle", QStringLiteral("Acquire by pressing Enter"),
              &MainWindow::showSingleWindow, Qt::Key_F7);
    m_measureMenu->addSeparator();
    m_testEntry = entry(m_measureMenu, "MnuMeasTest", TestStartCaption,
                        &MainWindow::toggleTestMeasurement, Qt::Key_F8);
    connect(m_measureMenu, &QMenu::aboutToShow, this, &MainWindow::applyMeasureMenuRules);
    connect(m_measureMenu, &QMenu::aboutToHide, this, [this] {
        enableRuleEntries({m_sweepEntries[0], m_sweepEntries[1], m_sweepEntries[2],
                           m_sweepEntries[3], m_intervalEntry, m_singleEntry, m_testEntry});
    });

    QMenu *windowMenu = bar->addMenu(QStringLiteral("&Window"));
    windowMenu->setObjectName(QStringLiteral("MnuWindow"));
    entry(windowMenu, "MnuWindowArrange", QStringLiteral("Arrange Windows"),
          &MainWindow::arrangeWindows);
    // The live graph, listed while it is open.
    windowMenu->addSeparator();
    // The graph: the last run's, and files opened into it at any time.
    m_graphEntry = entry(windowMenu, "MnuWindowGraph", QStringLiteral("Measurement Graph"),
                         &MainWindow::showGraphWindow);
    // The catalogue of runs: every run recorded, to open, compare and fit again.
    entry(windowMenu, "MnuWindowRuns", QStringLiteral("Runs"), &MainWindow::showRunsWindow);

    QMenu *helpMenu = bar->addMenu(QStringLiteral("&Help"));
    helpMenu->setObjectName(QStringLiteral("MnuHelp"));
    entry(helpMenu, "MnuDispHelp", QStringLiteral("Help"), &MainWindow::showHelp, Qt::Key_F1);
    helpMenu->addSeparator();
    entry(helpMenu, "MnuDispVer", QStringLiteral("Version Info"), &MainWindow::showVersionInfo);
}

// --- Enabling rules --------------------------------------------------------------------------
// The rules are applied when a menu opens. While the menus are closed their entries stay
// enabled and each entry applies the rules again before it acts, so that a shortcut key obeys
// the rules as they stand at the moment it is pressed.

void MainWindow::applyFileMenuRules()
{
    const bool sweepOpen = m_ctx.windows.isBusy(WindowTable::SweepWindow);
    m_openSettingsEntry->setEnabled(sweepOpen);
    m_saveSettingsEntry->setEnabled(sweepOpen);
}

void MainWindow::applyMeasureMenuRules()
{
    const bool windowOpen = m_ctx.windows.isBusy(WindowTable::IntervalWindow) ||
                            m_ctx.windows.isBusy(WindowTable::SingleWindow) ||
                            m_ctx.windows.isBusy(WindowTable::SweepWindow);
    const bool others = !windowOpen && !m_testRunning;
    m_testEntry->setEnabled(!windowOpen);
    for (QAction *scan : m_sweepEntries)
        scan->setEnabled(others);
    m_intervalEntry->setEnabled(others);
    m_singleEntry->setEnabled(others);
    if (!meterModel(m_ctx.modelIndex).hasCvMode)
        m_sweepEntries[2]->setEnabled(false); // no CV sweep on a model without the CV mode
}

void MainWindow::enableRuleEntries(const QList<QAction *> &entries)
{
    for (QAction *action : entries)
        action->setEnabled(true);
}

bool MainWindow::allowedNow(QAction *entry)
{
    if (entry == m_openSettingsEntry || entry == m_saveSettingsEntry)
        applyFileMenuRules();
    else
        applyMeasureMenuRules();
    const bool allowed = entry->isEnabled();
    if (m_fileMenu->isHidden())
        enableRuleEntries({m_openSettingsEntry, m_saveSettingsEntry});
    if (m_measureMenu->isHidden())
        enableRuleEntries({m_sweepEntries[0], m_sweepEntries[1], m_sweepEntries[2],
                           m_sweepEntries[3], m_intervalEntry, m_singleEntry, m_testEntry});
    return allowed;
}

// --- Menu entries ----------------------------------------------------------------------------

void MainWindow::openSettingsFile()
{
    if (!allowedNow(m_openSettingsEntry) || !m_sweepWindow)
        return;
    m_sweepWindow->readDataFromFile(QString()); // asks for the file
}

void MainWindow::saveSettingsFile()
{
    if (!allowedNow(m_saveSettingsEntry) || !m_sweepWindow)
        return;
    m_sweepWindow->writeDataToFile();
}

void MainWindow::exitProgram() { close(); }

void MainWindow::showSetValueWindow()
{
    if (!m_setValueWindow)
        m_setValueWindow = new SetValueWindow(m_ctx, this);
    m_setValueWindow->show();
    m_setValueWindow->raise();
    m_setValueWindow->activateWindow();
}

void MainWindow::showParamDialog()
{
    ParamDialog dialog(m_ctx, this);
    dialog.exec();
}

void MainWindow::showGraphDialog()
{
    GraphDialog dialog(m_ctx, this);
    dialog.exec();
}

void MainWindow::showSweepWindow(SweepMode mode, QAction *entry)
{
    if (!allowedNow(entry))
        return;
    auto *window = new SweepWindow(m_ctx);
    m_sweepWindow = window;
    m_tableWindows[WindowTable::SweepWindow] = window;
    embed(window);
    window->showForm(mode); // places and shows itself
}

void MainWindow::showIntervalWindow()
{
    if (!allowedNow(m_intervalEntry))
        return;
    auto *window = new IntervalWindow(m_ctx); // places itself when it loads
    m_tableWindows[WindowTable::IntervalWindow] = window;
    showMeasurementWindow(window);
}

void MainWindow::showSingleWindow()
{
    if (!allowedNow(m_singleEntry))
        return;
    auto *window = new SingleWindow(m_ctx); // places itself when it loads
    m_tableWindows[WindowTable::SingleWindow] = window;
    showMeasurementWindow(window);
}

void MainWindow::showMeasurementWindow(QWidget *window)
{
    QMdiSubWindow *sub = embed(window);
    window->show();
    sub->show();
    m_mdi->setActiveSubWindow(sub);
    window->setFocus();
}

void MainWindow::arrangeWindows()
{
    if (m_valueSub)
        m_valueSub->move(0, 0);
    const int first = m_ctx.windows.firstBusy();
    if (first >= 0 && m_tableWindows[size_t(first)])
        placeChildWindow(m_tableWindows[size_t(first)]);
    if (QMdiSubWindow *graph = m_graphWindow ? subWindowOf(m_graphWindow) : nullptr)
        placeGraph(graph);
}

void MainWindow::placeGraph(QMdiSubWindow *graph, bool mayGrow)
{
    if (mayGrow)
        m_resizedByOperator = false;
    int left = m_valueSub ? m_valueSub->geometry().right() + 1 : 0;
    if (QMdiSubWindow *measurement = measurementSub())
        left = std::max(left, measurement->geometry().right() + 1);
    // As wide as it is made for where the screen has the room, else the room there is.
    const QSize least = graph->minimumSizeHint();
    if (mayGrow)
        growToShow(QRect(left, 0, GraphWindow::PlacedWidth, least.height()));
    const QSize room = m_mdi->viewport()->size();
    graph->setGeometry(left, 0, std::max(room.width() - left, least.width()),
                       std::max(room.height(), least.height()));
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize &&
        (watched == m_mdi->viewport() || qobject_cast<QMdiSubWindow *>(watched)))
        m_keepInView.start();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::keepInView()
{
    // A size the operator gave the main window since the last placement is kept: the windows
    // move, it does not grow.
    const bool mayGrow = !m_resizedByOperator;
    const QRect view(QPoint(0, 0), m_mdi->viewport()->size());
    if (QMdiSubWindow *measurement = measurementSub()) {
        // Where it stands as placed, it goes back towards its place when the room grows
        // again; where the operator moved it, only a window out of view is moved.
        if (measurement == m_placedSub && measurement->y() == m_placedTop)
            fitInView(measurement, m_wantedTop, mayGrow);
        else if (!view.contains(measurement->geometry()))
            fitInView(measurement, measurement->y(), mayGrow);
    }
    if (QMdiSubWindow *graph = m_graphWindow ? subWindowOf(m_graphWindow) : nullptr;
        graph && graph->isVisible() && !view.contains(graph->geometry()))
        placeGraph(graph, mayGrow);
}

void MainWindow::fitInView(QMdiSubWindow *sub, int wantedTop, bool mayGrow)
{
    QRect wanted = sub->geometry();
    wanted.moveTop(std::max(wantedTop, 0));
    if (mayGrow)
        growToShow(wanted);
    // Where the screen stops the main window, the window moves up over the value window
    // (its title bar never above the workspace's top).
    const int room = m_mdi->viewport()->height();
    wanted.moveTop(std::max(0, std::min(wanted.top(), room - wanted.height())));
    sub->move(wanted.topLeft());
    m_placedSub = sub;
    m_wantedTop = wantedTop;
    m_placedTop = wanted.top();
}

GraphWindow *MainWindow::graphWindow() const { return m_graphWindow; }

void MainWindow::showGraphWindow()
{
    if (!m_graphWindow) {
        createGraphWindow();
        placeGraph(subWindowOf(m_graphWindow));
    }
    // Files opened before any run are drawn on the axes that Graph Settings choose now.
    m_graphWindow->setIdleSetup(livePlotSetup(m_ctx, PlotSetup::Kind::Sweep,
                                              valueCount(m_ctx.selection, m_ctx.modelIndex)));
    if (QMdiSubWindow *sub = subWindowOf(m_graphWindow)) {
        revealGraph(sub);
        sub->showNormal();
        m_mdi->setActiveSubWindow(sub);
    }
}

void MainWindow::revealGraph(QMdiSubWindow *sub)
{
    // The close box closed the graph inside its frame too: both come back, or the frame
    // would come back empty.
    m_graphWindow->show();
    sub->show();
}

void MainWindow::createGraphWindow()
{
    m_graphWindow = new GraphWindow;
    QMdiSubWindow *sub = m_mdi->addSubWindow(m_graphWindow);
    // Its close box hides it: the Window menu brings it back, with everything the run has
    // measured meanwhile, during the run and after it.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    m_graphWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    connect(m_graphWindow, &GraphWindow::fitCircuitRequested, this,
            [this](const QString &name) { openFitDialog(name); });
}

void MainWindow::followRunInGraph(RunReporter *reporter, const GraphRunInfo &info)
{
    if (m_sheetLost)
        m_sheetLost->setVisible(false); // a new run, a new sheet
    if (m_fitDialog)
        m_fitDialog->seriesReplaced(GraphWindow::RunName); // its rows are the last run's
    if (!m_graphWindow)
        createGraphWindow();
    // Each run shows it again, beside the windows it must not cover, without taking the focus
    // from the measurement window.
    if (QMdiSubWindow *sub = subWindowOf(m_graphWindow); sub && !m_graphWindow->isVisible()) {
        QWidget *active = m_mdi->activeSubWindow();
        placeGraph(sub);
        revealGraph(sub);
        if (auto *previous = qobject_cast<QMdiSubWindow *>(active))
            m_mdi->setActiveSubWindow(previous);
    }
    const PlotSetup setup =
        livePlotSetup(m_ctx, info.sweep ? PlotSetup::Kind::Sweep : PlotSetup::Kind::Interval,
                      info.valueCount, info.sweepMode, info.passes);
    m_graphWindow->startRun(setup);
    // A measurement window keeps its reporter from run to run: connect it once.
    connect(reporter, &RunReporter::rowsMeasured, m_graphWindow, &GraphWindow::addRows,
            Qt::UniqueConnection);
    connect(reporter, &RunReporter::finished, m_graphWindow, &GraphWindow::finishRun,
            Qt::UniqueConnection);
    connect(reporter, &RunReporter::recorded, m_graphWindow, &GraphWindow::setRunCatalogueId,
            Qt::UniqueConnection);
    connect(reporter, &RunReporter::finished, this, &MainWindow::refreshRuns, Qt::UniqueConnection);
    refreshRuns(); // the new run, "running"
}

RunsWindow *MainWindow::runsWindow() const { return m_runsWindow; }

// The Runs window, made hidden when a fit is kept or looked for before it was shown: it holds
// the window program's connection to the catalogue.
RunsWindow *MainWindow::catalogueWindow()
{
    if (!m_runsWindow) {
        m_runsWindow = new RunsWindow(m_ctx);
        QMdiSubWindow *sub = m_mdi->addSubWindow(m_runsWindow);
        // Its close box hides it, as the graph's does.
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        m_runsWindow->setAttribute(Qt::WA_DeleteOnClose, false);
        sub->hide();
        connect(m_runsWindow, &RunsWindow::showInGraphRequested, this,
                &MainWindow::showRecordedRuns);
    }
    return m_runsWindow;
}

void MainWindow::showRunsWindow()
{
    catalogueWindow();
    if (QMdiSubWindow *sub = subWindowOf(m_runsWindow)) {
        if (!m_runsPlaced) {
            m_runsPlaced = true;
            placeRunsWindow(sub);
        }
        m_runsWindow->show();
        sub->show();
        sub->showNormal();
        m_mdi->setActiveSubWindow(sub);
    }
}

// Below the value window, as large as its columns read whole: the main window grows where the
// screen has the room, else the list takes the room there is.
void MainWindow::placeRunsWindow(QMdiSubWindow *sub)
{
    const int top = m_valueSub ? m_valueSub->geometry().bottom() + 1 : 0;
    const QSize wanted = RunsWindow::PlacedSize;
    m_resizedByOperator = false;
    growToShow(QRect(QPoint(0, top), wanted));
    const QSize room = m_mdi->viewport()->size();
    const QSize size(std::min(wanted.width(), room.width()),
                     std::min(wanted.height(), room.height()));
    sub->setGeometry(0, std::clamp(room.height() - size.height(), 0, top), size.width(),
                     size.height());
}

void MainWindow::refreshRuns()
{
    if (m_runsWindow && m_runsWindow->isVisible())
        m_runsWindow->refresh();
}

void MainWindow::showRecordedRuns(const QVector<RecordedRun> &runs)
{
    showGraphWindow();
    QString last;
    for (const RecordedRun &run : runs)
        last =
            m_graphWindow->showRecordedRun(recordedRunSource(run.run, run.readings), run.lastFit);
    m_graphWindow->selectSeries(last);
}

void MainWindow::keepFitWithRun(const Circuit &circuit, FitWeight weight,
                                const SeriesFitOutcome &outcome)
{
    Q_UNUSED(weight);
    const qint64 runId = m_graphWindow ? m_graphWindow->seriesCatalogueRun(outcome.name) : 0;
    if (runId == 0 || !outcome.fitted())
        return;
    const KeptFit kept = keptFit(circuit, outcome);
    catalogueWindow()->storeFit(runId, kept.circuit, kept.values, kept.errors, kept.rmse,
                                kept.validity);
}

// The run's own series, never a file opened beside it: only a fit of the run's rows goes into
// the run's sheet.
void MainWindow::fitRunCircuit(std::shared_ptr<FitSheetTarget> sheet)
{
    FitCircuitDialog *dialog = shownFitDialog();
    const std::optional<ImpedanceSweep> sweep =
        m_graphWindow ? m_graphWindow->impedanceSweep(GraphWindow::RunName) : std::nullopt;
    if (sweep) {
        dialog->setSweep(GraphWindow::RunName, *sweep, QString(),
                         sheet ? m_ctx.sheetThread : nullptr, std::move(sheet));
        startFromKeptFit(GraphWindow::RunName);
    } else
        dialog->clearSweep(QStringLiteral(
            "The last sweep gives no impedance to fit: that needs Z with its phase (such as Z "
            "and deg, or Rs and X) measured over frequency."));
}

void MainWindow::openFitDialog(const QString &name)
{
    FitCircuitDialog *dialog = shownFitDialog();
    const std::optional<ImpedanceSweep> sweep =
        m_graphWindow && !name.isEmpty() ? m_graphWindow->impedanceSweep(name) : std::nullopt;
    if (sweep) {
        dialog->setSweep(name, *sweep, m_graphWindow->seriesFile(name));
        startFromKeptFit(name);
    } else
        dialog->clearSweep();
}

// The series of a catalogue run that has a fit kept: the dialog starts from the last one.
void MainWindow::startFromKeptFit(const QString &name)
{
    const qint64 runId = m_graphWindow ? m_graphWindow->seriesCatalogueRun(name) : 0;
    if (runId == 0)
        return;
    catalogueWindow()->findLastFit(runId, [dialog = QPointer<FitCircuitDialog>(m_fitDialog), name,
                                           runId](const std::optional<CatalogueFit> &fit) {
        if (!dialog || !fit)
            return;
        QString made = QStringLiteral("the fit kept with run %1").arg(runId);
        if (fit->made.isValid())
            made += fit->made.toString(QStringLiteral(" (yyyy-MM-dd hh:mm)"));
        dialog->startFromKeptFit(name, fit->circuit, fit->values, made);
    });
}

FitCircuitDialog *MainWindow::shownFitDialog()
{
    if (!m_fitDialog) {
        m_fitDialog = new FitCircuitDialog(this);
        m_fitDialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_fitDialog, &FitCircuitDialog::curveReady, this,
                [this](const QString &series, const QVector<double> &frequency,
                       const QVector<std::complex<double>> &z) {
                    if (m_graphWindow)
                        m_graphWindow->showCircuitCurve(series, frequency, z);
                });
        connect(m_fitDialog, &FitCircuitDialog::seriesFitted, this, &MainWindow::keepFitWithRun);
        // "Fit All Shown": the series the graph shows that give an impedance.
        m_fitDialog->setSeriesSource([this] {
            QVector<SeriesToFit> shown;
            if (!m_graphWindow)
                return shown;
            for (const QString &name : m_graphWindow->impedanceSeriesNames())
                if (m_graphWindow->isSeriesVisible(name))
                    shown.append({name, *m_graphWindow->impedanceSweep(name),
                                  m_graphWindow->seriesFile(name)});
            return shown;
        });
    }
    m_fitDialog->show();
    m_fitDialog->raise();
    m_fitDialog->activateWindow();
    return m_fitDialog;
}

FitCircuitDialog *MainWindow::fitDialog() const { return m_fitDialog; }

void MainWindow::showHelp() { HelpWindow::showHelp(this); }

void MainWindow::showVersionInfo()
{
    OpeningScreen info(m_ctx, this);
    info.showForm(true);
}

// --- Test measurement ------------------------------------------------------------------------

void MainWindow::toggleTestMeasurement()
{
    if (!allowedNow(m_testEntry))
        return;
    if (m_testRunning) {
        m_testStop->request(); // seen at the end of the cycle in progress
        return;
    }
    startTestMeasurement();
}

void MainWindow::startTestMeasurement()
{
    m_testEntry->setText(TestEndCaption);
    setConfigurationEnabled(false);
    const int count = valueCount(m_ctx.selection, m_ctx.modelIndex); // once for the whole run
    m_testRunning = true;
    showRunStatus(QStringLiteral("Test measurement running"));
    m_testStop = std::make_shared<StopToken>();
    m_testStop->setShortJobServer(m_ctx.instrument); // the setting values window may ask in between
    submitRun(*m_ctx.instrument, m_testReporter,
              [count, stop = m_testStop](LineChannel &channel, RunObserver &observer) {
                  return TestMeasurement::run(channel, count, observer, *stop);
              },
              {});
}

void MainWindow::testMeasurementEnded(const RunOutcome &outcome)
{
    m_testRunning = false;
    showRunStatus(QString());
    m_testEntry->setText(TestStartCaption);
    setConfigurationEnabled(true);
    if (outcome.end == RunEnd::LinkFailure)
        linkFailed(QString::fromLatin1(Msg::InputError));
}

void MainWindow::stopTestMeasurementForExit()
{
    if (!m_testRunning)
        return;
    m_testStop->request();
    m_ctx.instrument->abortRead(); // a reply still awaited is not waited for
}

// --- Child windows ---------------------------------------------------------------------------

QMdiSubWindow *MainWindow::subWindowOf(QWidget *window) const
{
    for (QWidget *w = window; w; w = w->parentWidget()) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w))
            return sub->mdiArea() == m_mdi ? sub : nullptr;
    }
    return nullptr;
}

QMdiSubWindow *MainWindow::embed(QWidget *window)
{
    if (QMdiSubWindow *sub = subWindowOf(window))
        return sub;
    QMdiSubWindow *sub = m_mdi->addSubWindow(window, ChildWindowFlags);
    sub->adjustSize();
    sub->installEventFilter(this); // it may grow with its lines: brought back into view then
    return sub;
}

void MainWindow::placeChildWindow(QWidget *window)
{
    if (!window)
        return;
    QMdiSubWindow *sub = embed(window);
    m_resizedByOperator = false; // a window placed anew may have the main window grow again
    // The main window first grows, where the screen has the room, to show the window below
    // the value window rather than over it.
    if (m_valueSub)
        growToShow(QRect(QPoint(0, m_valueSub->geometry().bottom() + 1), sub->size()));
    const QScreen *screen = Twips::screenOf(this);
    const float height = float(Twips::fromPixelsY(sub->height(), screen));
    const float mainHeight = float(Twips::fromPixelsY(frameGeometry().height(), screen));
    const float displayHeight =
        m_valueSub ? float(Twips::fromPixelsY(m_valueSub->height(), screen)) : 0.0f;
    const int top = placeChildTop(height, mainHeight, displayHeight);
    sub->move(0, Twips::toPixelsY(top, screen));
    fitInView(sub, sub->y(), true);
    // A graph left from an earlier run moves aside rather than cover the window's buttons.
    if (QMdiSubWindow *graph = m_graphWindow ? subWindowOf(m_graphWindow) : nullptr;
        graph && graph->isVisible() && graph->geometry().intersects(sub->geometry()))
        placeGraph(graph);
}

void MainWindow::growToShow(const QRect &wanted)
{
    // A window larger than the workspace would hide its buttons or its graph: the main window
    // grows, moving left or up where the screen's edge stops it, as far as the screen allows.
    const QSize room = m_mdi->viewport()->size();
    const int missingWidth = wanted.right() + 1 - room.width();
    const int missingHeight = wanted.bottom() + 1 - room.height();
    if ((missingWidth <= 0 && missingHeight <= 0) || isMaximized() || isFullScreen())
        return;
    QSize grown = size() + QSize(std::max(missingWidth, 0), std::max(missingHeight, 0));
    QPoint place = pos();
    if (const QScreen *screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        const QSize frame = frameGeometry().size() - size();
        grown = grown.boundedTo(available.size() - frame);
        place.setX(
            std::max(available.left(),
                     std::min(place.x(), available.right() + 1 - frame.width() - grown.width())));
        place.setY(std::max(available.top(),
                            std::min(place.y(),
                                     available.bottom() + 1 - frame.height() - grown.height())));
    }
    if (grown.width() > width() || grown.height() > height()) {
        // The size the operator gave the window is what the settings keep.
        if (!m_sizeBeforeGrowing.isValid())
            m_sizeBeforeGrowing = size();
        m_grownTo = grown.expandedTo(size());
        move(place);
        resize(m_grownTo);
    }
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    fitSheetLostLine();
    // A size the operator sets is the one to keep from now on.
    if (m_sizeBeforeGrowing.isValid() && event->size() != m_grownTo)
        m_sizeBeforeGrowing = QSize();
    if (event->size() != m_grownTo)
        m_resizedByOperator = true;
}

ConfigStore::Placement MainWindow::placementTwips() const
{
    const QScreen *screen = Twips::screenOf(this);
    ConfigStore::Placement placement;
    placement.top = Twips::fromPixelsY(y(), screen);
    placement.left = Twips::fromPixelsX(x(), screen);
    const QSize kept = m_sizeBeforeGrowing.isValid() ? m_sizeBeforeGrowing : size();
    placement.width = Twips::fromPixelsX(kept.width(), screen);
    placement.height = Twips::fromPixelsY(kept.height(), screen);
    return placement;
}

void MainWindow::applyPlacement(const ConfigStore::Placement &placement)
{
    const QScreen *screen = Twips::screenOf(this);
    move(Twips::toPixelsX(placement.left, screen), Twips::toPixelsY(placement.top, screen));
    resize(Twips::toPixelsX(placement.width, screen), Twips::toPixelsY(placement.height, screen));
    // A placement saved on a larger screen must not leave the window's lower part, and the
    // measurement windows' buttons with it, out of reach.
    keepOnScreen(*this);
}

// --- Close and end ---------------------------------------------------------------------------

bool MainWindow::closeChildWindows()
{
    // Measurement windows first: each saves its inputs and closes its result file, and may
    // refuse. The value window goes last.
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        if (sub != m_valueSub && !sub->close())
            return false;
    }
    if (m_valueWindow) {
        m_valueWindow->setClosable(true);
        m_valueSub->close();
    }
    return true;
}

// Shown, the window has its frame: the frame too must fit the screen.
void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        keepOnScreen(*this);
}

void MainWindow::showRunStatus(const QString &text)
{
    // A refusal stays readable for its time; the run's progress follows it then.
    m_runStatus = text;
    if (m_refusalShown.isActive())
        return;
    if (text.isEmpty())
        statusBar()->clearMessage();
    else
        statusBar()->showMessage(text);
}

void MainWindow::showSpreadsheetStarting(bool starting)
{
    if (!m_sheetStarting) {
        m_sheetStarting = new QLabel(SpreadsheetProgram::startingMessage(), this);
        m_sheetStarting->setObjectName(QStringLiteral("Lbl_SheetStarting"));
        statusBar()->addPermanentWidget(m_sheetStarting);
    }
    m_sheetStarting->setVisible(starting);
}

void MainWindow::showSheetLost(const QString &message)
{
    if (!m_sheetLost) {
        m_sheetLost = new QLabel(this);
        m_sheetLost->setObjectName(QStringLiteral("Lbl_SheetLost"));
        m_sheetLost->setWordWrap(true);
        m_sheetLost->setTextInteractionFlags(Qt::TextSelectableByMouse); // the file's path
        QPalette palette = m_sheetLost->palette();
        palette.setColor(QPalette::WindowText, Qt::red);
        m_sheetLost->setPalette(palette);
        statusBar()->addPermanentWidget(m_sheetLost, 1);
    }
    m_sheetLost->setText(message);
    m_sheetLost->setVisible(true);
    fitSheetLostLine();
}

void MainWindow::fitSheetLostLine()
{
    if (!m_sheetLost || m_sheetLost->isHidden())
        return;
    // A wrapped label asks the status bar for the height of its narrowest form, several lines
    // more than it shows: it gets the height its text takes at the width it has.
    constexpr int SizeGripRoom = 32;
    int width = statusBar()->width() - SizeGripRoom;
    if (m_sheetStarting && !m_sheetStarting->isHidden())
        width -= m_sheetStarting->sizeHint().width();
    m_sheetLost->setFixedHeight(m_sheetLost->heightForWidth(std::max(width, 200)));
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_ending) {
        event->accept();
        return;
    }
    // A sweep or interval run in progress refuses the close, without a message; the system
    // ending the session is not refused.
    if (m_ctx.windows.isMeasuring() && !m_sessionEnding) {
        statusBar()->showMessage(QStringLiteral("Stop the running measurement before closing."),
                                 RefusalMessageMs);
        m_refusalShown.start(RefusalMessageMs);
        event->ignore();
        return;
    }
    if (!closeChildWindows()) {
        event->ignore();
        return;
    }
    event->accept();
    shutDown();
}

void MainWindow::shutDown()
{
    m_ending = true;
    stopTestMeasurementForExit();
    m_ctx.instrument->submit([](InstrumentContext &c) { c.close(); });
    m_ctx.store->saveMainPlacement(placementTwips(), isMinimized());
    m_ctx.store->saveParamSelection(m_ctx.selection);
    m_ctx.store->sync();
    emit programEnded(Normal);
}

void MainWindow::linkFailed(const QString &message)
{
    if (m_ending)
        return;
    m_ending = true;
    Dialogs::message(this, QString::fromLatin1(Msg::CommProgramTitle), message,
                     Dialogs::Icon::Stop);
    // Every open window unloads: result files are flushed and closed before the end.
    stopTestMeasurementForExit();
    closeChildWindows();
    m_ctx.instrument->submit([](InstrumentContext &c) { c.close(); });
    hide();
    emit programEnded(LinkFailure);
}
