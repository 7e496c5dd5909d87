/*
 * Keeps a list of series, at most one live run and the opened files or catalogue runs, and draws
 * them in one of four views on a PlotCanvas with a checkable list beside it. A change goes into
 * m_sources first; rebuildView then clears the frame, draws the sources and circuit curves, and
 * records the plottables per source in m_plotted, whose indexes match m_sources until the list
 * changes again. Between rebuilds, new run rows take a shorter path: addRows stores them and asks
 * for a redraw, and redrawNow updates what is already plotted. The run has to be announced with
 * startRun before its rows count, and it then stays at index 0. Series are addressed by name, so
 * names are kept unique.
 */
#include "gui/graph/GraphWindow.h"

#include "analysis/KramersKronig.h"
#include "core/sweep/SweepModes.h"
#include "gui/app/Dialogs.h"
#include "gui/app/ValidityText.h"
#include "gui/graph/GraphViews.h"
#include "gui/graph/RecordedRunSource.h"
#include "plot/FitPicture.h"
#include "plot/PlotCanvas.h"

#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// The run's colour first, then one colour per opened file.
const QColor Palette[] = {QColor(0, 84, 166),   QColor(200, 40, 40), QColor(0, 140, 60),
                          QColor(150, 80, 170), QColor(230, 120, 0), QColor(0, 150, 160),
                          QColor(120, 80, 40),  QColor(200, 0, 130), QColor(90, 90, 90)};
// Nine entries: index 0 belongs to the run, which leaves indexes 1 to 8 for nextColour to hand
// out.
constexpr int PaletteSize = int(sizeof(Palette) / sizeof(Palette[0]));

QString title() { return QStringLiteral("Measurement Graph"); }

// A filled square of 12 by 12 pixels that ties a row of the series list to the colour of its plot.
QIcon colourIcon(const QColor &colour)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// Whatever is not a sweep is stored as an interval table, so a further setup kind would need its
// own case here.
ResultTable::Kind tableKind(PlotSetup::Kind kind)
{
    return kind == PlotSetup::Kind::Sweep ? ResultTable::Kind::Sweep : ResultTable::Kind::Interval;
}
} // namespace

// Closing the window deletes it (WA_DeleteOnClose), so an owner must not use a plain pointer to it
// afterwards. buildControls has to come before the connections and showStatus, since it creates
// the canvas and the status label they use.
GraphWindow::GraphWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Frm_MeasGraph"));
    setWindowTitle(title());
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    resize(760, 480);

    connect(m_canvas, &PlotCanvas::redrawn, this, &GraphWindow::showStatus);
    connect(m_canvas, &PlotCanvas::legendItemClicked, this, &GraphWindow::legendClicked);
    showStatus();
}

// The order of creation matters: the canvas comes first because buildMenuActions reads its legend
// state and connects to it, and refreshList comes last because it needs the list and the Remove
// and Clear All actions.
void GraphWindow::buildControls()
{
    m_canvas = new PlotCanvas(this);
    // The window's menu, on the plot area as beside it.
    m_canvas->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives a position relative to the canvas, while showMenu expects a screen position
    // as contextMenuEvent delivers it.
    connect(m_canvas, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { showMenu(m_canvas->mapToGlobal(pos)); });
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Lbl_GraphStatus"));
    m_status->setWordWrap(true);

    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("Tlb_Graph"));
    tools->setIconSize(QSize(16, 16));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Adds a toolbar button with a fixed object name; the generic slot parameter lets it take both
    // member functions and lambdas. The actions are kept in members because showMenu offers the
    // same ones.
    const auto action = [&](const QString &name, const QString &text, auto slot) {
        QAction *a = tools->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    m_openAction = action(QStringLiteral("Act_OpenResults"), QStringLiteral("Open Results..."),
                          &GraphWindow::openResultsAsked);
    m_removeAction = action(QStringLiteral("Act_RemoveSeries"), QStringLiteral("Remove"),
                            [this] { removeSeries(selectedName()); });
    m_clearAction = action(QStringLiteral("Act_ClearSeries"), QStringLiteral("Clear All"),
                           &GraphWindow::clearFiles);
    m_fitAction = action(QStringLiteral("Act_FitCircuit"), QStringLiteral("Fit Circuit..."),
                         &GraphWindow::fitCircuitAsked);
    // The view chooser heads the series list rather than end the tools: at 1024 pixels the
    // graph beside a measurement window has no room for both in one row.
    auto *viewLabel = new QLabel(QStringLiteral("View"), this);
    m_viewChoice = new QComboBox(this);
    m_viewChoice->setObjectName(QStringLiteral("Cbo_GraphView"));
    // The order of the entries must match the values of View, because the index is cast to a View
    // below and setView casts back.
    m_viewChoice->addItems({QStringLiteral("Graph Settings"), QStringLiteral("Complex Plane"),
                            QStringLiteral("Bode"), QStringLiteral("Residuals")});
    // Connected after the entries are added: filling an empty combo box already changes its index
    // from -1 to 0, and setView would then run before the list exists.
    connect(m_viewChoice, &QComboBox::currentIndexChanged, this,
            [this](int index) { setView(View(index)); });
    buildMenuActions();

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("Lst_GraphSeries"));
    m_list->setMaximumWidth(170);
    m_list->setToolTip(
        QStringLiteral("The series: the box shows or hides one; the selected one "
                       "is the one Remove, Residuals and Fit Circuit take."));
    // The row's text is the series name, which is how a tick finds its source. Code that changes
    // items itself blocks the list's signals, so this answers the user's ticks.
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        setSeriesVisible(item->text(), item->checkState() == Qt::Checked);
    });
    // The Residuals view draws a single series, the selected one, so a new selection means a new
    // drawing there; the other views don't depend on the selection. Rebuilding leaves the list
    // alone, so this cannot call itself.
    connect(m_list, &QListWidget::currentRowChanged, this, [this] {
        m_removeAction->setEnabled(!selectedName().isEmpty() && selectedName() != RunName);
        if (m_view == View::Residuals)
            rebuildView();
    });

    auto *viewRow = new QHBoxLayout;
    viewRow->addWidget(viewLabel);
    viewRow->addWidget(m_viewChoice, 1);
    auto *side = new QVBoxLayout;
    side->addLayout(viewRow);
    side->addWidget(m_list, 1);
    auto *body = new QHBoxLayout;
    body->addWidget(m_canvas, 1);
    body->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(tools);
    layout->addLayout(body, 1);
    layout->addWidget(m_status);
    // With no sources yet, this leaves the list empty and disables Remove and Clear All.
    refreshList();
}

