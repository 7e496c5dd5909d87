/*
 * Queues work on one worker thread and, when a call hangs past its limit, ends the connection so
 * that thread comes free.
 */
#include "sheet/SheetThread.h"

SheetThread::SheetThread(std::shared_ptr<Spreadsheet> sheet)
    : m_sheet(std::move(sheet)), m_jobs(QStringLiteral("spreadsheet"))
{
}

SheetThread::~SheetThread()
{
    m_jobs.dropQueued();
    if (!m_jobs.waitIdle(std::chrono::seconds(5)))
        m_sheet->abandon();
}

void SheetThread::post(Job job)
{
    // The raw pointer stays valid because m_jobs is destroyed, and its thread joined, before
    // m_sheet.
    m_jobs.submit([sheet = m_sheet.get(), job = std::move(job)] {
        try {
            job(*sheet);
        } catch (const SheetError &) {
            // A job skips its own failures; one that escapes ends only that job.
        }
    });
}

void SheetThread::abandon()
{
    // Queue first: once the pending call fails, the thread would otherwise start the next job.
    m_jobs.dropQueued();
    m_sheet->abandon();
}

bool SheetThread::awaitAttach(std::future<bool> &answer, const std::function<bool()> &stopped,
                              std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (answer.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        if (stopped())
            m_sheet->cancelStart();
        if (std::chrono::steady_clock::now() > deadline) {
            abandon();
            return false;
        }
    }
    // The answer is ready, but the attach itself may still have failed.
    return true;
}
