/*
 * Records measuring runs in a catalogue without making the measuring side wait for the database.
 * The public methods queue jobs on one thread, where Writer owns the connections and the state of
 * the run; readings are gathered under the mutex and go over in blocks. When a server fails,
 * Writer goes on in the local catalogue, and when that fails too it drops the record and reports
 * it. A run is begin, then readings, outputs and the recovery file, then end. Results come back
 * through fields guarded by the mutex.
 */
#include "core/catalogue/CatalogueRecorder.h"

#include "core/catalogue/CatalogueUrl.h"
#include "core/catalogue/RunCatalogue.h"
#include "core/jobs/JobThread.h"
#include "core/output/RunRecoveryFile.h"

// The writer thread's side: the catalogues and the run being recorded.
class CatalogueRecorder::Writer
{
public:
    using Report = std::function<void(const QString &)>;

    // Opens nothing yet; the catalogues are opened by begin, on the writer thread.
    Writer(const QString &location, const QString &password, const QString &localLocation,
           Report report)
        : m_location(location),
          m_password(password),
          m_localLocation(localLocation),
          m_report(std::move(report))
    {
    }

    // Clears everything kept from the run before, so outputs and the recovery path have to be
    // given after it. Each run tries the primary catalogue first, even if the last one ended in
    // the local one.
    void begin(const RunDescription &description)
    {
        m_description = description;
        m_outputs.clear();
        m_recovery.clear();
        m_id = 0;
        m_inLocal = false;
        m_lost = false;
        // A server that went away in an earlier run may be back.
        if (!m_primary || !m_primary->isOpen()) {
            m_primary = std::make_unique<RunCatalogue>();
            if (!m_primary->open(m_location, m_password)) {
                failed(m_primary->errorString());
                return;
            }
        }
        m_id = m_primary->beginRun(description);
        if (m_id == 0)
            failed(m_primary->errorString());
    }

    void add(const QVector<MeasuredReading> &block)
    {
        if (m_lost || m_id == 0)
            return;
        if (inUse()->addReadings(m_id, block))
            return;
        // When failed returns true, m_id and inUse() already mean the local run, so the second
        // call repeats the same block there and no row is lost. A second failure ends the
        // recording.
        if (failed(inUse()->errorString()) && !inUse()->addReadings(m_id, block))
            lose(inUse()->errorString());
    }

    void output(const CatalogueOutput &output)
    {
        // Remembered before the early return and the write, because failed replays this list into
        // a local run.
        m_outputs << output;
        if (m_lost || m_id == 0)
            return;
        if (!inUse()->addOutput(m_id, output))
            failed(inUse()->errorString()); // a local run takes every output when it begins
    }

    void recovery(const QString &path)
    {
        m_recovery = path;
        if (m_lost || m_id == 0)
            return;
        if (!inUse()->setRecoveryFile(m_id, path))
            failed(inUse()->errorString());
    }

    void end(const QString &status, qint64 rows)
    {
        if (m_lost || m_id == 0)
            return;
        // If the first endRun succeeds the rest is skipped. If it fails and the run could move to
        // the local catalogue, the end is written there. The run is lost when the move or that
        // second endRun fails; the recovery file is then not marked as catalogued.
        if (!inUse()->endRun(m_id, status, rows) &&
            (!failed(inUse()->errorString()) || !inUse()->endRun(m_id, status, rows))) {
            lose(inUse()->errorString());
            return;
        }
        // Every row is in the catalogue now: the recovery copy may go once its sheet has them.
        if (!m_recovery.isEmpty())
            RunRecoveryFile::markCatalogued(m_recovery);
        // With the id at 0, later calls for this run do nothing until the next begin.
        m_id = 0;
    }

    // On the writer thread, at its end.
    void closeAll()
    {
        m_primary.reset();
        m_local.reset();
    }

    qint64 id() const { return m_id; }
    bool inLocal() const { return m_inLocal; }

private:
    // Has to be asked anew after failed, which may have changed the catalogue and deleted the
    // primary one.
    RunCatalogue *inUse() { return m_inLocal ? m_local.get() : m_primary.get(); }

