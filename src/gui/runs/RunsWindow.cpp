/*
 * Shows the catalogue's runs in a filtered, sorted table and acts on the selected ones. Catalogue
 * work goes through ask, which queues a job on the worker thread and posts the answer back to the
 * application's thread, where widgets and member state are touched. A refresh reads the list, puts
 * it into the model, restores the selection and rewrites the details, which may ask again for the
 * fits of a single selected run. Rows of the table belong to the proxy, so they are mapped to the
 * model before a run is looked up. While a visible list holds a running run, a timer repeats the
 * refresh.
 */
#include "gui/runs/RunsWindow.h"

#include "core/catalogue/CatalogueUrl.h"
#include "core/catalogue/RunCatalogue.h"
#include "core/jobs/JobThread.h"
#include "gui/app/AppContext.h"
#include "gui/app/Dialogs.h"
#include "gui/app/NamedWidget.h"
#include "gui/runs/RunsTableModel.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace {
const QString Title = QStringLiteral("Runs");

// One line of text for a fit, with the rmse to three significant digits: 0.012345 reads 0.0123.
// The validity and the time are added only where the fit has them.
QString fitLine(const CatalogueFit &fit)
{
    QString text = QStringLiteral("%1, rmse %2").arg(fit.circuit).arg(fit.rmse, 0, 'g', 3);
    if (!fit.validity.isEmpty())
        text += QStringLiteral(", ") + fit.validity;
    if (fit.made.isValid())
        text += QStringLiteral(" (%1)").arg(fit.made.toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    return text;
}

QString outputLine(const CatalogueOutput &output)
{
    // An output without a sheet is a plain file. One with a sheet names the file that holds it, or
    // the workbook's own name while there is no path.
    if (output.sheet.isEmpty())
        return QStringLiteral("%1: %2").arg(output.kind, output.path);
    return QStringLiteral("%1: sheet \"%2\" of %3")
        .arg(output.kind, output.sheet, output.path.isEmpty() ? output.workbook : output.path);
}

// A file a run wrote is a result file or a workbook, never a program: one that may be run is
// not handed to the desktop.
bool openable(const QFileInfo &file) { return file.isFile() && !file.isExecutable(); }
} // namespace

// The catalogue's connection, made, used and closed on the catalogue's thread.
struct RunsWindow::Session {
    // Null before the first opening and after a failed one, so a non-null pointer has been opened
    // at `location`.
    std::unique_ptr<RunCatalogue> catalogue;
    QString location;
    QString problem; // why the last opening failed

    // Open at the place chosen; null with `problem` set when it cannot be.
    RunCatalogue *open(const CatalogueChoice &choice)
    {
        // The setting itself gave no usable place. A connection opened earlier is left as it is,
        // but this job does not get it.
        if (!choice.problem.isEmpty()) {
            problem =
                QStringLiteral("The catalogue of runs cannot be opened: %1").arg(choice.problem);
            return nullptr;
        }
        // Jobs that follow each other at the same place share one connection; a changed location
        // or a closed catalogue leads to a new one.
        if (catalogue && catalogue->isOpen() && location == choice.location)
            return catalogue.get();
        // The assignment destroys the previous catalogue before the new one is opened.
        catalogue = std::make_unique<RunCatalogue>();
        location = choice.location;
        if (catalogue->open(choice.location, choice.password)) {
            problem.clear();
            return catalogue.get();
        }
        // The error text is taken before the reset below destroys the object that holds it. With
        // the pointer null, the next job tries to open again.
        problem = QStringLiteral("The catalogue of runs cannot be opened: %1")
                      .arg(catalogue->errorString());
        catalogue.reset();
        return nullptr;
    }
};

