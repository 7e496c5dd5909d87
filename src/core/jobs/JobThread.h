#pragma once

#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

class QThread;

// One thread that runs jobs one at a time, in the order submitted. The instrument and the
// spreadsheet program each have one: whatever talks to them runs here, so two actions never
// interleave, and the caller waits only when it asks to. Every hand-over between the callers
// and the thread goes through the mutex below.
//
// Short jobs keep their place in that order; a long job may let in the short jobs that stand
// at the front of the queue (runWaitingShortJobs) at a point where it can pause.
class JobThread
{
public:
    using Job = std::function<void()>;

    // Starts the thread; `atEnd` runs on it after the last job, before it ends.
    explicit JobThread(const QString &name, Job atEnd = {});
    // Runs the jobs still queued (and any they submit), then `atEnd`, and joins the thread.
    ~JobThread();
    JobThread(const JobThread &) = delete;
    JobThread &operator=(const JobThread &) = delete;

    void submit(Job job);
    void submitShort(Job job);
    // From within a running job, on this thread: runs the short jobs at the front of the
    // queue; one that stands behind a normal job waits for it.
    void runWaitingShortJobs();

    // Blocks until every job submitted so far has run.
    void waitIdle();
    // The same, but gives up (false) once no job has finished for `stall`.
    bool waitIdle(std::chrono::milliseconds stall);
    // Drops the jobs not yet started; the running one goes on.
    void dropQueued();
    // Jobs queued or running.
    std::size_t pending() const;

private:
    struct QueuedJob {
        Job job;
        bool isShort = false;
    };

    void enqueue(Job job, bool isShort);
    void loop();
    bool idle() const { return m_jobs.empty() && !m_busy; }

    Job m_atEnd;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;     // a job was queued, or the thread is to end
    std::condition_variable m_idle;     // the queue ran empty
    std::condition_variable m_progress; // a job finished
    std::deque<QueuedJob> m_jobs;
    bool m_busy = false;
    bool m_quit = false;
    unsigned long m_done = 0;
    QThread *m_thread = nullptr;
};
