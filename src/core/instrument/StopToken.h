#pragma once

#include <QElapsedTimer>

#include <atomic>

// Runs the short jobs (a settings query) that wait for the line, at a point where a running
// job has the line free.
class ShortJobServer
{
public:
    virtual void runWaitingShortJobs() = 0;

protected:
    ~ShortJobServer() = default;
};

// Stop of a run, requested from the window thread (or a signal handler) and polled by the
// run on the instrument thread. Waits end at once; a pending read is given a short grace
// so that a row in progress can still complete, then abandoned (a silent instrument must
// not hold a run forever).
class StopToken
{
public:
    static constexpr int GraceMs = 1000;

    void request()
    {
        if (!m_requested.exchange(true))
            m_sinceMs.store(nowMs());
    }
    bool requested() const { return m_requested.load(); }
    bool pendingReadAbandoned() const
    {
        return m_requested.load() && nowMs() - m_sinceMs.load() >= GraceMs;
    }
    void reset() { m_requested.store(false); }

    // Between two measurements the run's line is free: short jobs that wait for it (the
    // setting values window's query) run there, so they need not wait for the whole run.
    // Set before the run starts; without a server nothing runs in between.
    void setShortJobServer(ShortJobServer *server) { m_server = server; }
    void betweenMeasurements() const
    {
        if (m_server)
            m_server->runWaitingShortJobs();
    }

private:
    static qint64 nowMs()
    {
        static const QElapsedTimer clock = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return clock.elapsed();
    }

    std::atomic_bool m_requested{false};
    std::atomic<qint64> m_sinceMs{0};
    ShortJobServer *m_server = nullptr;
};
