#include "core/jobs/JobThread.h"

#include <QThread>

JobThread::JobThread(const QString &name, Job atEnd) : m_atEnd(std::move(atEnd))
{
    m_thread = QThread::create([this] { loop(); });
    m_thread->setObjectName(name);
    m_thread->start();
}

JobThread::~JobThread()
{
    {
        std::lock_guard guard(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    m_thread->wait();
    delete m_thread;
    std::lock_guard guard(m_mutex); // see the end of loop()
}

void JobThread::enqueue(Job job, bool isShort)
{
    {
        std::lock_guard guard(m_mutex);
        m_jobs.push_back({std::move(job), isShort});
    }
    m_wake.notify_one();
}

void JobThread::submit(Job job) { enqueue(std::move(job), false); }

void JobThread::submitShort(Job job) { enqueue(std::move(job), true); }

void JobThread::runWaitingShortJobs()
{
    for (;;) {
        Job job;
        {
            std::lock_guard guard(m_mutex);
            // Only from the front: a short job never overtakes a job submitted before it.
            if (m_jobs.empty() || !m_jobs.front().isShort)
                return;
            job = std::move(m_jobs.front().job);
            m_jobs.pop_front();
        }
        job();
        {
            std::lock_guard guard(m_mutex);
            ++m_done;
        }
        m_progress.notify_all();
    }
}

void JobThread::waitIdle()
{
    std::unique_lock guard(m_mutex);
    m_idle.wait(guard, [this] { return idle(); });
}

bool JobThread::waitIdle(std::chrono::milliseconds stall)
{
    std::unique_lock guard(m_mutex);
    while (!idle()) {
        const unsigned long done = m_done;
        if (!m_progress.wait_for(guard, stall, [&] { return m_done != done || idle(); }))
            return false;
    }
    return true;
}

void JobThread::dropQueued()
{
    std::lock_guard guard(m_mutex);
    m_jobs.clear();
}

std::size_t JobThread::pending() const
{
    std::lock_guard guard(m_mutex);
    return m_jobs.size() + (m_busy ? 1 : 0);
}

void JobThread::loop()
{
    for (;;) {
        Job job;
        {
            std::unique_lock guard(m_mutex);
            m_wake.wait(guard, [this] { return m_quit || !m_jobs.empty(); });
            if (m_jobs.empty()) // quitting with nothing left to run
                break;
            job = std::move(m_jobs.front().job);
            m_jobs.pop_front();
            m_busy = true;
        }
        job();
        job = nullptr; // what the job holds goes with it, before the waiters hear it is done
        bool nowIdle;
        {
            std::lock_guard guard(m_mutex);
            m_busy = false;
            ++m_done;
            nowIdle = m_jobs.empty();
        }
        m_progress.notify_all();
        // Plain waiters want the queue empty: waking them between two queued jobs costs a
        // thread switch per job for nothing.
        if (nowIdle)
            m_idle.notify_all();
    }
    if (m_atEnd)
        m_atEnd();
    // The thread's last act is under m_mutex, which the destructor takes once the thread has
    // ended: that orders everything done here before the members are destroyed, in a way race
    // checkers can see (the end of a QThread is signalled through Qt's own synchronisation).
    std::lock_guard guard(m_mutex);
    m_idle.notify_all();
    m_progress.notify_all();
}
