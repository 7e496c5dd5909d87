#pragma once

#include "core/instrument/StopToken.h"
#include "core/jobs/JobThread.h"
#include "core/link/LineChannel.h"

#include <QObject>

#include <functional>
#include <memory>
#include <mutex>

// What a job sees: the channel to the instrument (null until one is installed).
class InstrumentContext
{
public:
    LineChannel *channel() const { return m_channel.get(); }
    // Installs a channel (created on this thread), replacing and closing any previous one.
    void install(std::unique_ptr<LineChannel> channel);
    // Closes and drops the channel.
    void close() { install(nullptr); }

private:
    friend class InstrumentThread;
    explicit InstrumentContext(std::mutex &lock) : m_lock(lock) {}
    std::unique_ptr<LineChannel> m_channel;
    std::mutex &m_lock; // held while the channel is swapped, and by abortRead()
};

// The one thread that owns the serial line. Everything that talks to the instrument runs
// here as a job, one at a time in the order submitted, so two actions never interleave
// their commands on the line. Jobs report back with post() to an object of the window thread.
// Short jobs (queries of a few lines) keep their place in that order; while a run is going,
// the short jobs next in line also run between two of its measurements, where the run lets
// them in through its stop token, instead of waiting for the whole run.
class InstrumentThread : public QObject, public ShortJobServer
{
    Q_OBJECT
public:
    using Job = std::function<void(InstrumentContext &)>;

    explicit InstrumentThread(QObject *parent = nullptr);
    ~InstrumentThread() override; // runs the queued jobs, closes the channel, joins

    void submit(Job job);
    // A short job: in order like any job, and let in between two measurements of a run when
    // only short jobs stand before it.
    void submitShort(Job job);
    // Instrument thread only, from within a running job whose line is free.
    void runWaitingShortJobs() override { m_jobs.runWaitingShortJobs(); }
    // Blocks the caller until every job submitted so far has run (command-line tool, tests).
    void waitIdle() { m_jobs.waitIdle(); }
    // Ends a pending read of the current job at once. Thread-safe.
    void abortRead();

    // Runs fn on the thread of context (queued), unless context is gone by then.
    template <typename Fn>
    static void post(QObject *context, Fn &&fn)
    {
        QMetaObject::invokeMethod(context, std::forward<Fn>(fn), Qt::QueuedConnection);
    }

private:
    std::mutex m_channelLock;
    InstrumentContext m_context;
    // Last: the thread starts once the context is in place and is joined before it goes.
    JobThread m_jobs;
};
