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
    m_jobs.dropQueued();
    m_sheet->abandon();
}