// The closing function holds the session by shared pointer, as each job does, so the session lasts
// until the last of them is done with it. Nothing is read from the catalogue here: the first
// refresh comes with showEvent.
RunsWindow::RunsWindow(AppContext &ctx, QWidget *parent)
    : QWidget(parent),
      m_ctx(ctx),
      m_session(std::make_shared<Session>()),
      m_worker(std::make_unique<JobThread>(QStringLiteral("runs catalogue"),
                                           [session = m_session] { session->catalogue.reset(); }))
{
    setObjectName(QStringLiteral("Frm_Runs"));
    setWindowTitle(Title);
    buildControls();
    updateButtons();
    // Only the interval is set; showRuns decides when the timer runs.
    m_runningRefresh.setInterval(RunningRefreshMs);
    connect(&m_runningRefresh, &QTimer::timeout, this, &RunsWindow::refresh);
}

// The jobs queued still run (their answers are dropped); the connection closes on its thread.
RunsWindow::~RunsWindow() { m_worker.reset(); }

template <typename Result>
void RunsWindow::ask(std::function<Result(RunCatalogue &)> work,
                     std::function<void(const Result &)> apply)
{
    // Raised here and lowered in the posted answer, both on the window's side, so the count needs
    // no lock. It covers the time a job waits, runs and has its answer in the event queue.
    ++m_awaiting;
    // The job carries this guarded pointer but does not look at the window through it; only the
    // posted answer tests it, on the thread where the window is destroyed.
    QPointer<RunsWindow> self(this);
    std::shared_ptr<Session> session = m_session;
    // The "Catalogue" setting as it stands now; a password in it only from a private file.
    const CatalogueChoice choice =
        catalogueFromSetting(m_ctx.store->getCatalogue(), m_ctx.store->fileName());
    m_worker->submit([self, session, choice, work, apply] {
        RunCatalogue *catalogue = session->open(choice);
        // Copied on the worker's thread, because the session may already serve the next job when
        // the answer is shown. The text is used only when there is no result.
        const QString problem = session->problem;
        // Empty means the catalogue could not be opened. A job whose own Result is an optional
        // holding nothing, as in findLastFit, still fills this outer one and counts as answered.
        std::optional<Result> result;
        if (catalogue)
            result = work(*catalogue);
        // Posted to the application object, which does not depend on the window still being there.
        // Queued, so the worker does not wait for the answer to be shown.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, problem, result, apply] {
                if (!self)
                    return;
                // Lowered before `apply`, which may itself ask again and raise the count for the
                // new job.
                --self->m_awaiting;
                self->m_catalogueOpen = result.has_value();
                if (!result) {
                    self->showProblem(problem);
                    // On this path `apply` is not called, so the flag that refresh set has to be
                    // cleared here; left set, it would make later refreshes return at once.
                    self->m_refreshing = false; // the next refresh tries again
                } else
                    apply(*result);
                // Comes after `apply`, so the buttons follow both the new selection and whether
                // the catalogue could be opened.
                self->updateButtons();
            },
            Qt::QueuedConnection);
    });
}

void RunsWindow::waitForCatalogue()
{
    // One round may not be enough: the answer to a refresh can ask for the selected run's fits,
    // which raises the count again. The count falls only when a posted answer runs, hence
    // processEvents after the wait for the worker.
    while (m_awaiting > 0) {
        m_worker->waitIdle();
        QCoreApplication::processEvents();
    }
}

