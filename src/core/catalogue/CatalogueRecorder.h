#pragma once

#include "core/catalogue/CatalogueRecords.h"
#include "core/instrument/MeasuredReading.h"

#include <QSet>
#include <QString>
#include <QVector>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class JobThread;
class RunCatalogue;

// What a run's output fan-out hands the catalogue: the run's description, each reading, the
// files and sheets it wrote, and how it ended. Every call returns at once: a writer thread of
// its own (Qt SQL connections belong to one thread) commits whatever has queued as soon as it
// can (blocks at least BlockGap apart), one transaction a block, so the instrument thread
// never waits for the database.
//
// A catalogue that fails never ends the run nor touches its own destination: the problem is
// reported once (`onProblem`, called on the writer thread, and problem()). A lab server that
// goes away mid-run: the run goes on in the local SQLite catalogue, that is reported once, and
// syncCatalogue sends it later. A recovery copy whose run is wholly in the catalogue is marked
// so (the recovery store removes only such copies).
class CatalogueRecorder
{
public:
    using ProblemHandler = std::function<void(const QString &message)>;

    // `location` and `password` as RunCatalogue::open takes them; `localLocation` is the
    // SQLite catalogue a server's runs fall back to (empty: the default file).
    explicit CatalogueRecorder(const QString &location = QString(),
                               const QString &password = QString(),
                               const QString &localLocation = QString());
    // Commits what is queued, then ends the writer thread. A run not ended stays "running"
    // (its lock released), so the next opening takes it for one that ended without its end.
    ~CatalogueRecorder();
    CatalogueRecorder(const CatalogueRecorder &) = delete;
    CatalogueRecorder &operator=(const CatalogueRecorder &) = delete;

    void setProblemHandler(ProblemHandler handler);
    // Told, on the writer thread, the id a run was given in the catalogue asked for (not in
    // the local one a lost server's run goes on in: a fit kept there would not be found).
    void setRunBegunHandler(std::function<void(qint64 runId)> handler);

    void begin(const RunDescription &description);
    void reading(const MeasuredReading &reading);
    void outputWritten(const CatalogueOutput &output);
    void outputWritten(const QString &kind, const QString &path,
                       const QString &workbook = QString(), const QString &sheet = QString());
    void recoveryFile(const QString &path);
    void end(const QString &status, qint64 rows);

    // Waits until everything handed so far is committed (tests, benchmarks, the end of a
    // command-line run).
    void waitIdle();

    // The first problem reported; empty while the catalogue takes every row where it should.
    QString problem() const;
    // Where the current or last run is recorded (0: nowhere), and whether that is the local
    // catalogue in place of the server.
    qint64 runId() const;
    bool fellBackToLocal() const;

private:
    class Writer;

    void report(const QString &message);
    // Hands the readings queued so far to the writer in a job of their own; a flush job
    // already queued then finds nothing (it may not take a later run's readings).
    void flushPending();
    void submitFlush();

    // The shortest time between two blocks of readings as they come: a killed run's catalogue
    // lacks at most these last rows, which the next opening takes from the run's file.
    static constexpr std::chrono::milliseconds BlockGap{50};

    std::unique_ptr<Writer> m_writer;                  // used on the writer thread only
    std::chrono::steady_clock::time_point m_lastBlock; // on the writer thread only
    std::unique_ptr<JobThread> m_thread;

    mutable std::mutex m_mutex;           // guards what follows
    std::condition_variable m_flushTaken; // flushPending took the readings a flush job waits for
    QVector<MeasuredReading> m_pending;
    quint64 m_flushTicket = 0; // the flush job that may take m_pending
    bool m_flushQueued = false;
    QString m_problem;
    QSet<QString> m_reported;
    ProblemHandler m_onProblem;
    std::function<void(qint64)> m_onRunBegun;
    qint64 m_runId = 0;
    bool m_local = false;
};
