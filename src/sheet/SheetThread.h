#pragma once

#include "sheet/Spreadsheet.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// The one thread that talks to the spreadsheet program. Jobs run in the order posted; the
// poster never waits for a job unless it asks to. A program that stops answering holds only
// this thread: waitIdle() gives up after a stall without progress and abandon() ends the
// connection, drops what is queued and frees the thread.
class SheetThread
{
public:
    using Job = std::function<void(Spreadsheet &)>;

    explicit SheetThread(std::shared_ptr<Spreadsheet> sheet);
    ~SheetThread();
    SheetThread(const SheetThread &) = delete;
    SheetThread &operator=(const SheetThread &) = delete;

    void post(Job job);
    // Waits until every posted job has run. False when no job finished for `stall`.
    bool waitIdle(std::chrono::milliseconds stall);
    // Ends the connection (a pending call fails) and drops the queued jobs.
    void abandon();
    // Jobs queued or running.
    size_t pending() const;
    Spreadsheet &spreadsheet() { return *m_sheet; }

private:
    void loop();

    std::shared_ptr<Spreadsheet> m_sheet;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_progress;
    std::deque<Job> m_jobs;
    bool m_busy = false;
    bool m_quit = false;
    unsigned long m_done = 0;
    std::thread m_thread;
};