// --- The run ------------------------------------------------------------------------------------

GraphSource *GraphWindow::run() { return m_runStarted ? &m_sources[0] : nullptr; }

// Begins a run or replaces the last one. The first run is put in front of the files already open,
// which shifts their indexes by one; m_plotted is out of step with m_sources from there until
// rebuildView at the end.
void GraphWindow::startRun(const PlotSetup &setup)
{
    // A redraw still waiting from the last run is not needed, since the whole view is rebuilt
    // below.
    m_redraw.cancel();
    if (!m_runStarted) {
        GraphSource source;
        source.name = RunName;
        source.isRun = true;
        source.colour = Palette[0];
        m_sources.prepend(source);
        m_runStarted = true;
    }
    m_runSetup = setup;
    GraphSource &source = m_sources[0];
    source.catalogueRun = 0; // told once the catalogue has begun the new run
    // A new table drops the rows of the last run. Name, colour and visibility stay with the entry,
    // so a run that the user has hidden starts hidden again.
    source.table = ResultTable{};
    source.table->kind = tableKind(setup.kind);
    source.table->sweepMode = setup.sweepMode;
    source.table->captions = setup.captions;
    source.table->passes = setup.passes;
    m_curves.remove(RunName); // a curve fitted to the last run
    refreshList();
    rebuildView();
}

void GraphWindow::addRow(const MeasuredReading &row) { addRows({row}); }

// Rows before the first startRun are dropped, as there is no table to hold them. In the Graph
// Settings view the canvas takes each row at once; the impedance views are computed from the
// stored rows at the next redraw, so the table must be filled whatever the view.
void GraphWindow::addRows(const QVector<MeasuredReading> &rows)
{
    if (!m_runStarted)
        return;
    m_sources[0].table->rows += rows;
    if (m_view == View::GraphSettings) {
        for (const MeasuredReading &row : rows)
            m_canvas->addRow(row);
    }
    // Tells redrawNow that there is more to do than refresh the canvas.
    m_runChanged = true;
    scheduleRedraw();
}

// Comes after startRun, which resets the number to 0, meaning not in the catalogue. Only the list
// is refreshed, because the number shows in the run's tool tip and not in the plot.
void GraphWindow::setRunCatalogueId(qint64 catalogueRun)
{
    if (!m_runStarted)
        return;
    m_sources[0].catalogueRun = catalogueRun;
    refreshList();
}

// Draws the last rows at once instead of waiting for the pending request. The Residuals view is
// not updated by redrawNow while rows arrive, so the finished run is checked here.
void GraphWindow::finishRun()
{
    m_redraw.cancel();
    if (m_view == View::Residuals)
        rebuildView(); // the check of the whole run
    else
        redrawNow();
    m_canvas->refresh(true);
}

// Rows that come within the interval after a redraw ride along with the next one.
void GraphWindow::scheduleRedraw() { m_redraw.request(); }

// Brings the run up to date in the current view, then refreshes the canvas. Without new rows only
// the refresh is done.
void GraphWindow::redrawNow()
{
    if (m_runChanged && m_runStarted) {
        // Cleared before the work, so rows added later set it again for the next redraw.
        m_runChanged = false;
        if (m_view == View::ComplexPlane || m_view == View::Bode)
            updateRunImpedance();
        else if (m_view == View::GraphSettings && !m_sources[0].visible) {
            // A pass seen for the first time brings new series: hidden like the others.
            for (int i = 0; i < m_canvas->model().series().size(); ++i)
                m_canvas->setPlottableVisible(m_canvas->runPlottable(i), false);
        }
    }
    m_canvas->refresh();
}

