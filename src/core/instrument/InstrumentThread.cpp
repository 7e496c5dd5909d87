#include "core/instrument/InstrumentThread.h"

void InstrumentContext::install(std::unique_ptr<LineChannel> channel)
{
    std::unique_ptr<LineChannel> old;
    {
        std::lock_guard guard(*m_lock);
        old = std::move(m_channel);
        m_channel = std::move(channel);
    }
    old.reset(); // destroyed outside the lock, on this thread
}

InstrumentThread::InstrumentThread(QObject *parent) : QObject(parent)
{
    m_context.m_lock = &m_channelLock;
    m_thread = QThread::create([this] { loop(); });
    m_thread->setObjectName(QStringLiteral("instrument"));
    m_thread->start();
}

InstrumentThread::~InstrumentThread()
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

void InstrumentThread::submit(Job job)
{
    {
        std::lock_guard guard(m_mutex);
        m_jobs.push_back({std::move(job), false});
    }
    m_wake.notify_one();
}

void InstrumentThread::submitShort(Job job)
{
    {
        std::lock_guard guard(m_mutex);
        m_jobs.push_back({std::move(job), true});
    }
    m_wake.notify_one();
}

void InstrumentThread::runWaitingShortJobs()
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
        job(m_context);
    }
}

void InstrumentThread::waitIdle()
{
    std::unique_lock guard(m_mutex);
    m_idle.wait(guard, [this] { return m_jobs.empty() && !m_busy; });
}

void InstrumentThread::abortRead()
{
    std::lock_guard guard(m_channelLock);
    if (m_context.m_channel)
        m_context.m_channel->abortRead();
}

void InstrumentThread::loop()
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
        job(m_context);
        bool idle;
        {
            std::lock_guard guard(m_mutex);
            m_busy = false;
            idle = m_jobs.empty();
        }
        // Waiters want the queue empty: waking them between two queued jobs costs a
        // thread switch per job for nothing.
        if (idle)
            m_idle.notify_all();
    }
    m_context.close();
    // The thread's last act is under m_mutex, which the destructor takes once the thread has
    // ended: that orders everything done here before the members are destroyed, in a way race
    // checkers can see (the end of a QThread is signalled through Qt's own synchronisation).
    std::lock_guard guard(m_mutex);
    m_idle.notify_all();
}