void RunsWindow::buildControls()
{
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("runsFilter"));
    m_filter->setPlaceholderText(QStringLiteral("id, kind, status, note, destination..."));
    m_filter->setClearButtonEnabled(true);
    m_refreshButton =
        namedWidget<QPushButton>(QStringLiteral("runsRefresh"), QStringLiteral("Refresh"), this);

    m_model = new RunsTableModel(this);
    m_shown = new QSortFilterProxyModel(this);
    m_shown->setSourceModel(m_model);
    m_shown->setSortRole(Qt::UserRole);
    // The filter role is left at its default, the display text, so a start time is matched as it
    // reads in the table and not as the value used for sorting.
    m_shown->setFilterKeyColumn(-1); // a run whose any text holds the filter
    m_shown->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("runsTable"));
    m_table->setModel(m_shown);
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(RunsTableModel::Start, Qt::DescendingOrder); // newest first
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Sets the mode of all sections, so the exception for Note has to come after it. Both need the
    // model set above, which gives the header its sections.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(RunsTableModel::Note, QHeaderView::Stretch);

    m_details = namedLabel(QStringLiteral("runsDetails"), QString(), this);
    m_details->setWordWrap(true);
    m_details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long path never widens the window: it is cut at the window's edge.
    m_details->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_problem = namedLabel(QStringLiteral("runsProblem"), QString(), this);
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: darkred"));
    m_problem->hide();

    m_openButton = namedWidget<QPushButton>(QStringLiteral("runsOpenFiles"),
                                            QStringLiteral("Open Files"), this);
    m_graphButton = namedWidget<QPushButton>(QStringLiteral("runsShowInGraph"),
                                             QStringLiteral("Show in Graph"), this);
    m_deleteButton =
        namedWidget<QPushButton>(QStringLiteral("runsDelete"), QStringLiteral("Delete..."), this);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Filter"), this));
    top->addWidget(m_filter, 1);
    top->addWidget(m_refreshButton);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_openButton);
    buttons->addWidget(m_graphButton);
    buttons->addStretch(1);
    buttons->addWidget(m_deleteButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_details);
    layout->addWidget(m_problem);
    layout->addLayout(buttons);
    resize(720, 360);

    // The text is taken literally, not as a pattern. The details are rewritten here as well,
    // because going from some rows to none changes their message even when no selection changes.
    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_shown->setFilterFixedString(text);
        showDetails();
    });
    connect(m_refreshButton, &QPushButton::clicked, this, &RunsWindow::refresh);
    connect(m_openButton, &QPushButton::clicked, this, &RunsWindow::openSelectedFiles);
    connect(m_graphButton, &QPushButton::clicked, this, &RunsWindow::showSelectedInGraph);
    connect(m_deleteButton, &QPushButton::clicked, this, &RunsWindow::deleteSelected);
    // Must come after setModel, which gives the table a new selection model; a connection made to
    // an earlier one would not follow this table's selection.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        showDetails();
        updateButtons();
    });
    // A reset clears the selection without a selectionChanged signal, so the buttons would
    // otherwise stay enabled with nothing selected.
    connect(m_shown, &QAbstractItemModel::modelReset, this, &RunsWindow::updateButtons);
    connect(m_table, &QTableView::doubleClicked, this, &RunsWindow::showSelectedInGraph);
    auto *deleteKey = new QShortcut(QKeySequence::Delete, m_table);
    // The key acts only while the table itself has the focus; in the filter field Delete still
    // edits the text.
    deleteKey->setContext(Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, &RunsWindow::deleteSelected);
}

// Each showing reads the list again, which also restarts the timer if a run is still running.
void RunsWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
}

void RunsWindow::hideEvent(QHideEvent *event)
{
    // An answer that arrives after this does not restart the timer, because showRuns checks that
    // the window is visible.
    QWidget::hideEvent(event);
    m_runningRefresh.stop();
}

// An empty text hides the label, so it takes no room in the layout while there is nothing to
// report.
void RunsWindow::showProblem(const QString &text)
{
    m_problem->setText(text);
    m_problem->setVisible(!text.isEmpty());
}

// Two lists of equal length: points[i] is the reading count of runs[i], the pairing
// RunsTableModel::setRuns expects.
struct RunListing {
    QVector<CatalogueRun> runs;
    QVector<qint64> points;
};

void RunsWindow::refresh()
{
    if (m_refreshing)
        return; // the reading on its way is as new
    // Cleared by the answer below, or by ask when the catalogue cannot be opened.
    m_refreshing = true;
    ask<RunListing>(
        [](RunCatalogue &catalogue) {
            RunListing listing;
            listing.runs = catalogue.runs();
            // A running run's readings are counted as they come; an ended run has its count.
            for (const CatalogueRun &run : std::as_const(listing.runs))
                listing.points << (run.status == RunStatus::Running ? catalogue.readingCount(run.id)
                                                                    : run.rows);
            return listing;
        },
        [this](const RunListing &listing) {
            m_refreshing = false;
            // A list that was read removes an earlier message, such as one about a failed opening.
            showProblem(QString());
            showRuns(listing.runs, listing.points);
        });
}