// The run's points in an impedance view, recomputed from its rows (a sweep has at most some
// thousand; the redraw rate bounds how often).
void GraphWindow::updateRunImpedance()
{
    // Without an impedance from the rows so far, the plot stays as it is.
    const std::optional<ImpedanceSweep> z = m_sources[0].impedance();
    if (!z)
        return;
    const QVector<PlotSeries> series =
        m_view == View::ComplexPlane
            ? GraphViews::complexPlaneSeries(RunName, Palette[0], z->frequency, z->z,
                                             GraphViews::Style::Points)
            : GraphViews::bodeSeries(RunName, Palette[0], z->frequency, z->z,
                                     GraphViews::Style::Points);
    // value(0) gives an empty list if nothing has been recorded, and the const reference keeps the
    // returned copy alive to the end of the function.
    const QVector<QCPAbstractPlottable *> &plotted = m_plotted.value(0);
    // Until the first impedance point the run has no plottables in this view. rebuildView adds one
    // for each series, after which the sizes agree and later points take the loop below.
    if (plotted.size() < series.size()) {
        rebuildView(); // its first impedance point
        return;
    }
    // Pairs plottables and series by position, which works because rebuildView drew them with the
    // same GraphViews function in the same order.
    for (int i = 0; i < series.size(); ++i)
        m_canvas->setSeriesData(plotted.at(i), series.at(i).x, series.at(i).y);
}

// The setup is always stored, but it shapes the plot only through viewSetup and only without a
// run, so the view is redrawn just when files are on show in the Graph Settings view.
void GraphWindow::setIdleSetup(const PlotSetup &setup)
{
    m_idleSetup = setup;
    if (!m_runStarted && m_view == View::GraphSettings && !m_sources.isEmpty())
        rebuildView();
}

// The Graph Settings view's axes: the run's; without a run those of Graph Settings for a run
// of the first file's kind (with the file's parameters when none are chosen).
PlotSetup GraphWindow::viewSetup() const
{
    // A run's own setup wins over the files, so files opened beside it are drawn on its axes.
    if (m_runStarted)
        return m_runSetup;
    PlotSetup setup = m_idleSetup;
    for (const GraphSource &source : m_sources) {
        // The first source with a table or a spectrum decides and ends the search; the sources
        // after it have no say in the axes.
        if (source.table) {
            setup.kind = source.table->kind == ResultTable::Kind::Sweep ? PlotSetup::Kind::Sweep
                                                                        : PlotSetup::Kind::Interval;
            setup.sweepMode = source.table->sweepMode;
            // Chosen parameters are kept; only an empty choice is filled from the file. Units are
            // rebuilt along with the captions because the two lists are read by position: a
            // caption Z at index 0 puts "ohm" at index 0 of the units.
            if (setup.captions.isEmpty()) {
                setup.captions = source.table->captions;
                setup.units.clear();
                for (const QString &caption : std::as_const(setup.captions))
                    setup.units << GraphViews::unitOf(caption);
            }
            return setup;
        }
        if (source.spectrum) {
            setup.kind = PlotSetup::Kind::Sweep;
            // A spectrum has no setup of its own, so it counts as a frequency sweep, with Z and
            // deg as the parameters when none are chosen.
            setup.sweepMode = SweepMode::Frequency;
            if (setup.captions.isEmpty()) {
                setup.captions = {QStringLiteral("Z"), QStringLiteral("deg")};
                setup.units = {GraphViews::unitOf(setup.captions[0]),
                               GraphViews::unitOf(setup.captions[1])};
            }
            return setup;
        }
    }
    return setup;
}

// --- Views --------------------------------------------------------------------------------------

void GraphWindow::setView(View view)
{
    // The combo box and m_view are kept equal by going through the box: changing its index emits
    // the signal that calls setView again, and that second call finds the index equal and does the
    // drawing. Setting m_view here already would make the second call return without a redraw.
    if (m_viewChoice->currentIndex() != int(view)) {
        m_viewChoice->setCurrentIndex(int(view)); // comes back here
        return;
    }
    if (view == m_view)
        return;
    m_view = view;
    rebuildView();
}

// Draws the current view from scratch; needed after each change to m_sources or m_curves that
// affects the plot. It also ends the time in which m_plotted and m_sources may disagree.
void GraphWindow::rebuildView()
{
    // One empty list per source, so a run with two files gives three. The old pointers are dropped
    // before the canvas starts a new frame, and addPlotted relies on the size set here.
    m_plotted = QVector<QVector<QCPAbstractPlottable *>>(m_sources.size());
    QStringList notes;
    m_viewInfo.clear();
    switch (m_view) {
        case View::GraphSettings:
            drawSettingsView(&notes);
            break;
        case View::ComplexPlane:
        case View::Bode:
            drawImpedanceView(&notes);
            break;
        case View::Residuals:
            drawResidualView(&notes);
            break;
    }
    // Circuit curves need the frame that the view function has just started, and must be added
    // before the loop below so that they are hidden together with their series. The residual plot
    // is in percent and has no place for them.
    if (m_view != View::Residuals)
        drawCircuitCurves();
    // The view functions draw hidden sources too; hiding them afterwards means that a tick in the
    // list can show them again without a rebuild.
    for (int i = 0; i < m_sources.size(); ++i)
        for (QCPAbstractPlottable *plottable : std::as_const(m_plotted[i]))
            m_canvas->setPlottableVisible(plottable, m_sources.at(i).visible);
    m_notes = notes;
    // All stored rows have just been drawn, so the next redraw need not repeat them.
    m_runChanged = false;
    m_canvas->refresh(true);
    showStatus();
}