    // The catalogue in use failed. A server's run goes on in the local catalogue (true);
    // otherwise the run is not recorded further.
    bool failed(const QString &detail)
    {
        // The move happens at most once in a run, and only away from a server; a failing local
        // catalogue has nothing to fall back on.
        if (m_inLocal || !isServerLocation(m_location)) {
            lose(detail);
            return false;
        }
        // Both values are taken before they go: m_id is overwritten by the local run's id, and the
        // location is read from the object deleted next.
        const qint64 serverId = m_id;
        const QString server = m_primary ? m_primary->location() : m_location;
        m_primary.reset(); // reconnected at the next run
        // The local catalogue stays open between runs and is opened again only if it is not.
        if (!m_local || !m_local->isOpen()) {
            m_local = std::make_unique<RunCatalogue>();
            if (!m_local->open(m_localLocation)) {
                m_inLocal = true;
                lose(QStringLiteral("%1; %2").arg(detail, m_local->errorString()));
                return false;
            }
        }
        m_inLocal = true;
        m_id = m_local->beginRun(m_description);
        if (m_id == 0) {
            lose(m_local->errorString());
            return false;
        }
        // Ties the local run to the part already on the server. The id is 0 when the server never
        // began the run, and then there is nothing to tie.
        if (serverId != 0)
            m_local->setServerRunId(m_id, serverId);
        for (const CatalogueOutput &output : std::as_const(m_outputs))
            m_local->addOutput(m_id, output);
        if (!m_recovery.isEmpty())
            m_local->setRecoveryFile(m_id, m_recovery);
        m_report(QStringLiteral("The catalogue server %1 cannot be written (%2). The run goes on "
                                "in the local catalogue %3; \"runs sync\" sends it to the server "
                                "later.")
                     .arg(server, detail, m_local->location()));
        return true;
    }

    // Ends the recording of this run and says so once; m_lost stays set until the next begin.
    void lose(const QString &detail)
    {
        if (m_lost)
            return;
        m_lost = true;
        m_report(QStringLiteral("The catalogue cannot record this run (%1). Its rows are still "
                                "written to its own destination.")
                     .arg(detail));
    }

    const QString m_location;
    const QString m_password;
    const QString m_localLocation;
    const Report m_report;
    std::unique_ptr<RunCatalogue> m_primary;
    std::unique_ptr<RunCatalogue> m_local;

    // The description, the outputs and the recovery path are kept so that failed can begin the
    // same run again locally.
    RunDescription m_description;
    QVector<CatalogueOutput> m_outputs;
    QString m_recovery;
    // Valid only in the catalogue that inUse() returns; 0 means that no run is open.
    qint64 m_id = 0;
    bool m_inLocal = false;
    bool m_lost = false;
};

CatalogueRecorder::CatalogueRecorder(const QString &location, const QString &password,
                                     const QString &localLocation)
    : m_writer(std::make_unique<Writer>(location, password, localLocation,
                                        [this](const QString &message) { report(message); }))
{
    // The connections are made, used and closed on the writer thread.
    m_thread = std::make_unique<JobThread>(QStringLiteral("catalogue"),
                                           [w = m_writer.get()] { w->closeAll(); });
}

// The last readings must be queued before the thread goes, and the thread must go before m_writer,
// which its jobs and its closing function use by plain pointer.
CatalogueRecorder::~CatalogueRecorder()
{
    flushPending();
    m_thread.reset(); // runs what is queued, then closes the catalogues
}

void CatalogueRecorder::setProblemHandler(ProblemHandler handler)
{
    std::lock_guard guard(m_mutex);
    m_onProblem = std::move(handler);
}

void CatalogueRecorder::setRunBegunHandler(std::function<void(qint64 runId)> handler)
{
    std::lock_guard guard(m_mutex);
    m_onRunBegun = std::move(handler);
}

// Runs on the writer thread when Writer reports. The handler is copied under the mutex and called
// after it is released, so it may call problem() or runId() without a deadlock.
void CatalogueRecorder::report(const QString &message)
{
    ProblemHandler handler;
    {
        std::lock_guard guard(m_mutex);
        // A catalogue that stays unreachable is told once, not at every run.
        if (m_reported.contains(message))
            return;
        m_reported.insert(message);
        if (m_problem.isEmpty())
            m_problem = message;
        handler = m_onProblem;
    }
    if (handler)
        handler(message);
}

// The first problem reported, kept for the recorder's lifetime; later ones reach the handler but
// do not replace it.
QString CatalogueRecorder::problem() const
{
    std::lock_guard guard(m_mutex);
    return m_problem;
}