void RunsWindow::showRuns(const QVector<CatalogueRun> &runs, const QVector<qint64> &points)
{
    // Kept as ids and taken before setRuns, since a reset drops the selection and a run's row may
    // change. Runs no longer listed fall out in selectRuns.
    const QList<qint64> selected = selectedRuns();
    m_model->setRuns(runs, points);
    selectRuns(selected);
    bool running = false;
    for (const CatalogueRun &run : runs)
        running = running || run.status == RunStatus::Running;
    // Started again after every answer, so the interval counts from the last list shown. Once no
    // run is running, or the window is hidden, the repeated reading ends.
    if (running && isVisible())
        m_runningRefresh.start();
    else
        m_runningRefresh.stop();
    // 0 stands for no run. Fits may have been added since the last reading, so the kept ones are
    // not reused.
    m_detailRun = 0; // its fits are read again
    showDetails();
}

int RunsWindow::shownRunCount() const { return m_shown->rowCount(); }

qint64 RunsWindow::shownRunId(int row) const
{
    // The sort role gives the id as a number; the row is the proxy's, as the user sees it.
    return m_shown->index(row, RunsTableModel::Id).data(Qt::UserRole).toLongLong();
}

void RunsWindow::selectRuns(const QList<qint64> &ids)
{
    // Gathered first and applied in one step, so the selection is replaced as a whole instead of
    // changing run by run.
    QItemSelection selection;
    for (qint64 id : ids) {
        const int row = m_model->rowOf(id);
        if (row < 0)
            continue;
        // Invalid when the filter hides the run; such a run is left out of the selection.
        const QModelIndex shown = m_shown->mapFromSource(m_model->index(row, 0));
        // The range spans all columns because selectedRows, which selectedRuns relies on, reports
        // only rows selected in full.
        if (shown.isValid())
            selection.select(shown, shown.siblingAtColumn(RunsTableModel::ColumnCount - 1));
    }
    m_table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

QList<qint64> RunsWindow::selectedRuns() const
{
    QList<qint64> ids;
    // The indexes are the proxy's. With the newest run on top, shown row 0 may be the model's row
    // 4, so runAt needs the mapped row.
    for (const QModelIndex &index : m_table->selectionModel()->selectedRows())
        ids << m_model->runAt(m_shown->mapToSource(index).row()).id;
    return ids;
}

void RunsWindow::updateButtons()
{
    // The actions need both a selection and a catalogue that the last answer found open.
    const bool any = !selectedRuns().isEmpty();
    for (QPushButton *button : {m_openButton, m_graphButton, m_deleteButton})
        button->setEnabled(any && m_catalogueOpen);
}

// The one run selected: what it wrote and the fits kept with it (read when it is selected).
void RunsWindow::showDetails()
{
    const QList<qint64> ids = selectedRuns();
    // Without exactly one run there are no files to list. The text then tells apart several
    // selected, an empty catalogue, a filter that matches nothing, and no selection; an empty
    // model is reported as an empty catalogue only once an answer has shown it open.
    if (ids.size() != 1) {
        if (!ids.isEmpty())
            m_details->setText(QStringLiteral("%1 runs selected.").arg(ids.size()));
        else if (m_model->rowCount() == 0)
            m_details->setText(m_catalogueOpen
                                   ? QStringLiteral("No runs in the catalogue yet: every sweep, "
                                                    "interval run and single acquisition is "
                                                    "listed here from its start.")
                                   : QString());
        else if (m_shown->rowCount() == 0)
            m_details->setText(
                QStringLiteral("No run holds \"%1\".").arg(m_filter->text().trimmed()));
        else
            m_details->setText(QStringLiteral("Select a run to see its files and fits."));
        return;
    }
    const qint64 id = ids.first();
    // The id comes from a row of this model, so rowOf finds it.
    const CatalogueRun &run = m_model->runAt(m_model->rowOf(id));
    QStringList lines;
    for (const CatalogueOutput &output : run.outputs)
        lines << outputLine(output);
    if (!run.recoveryFile.isEmpty())
        lines << QStringLiteral("recovery copy: %1").arg(run.recoveryFile);
    if (lines.isEmpty())
        lines << QStringLiteral("No file or sheet recorded.");
    // The fits on hand are used only if they belong to this run. Otherwise the files are shown at
    // once and the fits follow with the answer.
    if (m_detailRun == id) {
        for (const CatalogueFit &fit : std::as_const(m_detailFits))
            lines << QStringLiteral("fit: ") + fitLine(fit);
    } else {
        ask<QVector<CatalogueFit>>([id](RunCatalogue &catalogue) { return catalogue.fits(id); },
                                   [this, id](const QVector<CatalogueFit> &fits) {
                                       // Stored before showDetails is called again, which then
                                       // finds the fits on hand and does not ask once more.
                                       m_detailRun = id;
                                       m_detailFits = fits;
                                       // The selection may have moved on. If run 7 is selected and
                                       // then run 8, the answer for 7 is stored but not shown, and
                                       // the answer for 8 replaces it and is shown.
                                       if (selectedRuns() == QList<qint64>{id})
                                           showDetails();
                                   });
    }
    m_details->setText(lines.join(QLatin1Char('\n')));
}

// The desktop opens each file in its own program: a result file, or the workbook's file.
void RunsWindow::openSelectedFiles()
{
    // Files are handled one by one and failures collected, so one missing file does not keep the
    // others from opening and the user gets a single message.
    QStringList opened;
    QStringList problems;
    for (qint64 id : selectedRuns()) {
        const CatalogueRun &run = m_model->runAt(m_model->rowOf(id));
        QStringList paths;
        for (const CatalogueOutput &output : run.outputs) {
            if (output.path.isEmpty()) {
                problems << QStringLiteral(
                                "run %1: sheet \"%2\" of %3, a workbook never saved "
                                "to a file")
                                .arg(id)
                                .arg(output.sheet, output.workbook);
                continue;
            }
            // Two sheets of one workbook carry the same path; the run opens that file once.
            if (!paths.contains(output.path))
                paths << output.path;
        }
        // A run whose outputs all lack a path was reported in the loop above, so only a run with
        // no outputs at all is named here.
        if (paths.isEmpty() && run.outputs.isEmpty())
            problems << QStringLiteral("run %1: no file or workbook recorded").arg(id);
        for (const QString &path : std::as_const(paths)) {
            const QFileInfo file(path);
            // Existence is tested first, because a missing file would also fail openable and get
            // the wrong explanation.
            if (!file.exists())
                problems << QStringLiteral("run %1: %2 is no longer there").arg(id).arg(path);
            else if (!openable(file))
                problems << QStringLiteral("run %1: %2 is no result file").arg(id).arg(path);
            else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath())))
                problems << QStringLiteral("run %1: no program opens %2").arg(id).arg(path);
            else
                opened << path;
        }
    }
    if (!problems.isEmpty())
        Dialogs::message(this, Title,
                         (opened.isEmpty() ? QStringLiteral("Nothing could be opened:\n")
                                           : QStringLiteral("Not everything could be opened:\n")) +
                             problems.join(QLatin1Char('\n')),
                         Dialogs::Icon::Exclamation);
}