// Draws the series and notes their plottables under the source's index, through which visibility
// and legend clicks find them. The index must be one of the current m_sources.
void GraphWindow::addPlotted(int source, const QVector<PlotSeries> &series)
{
    for (const PlotSeries &s : series)
        m_plotted[source] << m_canvas->addSeries(s);
}

void GraphWindow::drawSettingsView(QStringList *notes)
{
    const PlotSetup setup = viewSetup();
    // The canvas draws the run itself: it is started with the run's setup and given the stored
    // rows again. Its plottables are collected only after that, because rows of a new pass bring
    // new series.
    if (m_runStarted) {
        m_canvas->start(m_runSetup);
        for (const MeasuredReading &row : std::as_const(m_sources[0].table->rows))
            m_canvas->addRow(row);
        for (int i = 0; i < m_canvas->model().series().size(); ++i)
            m_plotted[0] << m_canvas->runPlottable(i);
    } else {
        m_canvas->startFrame(GraphViews::settingsFrame(setup));
    }
    // This must come before the series are made, since they divide their times by timeScale().
    // Each file's last row stands for its length: 7200000 ms is passed on as 7200 s.
    if (setup.kind == PlotSetup::Kind::Interval) {
        // The time axis in the unit that the longest series needs.
        for (const GraphSource &source : std::as_const(m_sources))
            if (!source.isRun && source.table && !source.table->rows.isEmpty())
                m_canvas->showTimeUpTo(double(source.table->rows.last().elapsedMs) / 1000.0);
    }
    for (int i = 0; i < m_sources.size(); ++i) {
        const GraphSource &source = m_sources.at(i);
        if (source.isRun)
            continue;
        // Filled when the file lacks some of the chosen parameters, and shown by showStatus after
        // "Not shown:".
        QString lacking;
        addPlotted(i, GraphViews::settingsSeries(source, setup, m_canvas->timeScale(), &lacking));
        if (!lacking.isEmpty())
            *notes << lacking;
    }
}

// Both impedance views differ only in their frame and series functions. A source without an
// impedance is skipped with its reason in the notes, while its empty place in m_plotted keeps the
// indexes aligned.
void GraphWindow::drawImpedanceView(QStringList *notes)
{
    const bool plane = m_view == View::ComplexPlane;
    m_canvas->startFrame(plane ? GraphViews::complexPlaneFrame() : GraphViews::bodeFrame());
    for (int i = 0; i < m_sources.size(); ++i) {
        const GraphSource &source = m_sources.at(i);
        const std::optional<ImpedanceSweep> z = source.impedance();
        if (!z) {
            // A run without rows yet is no fault of the run.
            if (!source.isRun || !source.table->rows.isEmpty())
                *notes << source.noImpedanceReason();
            continue;
        }
        addPlotted(i, plane
                          ? GraphViews::complexPlaneSeries(source.name, source.colour, z->frequency,
                                                           z->z, GraphViews::Style::Points)
                          : GraphViews::bodeSeries(source.name, source.colour, z->frequency, z->z,
                                                   GraphViews::Style::Points));
    }
}

// Shows the Kramers-Kronig check of one series: the selected one, or the first with an impedance
// if the selection has none. Each way out starts a frame first, so the axes are drawn even when
// there is nothing to plot.
void GraphWindow::drawResidualView(QStringList *notes)
{
    const QStringList names = impedanceSeriesNames();
    QString name = selectedName();
    if (!names.contains(name))
        name = names.value(0);
    ResidualCurves curves;
    curves.limitPercent = 0;
    const int index = indexOf(name);
    const std::optional<ImpedanceSweep> z =
        index >= 0 ? m_sources.at(index).impedance() : std::nullopt;
    if (!z) {
        m_canvas->startFrame(residualPlot(curves).frame);
        *notes << QStringLiteral("no series gives an impedance spectrum");
        return;
    }
    // Too few points is reported as information about the view and not as a note, so it doesn't
    // appear behind "Not shown:".
    if (z->size() < ValidityMinimumPoints) {
        m_canvas->startFrame(residualPlot(curves).frame);
        m_viewInfo = QStringLiteral("%1: %2 points; the Kramers-Kronig check needs at least %3")
                         .arg(name)
                         .arg(z->size())
                         .arg(ValidityMinimumPoints);
        return;
    }
    const ValidityCheck check = checkValidity(*z);
    curves.title = name;
    // The check works in fractions and the plot in percent, so a noise of 0.004 becomes a band of
    // 0.4 percent.
    curves.limitPercent = check.noise * 100;
    curves.bandName = QStringLiteral("noise");
    // The check holds one residual per frequency of the sweep, which is why one index serves all
    // three lists.
    for (std::size_t i = 0; i < z->size(); ++i) {
        curves.frequency << z->frequency[i];
        curves.realPercent << check.residualRe.at(i) * 100;
        curves.imagPercent << check.residualIm.at(i) * 100;
    }
    ResidualPlot plot = residualPlot(curves);
    // Puts the series name in front of the legend entries so that they tell whose residuals they
    // are; series without a legend entry keep their names.
    for (PlotSeries &series : plot.series)
        if (series.inLegend)
            series.name = name + QLatin1Char(' ') + series.name;
    m_canvas->startFrame(plot.frame);
    // Recorded under the checked series, so hiding that series in the list hides its residuals as
    // well.
    addPlotted(index, plot.series);
    m_viewInfo = name + QStringLiteral(": ") + validityText(check);
}