// Set by the queued job, not by begin itself; call waitIdle first to be sure of the current run's
// id.
qint64 CatalogueRecorder::runId() const
{
    std::lock_guard guard(m_mutex);
    return m_runId;
}

// Brought up to date when a run begins and when it ends, so a move in mid-run shows after the end.
bool CatalogueRecorder::fellBackToLocal() const
{
    std::lock_guard guard(m_mutex);
    return m_local;
}

// Takes the pending readings now. The new ticket makes a flush job that was queued earlier return
// without a block: one that holds ticket 4 finds 5 and gives up. Clearing m_flushQueued lets the
// next reading queue a fresh job.
void CatalogueRecorder::flushPending()
{
    QVector<MeasuredReading> block;
    {
        std::lock_guard guard(m_mutex);
        block.swap(m_pending);
        ++m_flushTicket;
        m_flushQueued = false;
    }
    m_flushTaken.notify_all(); // a flush job waiting out its gap gives up at once
    if (!block.isEmpty())
        m_thread->submit([this, block] { m_writer->add(block); });
}

// Call with m_mutex held. At most one such job with a current ticket is queued, and it takes all
// the readings that have gathered by the time it runs.
void CatalogueRecorder::submitFlush()
{
    const quint64 ticket = m_flushTicket;
    m_thread->submit([this, ticket] {
        // Readings that come one by one wait a moment for the next ones: a block of many
        // rows costs hardly more than one. A run's end takes them at once (flushPending).
        QVector<MeasuredReading> block;
        {
            std::unique_lock lock(m_mutex);
            // After a pause longer than BlockGap the time has already passed, so the first reading
            // is written without delay; in a quick series the job waits for the rest of the gap.
            m_flushTaken.wait_until(lock, m_lastBlock + BlockGap,
                                    [&] { return ticket != m_flushTicket; });
            if (ticket != m_flushTicket)
                return;
            block.swap(m_pending);
            m_flushQueued = false;
        }
        // Taken before the write, so the gap runs from one block's start to the next and a slow
        // write uses it up. Only jobs on the writer thread touch m_lastBlock.
        m_lastBlock = std::chrono::steady_clock::now();
        m_writer->add(block);
    });
}

void CatalogueRecorder::begin(const RunDescription &description)
{
    // Readings still pending belong to the run before and must reach the writer before its state
    // is cleared.
    flushPending();
    m_thread->submit([this, description] {
        m_writer->begin(description);
        const qint64 id = m_writer->id();
        std::function<void(qint64)> onRunBegun;
        {
            std::lock_guard guard(m_mutex);
            m_runId = id;
            m_local = m_writer->inLocal();
            // The handler is told only of runs that began in the primary catalogue, not of those
            // that started in the local one or failed.
            if (id != 0 && !m_local)
                onRunBegun = m_onRunBegun;
        }
        if (onRunBegun)
            onRunBegun(id);
    });
}

// Only appends, and queues a job if none is waiting: 50 readings within one gap go over as one
// block.
void CatalogueRecorder::reading(const MeasuredReading &reading)
{
    std::lock_guard guard(m_mutex);
    m_pending << reading;
    if (!m_flushQueued) {
        m_flushQueued = true;
        submitFlush(); // under the mutex: the ticket it takes is the current one
    }
}

void CatalogueRecorder::outputWritten(const CatalogueOutput &output)
{
    m_thread->submit([this, output] { m_writer->output(output); });
}

void CatalogueRecorder::outputWritten(const QString &kind, const QString &path,
                                      const QString &workbook, const QString &sheet)
{
    outputWritten(CatalogueOutput{kind, path, workbook, sheet});
}

void CatalogueRecorder::recoveryFile(const QString &path)
{
    m_thread->submit([this, path] { m_writer->recovery(path); });
}

void CatalogueRecorder::end(const QString &status, qint64 rows)
{
    // Queued before the end job, as Writer ignores blocks that arrive after the run is closed.
    flushPending();
    m_thread->submit([this, status, rows] {
        m_writer->end(status, rows);
        std::lock_guard guard(m_mutex);
        m_local = m_writer->inLocal();
    });
}

void CatalogueRecorder::waitIdle()
{
    // Without this the wait could last out the gap of a waiting flush job.
    flushPending();
    m_thread->waitIdle();
}