void RunsWindow::showSelectedInGraph()
{
    const QList<qint64> ids = selectedRuns();
    if (ids.isEmpty())
        return;
    // Readings and fits are not in the model, so they are read for each run on the worker's
    // thread. The ids are captured by value and stay as they were at the click.
    ask<QVector<RecordedRun>>(
        [ids](RunCatalogue &catalogue) {
            QVector<RecordedRun> recorded;
            for (qint64 id : ids) {
                // Read afresh instead of taken from the table, so the record goes with the
                // readings fetched next to it.
                const std::optional<CatalogueRun> run = catalogue.run(id);
                if (!run)
                    continue; // deleted meanwhile (by another station of a shared catalogue)
                RecordedRun one{*run, catalogue.readings(id), std::nullopt};
                const QVector<CatalogueFit> fits = catalogue.fits(id);
                // With no fits, lastFit keeps the nullopt given above.
                if (!fits.isEmpty())
                    one.lastFit = fits.last();
                recorded << one;
            }
            return recorded;
        },
        [this](const QVector<RecordedRun> &recorded) {
            // Empty when every chosen run has been deleted meanwhile; then no signal goes out.
            if (!recorded.isEmpty())
                emit showInGraphRequested(recorded);
        });
}

void RunsWindow::deleteSelected()
{
    const QList<qint64> ids = selectedRuns();
    // The Delete key reaches this without a button, so the conditions the button's enabled state
    // stands for are tested here too.
    if (ids.isEmpty() || !m_catalogueOpen)
        return;
    QStringList names;
    for (qint64 id : ids)
        names << QString::number(id);
    // Runs 3 and 5 are asked about as "Delete the 2 runs 3, 5 from the catalogue"; the ids listed
    // are exactly those captured for the job below.
    const QString question =
        ids.size() == 1 ? QStringLiteral(
                              "Delete run %1 from the catalogue, with its readings and fits? Its "
                              "files and sheets stay where they are.")
                              .arg(names.first())
                        : QStringLiteral(
                              "Delete the %1 runs %2 from the catalogue, with their readings and "
                              "fits? Their files and sheets stay where they are.")
                              .arg(ids.size())
                              .arg(names.join(QStringLiteral(", ")));
    if (!Dialogs::askYesNo(this, Title, question, Dialogs::Icon::Exclamation))
        return;
    ask<QStringList>(
        [ids](RunCatalogue &catalogue) {
            // A run that cannot be deleted does not stop the rest. Its error text is read at once,
            // before the next call can replace it.
            QStringList failed;
            for (qint64 id : ids)
                if (!catalogue.deleteRun(id))
                    failed << QStringLiteral("run %1: %2").arg(id).arg(catalogue.errorString());
            return failed;
        },
        [this](const QStringList &failed) {
            // Asked for even after failures, since some runs may be gone, and before the message,
            // so the reading need not wait for the user to close it.
            refresh();
            if (!failed.isEmpty())
                Dialogs::message(this, Title,
                                 QStringLiteral("Not deleted:\n") + failed.join(QLatin1Char('\n')),
                                 Dialogs::Icon::Exclamation);
        });
}

