#include "core/instrument/InstrumentThread.h"

void InstrumentContext::install(std::unique_ptr<LineChannel> channel)
{
    std::unique_ptr<LineChannel> old;
    {
        std::lock_guard guard(m_lock);
        old = std::move(m_channel);
        m_channel = std::move(channel);
    }
    old.reset(); // destroyed outside the lock, on this thread
}

// The channel was made on the thread, so it is closed there too, after the last job.
InstrumentThread::InstrumentThread(QObject *parent)
    : QObject(parent),
      m_context(m_channelLock),
      m_jobs(QStringLiteral("instrument"), [this] { m_context.close(); })
{
}

InstrumentThread::~InstrumentThread() = default;

void InstrumentThread::submit(Job job)
{
    m_jobs.submit([this, job = std::move(job)] { job(m_context); });
}

void InstrumentThread::submitShort(Job job)
{
    m_jobs.submitShort([this, job = std::move(job)] { job(m_context); });
}

void InstrumentThread::abortRead()
{
    std::lock_guard guard(m_channelLock);
    if (m_context.m_channel)
        m_context.m_channel->abortRead();
}
