#include "sheet/SheetThread.h"

SheetThread::SheetThread(std::shared_ptr<Spreadsheet> sheet)
    : m_sheet(std::move(sheet)), m_thread([this] { loop(); })
{
}

SheetThread::~SheetThread()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        m_jobs.clear();
    }
    m_wake.notify_all();
    // A call still held by a program that does not answer is ended first.
    if (!waitIdle(std::chrono::seconds(5)))
        m_sheet->abandon();
    m_thread.join();
}

void SheetThread::post(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

bool SheetThread::waitIdle(std::chrono::milliseconds stall)
{
    std::unique_lock lock(m_mutex);
    while (m_busy || !m_jobs.empty()) {
        const unsigned long done = m_done;
        if (!m_progress.wait_for(lock, stall,
                                 [&] { return m_done != done || (!m_busy && m_jobs.empty()); }))
            return false;
    }
    return true;
}

void SheetThread::abandon()
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.clear();
    }
    m_sheet->abandon();
}

size_t SheetThread::pending() const
{
    std::lock_guard lock(m_mutex);
    return m_jobs.size() + (m_busy ? 1 : 0);
}

void SheetThread::loop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quit || !m_jobs.empty(); });
        if (m_jobs.empty() && m_quit)
            return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_busy = true;
        lock.unlock();
        try {
            job(*m_sheet);
        } catch (const SheetError &) {
            // A job skips its own failures; one that escapes ends only that job.
        }
        lock.lock();
        m_busy = false;
        ++m_done;
        m_progress.notify_all();
    }
}