void GraphWindow::drawCircuitCurves()
{
    for (auto it = m_curves.cbegin(); it != m_curves.cend(); ++it) {
        // A curve simulated without a series of its own is drawn in the run's colour.
        const int index = indexOf(it.key());
        // darker(130) divides the brightness by 1.3, which sets a curve apart from its points: the
        // red of the first file goes from 200 to about 153.
        const QColor colour =
            index >= 0 ? m_sources.at(index).colour.darker(130) : Palette[0].darker(130);
        const CircuitCurve &curve = it.value();
        QVector<PlotSeries> series;
        if (m_view == View::ComplexPlane)
            series = GraphViews::complexPlaneSeries(it.key(), colour, curve.frequency, curve.z,
                                                    GraphViews::Style::Curve);
        else if (m_view == View::Bode)
            series = GraphViews::bodeSeries(it.key(), colour, curve.frequency, curve.z,
                                            GraphViews::Style::Curve);
        else
            series = GraphViews::settingsSeriesOfImpedance(it.key(), colour, curve.frequency,
                                                           curve.z, viewSetup(),
                                                           GraphViews::Style::Curve, nullptr);
        // A curve with a series of its own follows that series' visibility. One without is not
        // recorded in m_plotted, so it has no tick box and stays visible until it is cleared.
        if (index >= 0)
            addPlotted(index, series);
        else
            for (const PlotSeries &s : series)
                m_canvas->addSeries(s);
    }
}

// --- Files and series ---------------------------------------------------------------------------

void GraphWindow::openResultsAsked()
{
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Open Results");
    request.filter = QStringLiteral("Result Files (*.csv *.txt)|*.csv;*.txt|All files (*)|*|");
    const QStringList paths = Dialogs::askFileNames(this, request);
    if (!paths.isEmpty())
        openFiles(paths);
}

// Reads the files one by one, and a refused file doesn't stop the others. The result is true only
// if all could be read; the reasons are gathered into one message after the graph has been
// redrawn.
bool GraphWindow::openFiles(const QStringList &paths)
{
    QStringList refused;
    for (const QString &path : paths) {
        QString error;
        std::optional<GraphSource> source = readGraphSource(path, &error);
        if (!source) {
            refused << error;
            continue;
        }
        // The same file again is read again in its place, with its colour and name.
        int existing = -1;
        // QFileInfo compares the files meant and not the text, so a relative and an absolute path
        // to one file match.
        for (int i = 0; i < m_sources.size(); ++i)
            if (!m_sources.at(i).isRun && QFileInfo(m_sources.at(i).path) == QFileInfo(path))
                existing = i;
        if (existing >= 0) {
            source->name = m_sources.at(existing).name;
            source->colour = m_sources.at(existing).colour;
            source->visible = m_sources.at(existing).visible;
            m_sources[existing] = *source;
        } else {
            // Appended at the end, which leaves the run at index 0 and the indexes of the others
            // unchanged.
            source->name = uniqueName(source->name);
            source->colour = nextColour();
            m_sources << *source;
        }
    }
    refreshList();
    rebuildView();
    if (!refused.isEmpty())
        Dialogs::message(this, title(),
                         (refused.size() == 1
                              ? QStringLiteral("This file could not be opened:")
                              : QStringLiteral("These files could not be opened:")) +
                             QStringLiteral("\n") + refused.join(QStringLiteral("\n")),
                         Dialogs::Icon::Exclamation);
    return refused.isEmpty();
}

// Adds a catalogue run, or replaces it in place if it is already listed, and optionally draws its
// stored fit. The caller should go on with the returned name, because it may differ from the one
// in the source.
QString GraphWindow::showRecordedRun(const GraphSource &source,
                                     const std::optional<CatalogueFit> &fit)
{
    GraphSource shown = source;
    int existing = -1;
    // Matched by catalogue number, where 0 means none and never matches. The live run is left out,
    // so its recorded copy gets an entry of its own even under the same number.
    for (int i = 0; i < m_sources.size(); ++i)
        if (!m_sources.at(i).isRun && m_sources.at(i).catalogueRun != 0 &&
            m_sources.at(i).catalogueRun == source.catalogueRun)
            existing = i;
    if (existing >= 0) {
        shown.name = m_sources.at(existing).name;
        shown.colour = m_sources.at(existing).colour;
        shown.visible = m_sources.at(existing).visible;
        m_sources[existing] = shown;
    } else {
        shown.name = uniqueName(shown.name);
        shown.colour = nextColour();
        m_sources << shown;
    }
    // A curve from an earlier showing goes first; it comes back only if a fit is given and yields
    // a curve.
    m_curves.remove(shown.name);
    const std::optional<ImpedanceSweep> z = shown.impedance();
    // Asked for by name, it is seen: a sweep that the Graph Settings axes cannot show beside
    // the live run (an interval run, a sweep of another setting) is shown in the Bode view.
    if (z && m_view == View::GraphSettings && !fitsSettingsAxes(shown))
        setView(View::Bode);
    if (fit && z)
        if (const std::optional<StoredFitCurve> curve = storedFitCurve(*fit, *z)) {
            // showCircuitCurve rebuilds the view itself, so only the list is left to refresh.
            // Without a curve the code goes on to the plain rebuild below.
            showCircuitCurve(shown.name, curve->frequency, curve->z);
            refreshList();
            return shown.name;
        }
    refreshList();
    rebuildView();
    return shown.name;
}

