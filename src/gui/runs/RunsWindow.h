#pragma once

#include "core/catalogue/CatalogueRecords.h"
#include "core/instrument/MeasuredReading.h"

#include <QList>
#include <QSize>
#include <QTimer>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppContext;
class JobThread;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class RunCatalogue;
class RunsTableModel;

// A run of the catalogue with what the Measurement Graph needs to show it again: its readings
// and the last fit kept with it.
struct RecordedRun {
    CatalogueRun run;
    QVector<MeasuredReading> readings;
    std::optional<CatalogueFit> lastFit;
};

// "Runs": the catalogue of runs, newest first, in a table (id, start, kind, points, status,
// note, destination) that sorts by any column and keeps the rows whose texts hold the filter;
// the selected run's files and fits below it. "Open Files" opens the files and workbooks the
// selected runs wrote in the programs the desktop chooses for them, "Show in Graph" sends the
// runs' readings to the Measurement Graph beside the live run, "Delete..." removes runs from
// the catalogue after asking (their files stay). The catalogue is opened on the window thread
// when the window first shows it.
class RunsWindow : public QWidget
{
    Q_OBJECT
public:
    explicit RunsWindow(AppContext &ctx, QWidget *parent = nullptr);
    ~RunsWindow() override;

    // How often the list is read again while it shows a run that is still running (its points
    // and, at its end, its status).
    static constexpr int RunningRefreshMs = 2000;
    // The size it is placed with in the workspace, frame included, where the screen has the
    // room: every column of a run with a short note reads whole.
    static constexpr QSize PlacedSize{780, 420};

    // Reads the catalogue again; the selection stays on the same runs.
    void refresh();
    QTableView *table() const { return m_table; }
    // The rows as shown (filtered and sorted).
    int shownRunCount() const;
    qint64 shownRunId(int row) const;
    void selectRuns(const QList<qint64> &ids);
    QList<qint64> selectedRuns() const;

    void openSelectedFiles();
    void showSelectedInGraph();
    void deleteSelected();

    // A fit of run `runId` kept with it (errors: the standard errors, NaN where none); a
    // catalogue that does not take it says why under the list.
    void storeFit(qint64 runId, const QString &circuit, const QVector<double> &values,
                  const QVector<double> &errors, double rmse, const QString &validity);

    // The last fit kept with run `runId` (none: nothing kept, or no catalogue), handed to
    // `found` on the window thread while this window lives.
    void findLastFit(qint64 runId, std::function<void(const std::optional<CatalogueFit> &)> found);

    // Tests: waits until the catalogue has answered everything asked so far, and the answers
    // are shown.
    void waitForCatalogue();

signals:
    // "Show in Graph": the selected runs, for the Measurement Graph.
    void showInGraphRequested(const QVector<RecordedRun> &runs);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct Session;

    void buildControls();
    // Runs `work` with the catalogue on its thread, then `apply` with its result on the window
    // thread (not when the window has gone, nor when the catalogue cannot be opened: that is
    // said under the list).
    template <typename Result>
    void ask(std::function<Result(RunCatalogue &)> work, std::function<void(const Result &)> apply);
    void showRuns(const QVector<CatalogueRun> &runs, const QVector<qint64> &points);
    void showDetails();
    void updateButtons();
    void showProblem(const QString &text);

    AppContext &m_ctx;
    std::shared_ptr<Session> m_session; // used on the catalogue's thread only
    std::unique_ptr<JobThread> m_worker;
    int m_awaiting = 0;           // answers not yet shown
    bool m_refreshing = false;    // a reading of the list is on its way
    bool m_catalogueOpen = false; // as the last answer found it
    qint64 m_detailRun = 0;       // the run whose fits are shown below the list
    QVector<CatalogueFit> m_detailFits;
    RunsTableModel *m_model = nullptr;
    QSortFilterProxyModel *m_shown = nullptr;
    QLineEdit *m_filter = nullptr;
    QTableView *m_table = nullptr;
    QLabel *m_details = nullptr;
    QLabel *m_problem = nullptr;
    QPushButton *m_refreshButton = nullptr;
    QPushButton *m_openButton = nullptr;
    QPushButton *m_graphButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QTimer m_runningRefresh;
};
