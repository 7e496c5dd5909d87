#pragma once

#include "core/jobs/JobThread.h"
#include "sheet/Spreadsheet.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <future>
#include <memory>

// The one thread that talks to the spreadsheet program. Jobs run in the order posted; the
// poster never waits for a job unless it asks to. A program that stops answering holds only
// this thread: waitIdle() gives up after a stall without progress and abandon() ends the
// connection, drops what is queued and frees the thread.
class SheetThread
{
public:
    using Job = std::function<void(Spreadsheet &)>;

    explicit SheetThread(std::shared_ptr<Spreadsheet> sheet);
    // Drops the queued jobs; a call still held by a program that does not answer is ended
    // after 5 s.
    ~SheetThread();
    SheetThread(const SheetThread &) = delete;
    SheetThread &operator=(const SheetThread &) = delete;

    // A failure (SheetError) that escapes the job ends only that job.
    void post(Job job);
    // Waits until every posted job has run. False when no job finished for `stall`.
    bool waitIdle(std::chrono::milliseconds stall) { return m_jobs.waitIdle(stall); }
    // Ends the connection (a pending call fails) and drops the queued jobs.
    void abandon();
    // Jobs queued or running.
    std::size_t pending() const { return m_jobs.pending(); }
    // Waits for the answer of a job that attaches to the program, which may be starting it:
    // while stopped() the start is cancelled (said again at every look, since a start that
    // begins later takes back an earlier cancel). False when `bound` passed first; the program
    // is then abandoned.
    bool awaitAttach(std::future<bool> &answer, const std::function<bool()> &stopped,
                     std::chrono::milliseconds bound);
    Spreadsheet &spreadsheet() { return *m_sheet; }

private:
    std::shared_ptr<Spreadsheet> m_sheet;
    // Last: joined before the program's object goes.
    JobThread m_jobs;
};