// Tells whether a table can share the axes of the Graph Settings view: sweep with sweep, interval
// with interval. A source without a table is accepted.
bool GraphWindow::fitsSettingsAxes(const GraphSource &source) const
{
    if (!source.table)
        return true;
    const PlotSetup setup = viewSetup();
    const bool sweep = source.table->kind == ResultTable::Kind::Sweep;
    if (sweep != (setup.kind == PlotSetup::Kind::Sweep))
        return false;
    // Compares axis titles and not modes, so two sweep modes with the same axis count as fitting.
    return !sweep || sweepAxisTitle(source.table->sweepMode) == sweepAxisTitle(setup.sweepMode);
}

// Gives 0 both for an unknown name and for a series that is not in the catalogue.
qint64 GraphWindow::seriesCatalogueRun(const QString &name) const
{
    const int index = indexOf(name);
    return index >= 0 ? m_sources.at(index).catalogueRun : 0;
}

// Tries numbers from 2 upwards: with "a.csv" and "a.csv (2)" listed, a third becomes "a.csv (3)".
// The run's name is refused even before a run exists, because startRun later adds it without a
// check.
QString GraphWindow::uniqueName(const QString &name) const
{
    QString unique = name;
    for (int n = 2; indexOf(unique) >= 0 || unique == RunName; ++n)
        unique = QStringLiteral("%1 (%2)").arg(name).arg(n);
    return unique;
}

// Gives the first file colour not in use, so the colour of a removed file is free again. Index 0
// is left out because it is the run's.
QColor GraphWindow::nextColour() const
{
    for (int k = 1; k < PaletteSize; ++k) {
        bool used = false;
        for (const GraphSource &source : m_sources)
            used = used || source.colour == Palette[k];
        if (!used)
            return Palette[k];
    }
    // With all eight in use, colours repeat by the number of sources: a run and eight files make
    // 9, and 1 + 9 % 8 gives index 2.
    return Palette[1 + m_sources.size() % (PaletteSize - 1)];
}

// Gives -1 for an unknown name; callers must test for it before they index m_sources or m_plotted.
int GraphWindow::indexOf(const QString &name) const
{
    for (int i = 0; i < m_sources.size(); ++i)
        if (m_sources.at(i).name == name)
            return i;
    return -1;
}

QStringList GraphWindow::seriesNames() const
{
    QStringList names;
    for (const GraphSource &source : m_sources)
        names << source.name;
    return names;
}

QString GraphWindow::selectedName() const
{
    const QListWidgetItem *item = m_list->currentItem();
    return item ? item->text() : QString();
}

// An unknown name leaves the selection as it is. Unless the list's signals are blocked, a changed
// selection redraws the Residuals view.
void GraphWindow::selectSeries(const QString &name)
{
    const QList<QListWidgetItem *> items = m_list->findItems(name, Qt::MatchExactly);
    if (!items.isEmpty())
        m_list->setCurrentItem(items.first());
}

void GraphWindow::removeSeries(const QString &name)
{
    const int index = indexOf(name);
    if (index < 0)
        return;
    if (m_sources.at(index).isRun) {
        setSeriesVisible(name, false); // the run stays until the next one
        return;
    }
    // Between here and rebuildView the indexes of m_plotted are stale. The list is refreshed first
    // because the Residuals view takes its series from the list's selection.
    m_sources.removeAt(index);
    m_curves.remove(name);
    refreshList();
    rebuildView();
}

void GraphWindow::clearFiles()
{
    // Goes backwards so that removing an entry doesn't shift the ones still to be visited. The run
    // and its curve stay, as do curves without a series of their own.
    for (int i = int(m_sources.size()) - 1; i >= 0; --i) {
        if (m_sources.at(i).isRun)
            continue;
        m_curves.remove(m_sources.at(i).name);
        m_sources.removeAt(i);
    }
    refreshList();
    rebuildView();
}

bool GraphWindow::isSeriesVisible(const QString &name) const
{
    const int index = indexOf(name);
    return index >= 0 && m_sources.at(index).visible;
}

// The one place where visibility changes between rebuilds; it keeps the source, its plottables and
// its tick box in agreement. Calls that change nothing return early.
void GraphWindow::setSeriesVisible(const QString &name, bool visible)
{
    const int index = indexOf(name);
    if (index < 0 || m_sources.at(index).visible == visible)
        return;
    m_sources[index].visible = visible;
    for (QCPAbstractPlottable *plottable : std::as_const(m_plotted[index]))
        m_canvas->setPlottableVisible(plottable, visible);
    // During a run, rows of a new pass bring plottables that m_plotted has not recorded since the
    // last rebuild, so the canvas is asked for all of the run's.
    if (m_sources.at(index).isRun && m_view == View::GraphSettings)
        for (int i = 0; i < m_canvas->model().series().size(); ++i)
            m_canvas->setPlottableVisible(m_canvas->runPlottable(i), visible);
    const QList<QListWidgetItem *> items = m_list->findItems(name, Qt::MatchExactly);
    if (!items.isEmpty()) {
        // Without the blocker, setting the tick would send itemChanged and call this function
        // again.
        const QSignalBlocker quiet(m_list);
        items.first()->setCheckState(visible ? Qt::Checked : Qt::Unchecked);
    }
    m_canvas->refresh(true);
}