void RunsWindow::findLastFit(qint64 runId,
                             std::function<void(const std::optional<CatalogueFit> &)> found)
{
    ask<std::optional<CatalogueFit>>(
        [runId](RunCatalogue &catalogue) -> std::optional<CatalogueFit> {
            // Read with all the run's fits; the end of the list counts as the last fit, as in
            // showSelectedInGraph.
            const QVector<CatalogueFit> fits = catalogue.fits(runId);
            if (fits.isEmpty())
                return std::nullopt;
            return fits.last();
        },
        found);
}

void RunsWindow::storeFit(qint64 runId, const QString &circuit, const QVector<double> &values,
                          const QVector<double> &errors, double rmse, const QString &validity)
{
    // Everything is captured by value, because the job runs after this call has returned. The
    // result is the failure's text, empty when the fit was stored; addFit signals failure by
    // returning 0.
    ask<QString>(
        [=](RunCatalogue &catalogue) {
            return catalogue.addFit(runId, circuit, values, errors, rmse, validity) == 0
                       ? catalogue.errorString()
                       : QString();
        },
        [this, runId](const QString &failure) {
            if (!failure.isEmpty()) {
                showProblem(QStringLiteral("The fit of run %1 could not be kept in the "
                                           "catalogue: %2")
                                .arg(runId)
                                .arg(failure));
                // The fits on hand are still right, as nothing was added, so the details stay as
                // they are.
                return;
            }
            // Only the run that got the fit loses its kept list. If it is the one selected,
            // showDetails asks again and the new fit appears; for another run the details are
            // simply written anew.
            if (m_detailRun == runId)
                m_detailRun = 0; // its fits are read again
            showDetails();
        });
}