// A click on a legend entry toggles the whole series it belongs to, so in the Bode view magnitude
// and phase go together. A plottable that belongs to no source, such as a curve simulated on its
// own, is ignored.
void GraphWindow::legendClicked(QCPAbstractPlottable *plottable)
{
    for (int i = 0; i < m_plotted.size() && i < m_sources.size(); ++i) {
        bool found = m_plotted.at(i).contains(plottable);
        // As in setSeriesVisible, the run's plottables may have grown since m_plotted was filled.
        if (m_sources.at(i).isRun && m_view == View::GraphSettings)
            for (int k = 0; k < m_canvas->model().series().size(); ++k)
                found = found || m_canvas->runPlottable(k) == plottable;
        if (found) {
            setSeriesVisible(m_sources.at(i).name, !m_sources.at(i).visible);
            return;
        }
    }
}

// Fills the list anew from m_sources and restores the selection by name; if that series is gone,
// it is not selected again. The plot is not touched, so callers rebuild the view themselves where
// needed.
void GraphWindow::refreshList()
{
    const QString selected = selectedName();
    {
        // Clearing and filling would otherwise send selection and item changes, and rebuild the
        // Residuals view while m_plotted may not match m_sources yet.
        const QSignalBlocker quiet(m_list);
        m_list->clear();
        for (const GraphSource &source : std::as_const(m_sources)) {
            auto *item = new QListWidgetItem(colourIcon(source.colour), source.name, m_list);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(source.visible ? Qt::Checked : Qt::Unchecked);
            const QString catalogued =
                QStringLiteral("Run %1 of the catalogue").arg(source.catalogueRun);
            // The run comes first, with its number once it is known; then a catalogue run, such as
            // "Run 12 of the catalogue"; then a source without a path; and last a file with its
            // path.
            item->setToolTip(source.isRun               ? (source.catalogueRun != 0
                                                               ? QStringLiteral("The run: ") + catalogued
                                                               : QStringLiteral("The run"))
                             : source.catalogueRun != 0 ? catalogued
                             : source.path.isEmpty()    ? QStringLiteral("The run")
                                                        : source.path);
        }
        selectSeries(selected);
    }
    // The handler that normally does this was silenced by the blocker, so it is repeated here.
    m_removeAction->setEnabled(!selectedName().isEmpty() && selectedName() != RunName);
    bool anyFile = false;
    // Catalogue runs count as well, since Clear All removes everything but the live run.
    for (const GraphSource &source : std::as_const(m_sources))
        anyFile = anyFile || !source.isRun;
    m_clearAction->setEnabled(anyFile);
}

// --- Impedance series and circuit curves -------------------------------------------------------

QStringList GraphWindow::impedanceSeriesNames() const
{
    QStringList names;
    for (const GraphSource &source : m_sources)
        if (source.impedance())
            names << source.name;
    return names;
}

std::optional<ImpedanceSweep> GraphWindow::impedanceSweep(const QString &name) const
{
    const int index = indexOf(name);
    return index >= 0 ? m_sources.at(index).impedance() : std::nullopt;
}

// Empty for an unknown name as well as for a series that has no file.
QString GraphWindow::seriesFile(const QString &name) const
{
    const int index = indexOf(name);
    return index >= 0 ? m_sources.at(index).path : QString();
}

// Keeps one curve per name, so a new one replaces the last. The name need not belong to a series;
// drawCircuitCurves then uses the run's colour.
void GraphWindow::showCircuitCurve(const QString &name, const QVector<double> &frequency,
                                   const QVector<std::complex<double>> &z)
{
    CircuitCurve curve;
    curve.frequency.assign(frequency.begin(), frequency.end());
    curve.z.assign(z.begin(), z.end());
    // Cuts both lists to the shorter one, so each frequency has its value: 50 frequencies with 48
    // impedances leave 48 pairs.
    curve.z.resize(std::min(curve.z.size(), curve.frequency.size()));
    curve.frequency.resize(curve.z.size());
    m_curves.insert(name, curve);
    rebuildView();
}

void GraphWindow::clearCircuitCurves()
{
    if (m_curves.isEmpty())
        return;
    m_curves.clear();
    rebuildView();
}

// Settles which series is meant and emits its name; the fitting is left to the receiver. The
// selected series wins if it has an impedance, then the only one that has; with several and no
// usable selection the user is asked to choose.
void GraphWindow::fitCircuitAsked()
{
    const QStringList names = impedanceSeriesNames();
    const QString selected = selectedName();
    if (names.contains(selected)) {
        emit fitCircuitRequested(selected);
    } else if (names.size() == 1) {
        emit fitCircuitRequested(names.first());
    } else if (names.isEmpty()) {
        emit fitCircuitRequested(QString()); // nothing to fit: a circuit simulated over a band
    } else {
        Dialogs::message(this, title(),
                         QStringLiteral("Select the series to fit in the list beside the graph."),
                         Dialogs::Icon::Exclamation);
    }
}

// --- Status, menu, picture ----------------------------------------------------------------------

QString GraphWindow::statusText() const { return m_status->text(); }

// The run's rows and left-out points, what the view says about its series, and the series it
// cannot show.
void GraphWindow::showStatus()
{
    QStringList parts;
    // The canvas speaks for the run, or for an empty graph, in the view it draws itself. In the
    // other views a run is summed up by its row count.
    if (m_view == View::GraphSettings && (m_runStarted || m_sources.isEmpty()))
        parts << m_canvas->model().statusText();
    else if (m_runStarted)
        parts << (m_sources[0].table->rows.size() == 1
                      ? QStringLiteral("1 row")
                      : QStringLiteral("%1 rows").arg(m_sources[0].table->rows.size()));
    if (!m_viewInfo.isEmpty())
        parts << m_viewInfo;
    qsizetype recorded = 0;
    for (const GraphSource &source : std::as_const(m_sources))
        recorded += !source.isRun && source.catalogueRun != 0 ? 1 : 0;
    // What remains after the live run and the catalogue runs are files: three sources without a
    // run, one of them from the catalogue, give "2 files; 1 catalogue run". Both counts are left
    // out once a run has started.
    const qsizetype files = m_sources.size() - (m_runStarted ? 1 : 0) - recorded;
    if (!m_runStarted && files > 0)
        parts << (files == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(files));
    if (!m_runStarted && recorded > 0)
        parts << (recorded == 1 ? QStringLiteral("1 catalogue run")
                                : QStringLiteral("%1 catalogue runs").arg(recorded));
    if (!m_notes.isEmpty())
        parts << QStringLiteral("Not shown: ") + m_notes.join(QStringLiteral("; "));
    m_status->setText(parts.join(QStringLiteral("; ")));
}

// The actions that only the menu offers: the picture and the view of the plot.
void GraphWindow::buildMenuActions()
{
    // These actions sit in no toolbar; the window is their parent and deletes them with itself.
    const auto action = [this](const QString &name, const QString &text) {
        auto *a = new QAction(text, this);
        a->setObjectName(name);
        return a;
    };
    m_savePictureAction =
        action(QStringLiteral("Act_SavePicture"), QStringLiteral("Save Picture..."));
    connect(m_savePictureAction, &QAction::triggered, this, &GraphWindow::savePicture);
    m_copyPictureAction = action(QStringLiteral("Act_CopyPicture"), QStringLiteral("Copy Picture"));
    connect(m_copyPictureAction, &QAction::triggered, this, &GraphWindow::copyPicture);
    m_resetZoomAction = action(QStringLiteral("Act_ResetZoom"), QStringLiteral("Reset Zoom"));
    connect(m_resetZoomAction, &QAction::triggered, m_canvas, &PlotCanvas::resetZoom);
    m_legendAction = action(QStringLiteral("Act_ShowLegend"), QStringLiteral("Show Legend"));
    m_legendAction->setCheckable(true);
    // Set before the connection below, so taking over the canvas's state doesn't send it back to
    // the canvas.
    m_legendAction->setChecked(m_canvas->legendShown());
    connect(m_legendAction, &QAction::toggled, m_canvas, &PlotCanvas::setLegendShown);
}

void GraphWindow::contextMenuEvent(QContextMenuEvent *event) { showMenu(event->globalPos()); }

void GraphWindow::showMenu(const QPoint &globalPos)
{
    // The menu lives only for this call, while its actions belong to the window and the toolbar.
    // They therefore show the same enabled state here as there.
    QMenu menu(this);
    menu.addAction(m_openAction);
    menu.addAction(m_removeAction);
    menu.addAction(m_clearAction);
    menu.addSeparator();
    menu.addAction(m_fitAction);
    menu.addSeparator();
    menu.addAction(m_resetZoomAction);
    menu.addAction(m_legendAction);
    menu.addSeparator();
    menu.addAction(m_copyPictureAction);
    menu.addAction(m_savePictureAction);
    menu.exec(globalPos);
}

void GraphWindow::copyPicture() { QGuiApplication::clipboard()->setPixmap(m_canvas->toPixmap()); }

void GraphWindow::savePicture()
{
    Dialogs::FileRequest request;
    request.save = true;
    request.title = QStringLiteral("Save Picture");
    request.filter = QStringLiteral("PNG Picture (*.png)|*.png|SVG Picture (*.svg)|*.svg|");
    QString path = Dialogs::askFileName(this, request);
    if (path.isEmpty())
        return;
    // A name without a picture suffix is saved as PNG.
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The suffix is what follows the last dot: "graph.v2" becomes "graph.v2.png", while
    // "graph.SVG" is kept because the comparison is in lower case.
    if (suffix != QLatin1String("png") && suffix != QLatin1String("svg"))
        path += QStringLiteral(".png");
    QString error;
    if (!m_canvas->savePicture(path, 0, 0, &error))
        Dialogs::message(this, title(), error, Dialogs::Icon::Exclamation);
}
