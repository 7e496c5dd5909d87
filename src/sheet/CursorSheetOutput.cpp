/*
 * Turns calls from the acquisition into jobs on the spreadsheet thread and blocks until each one
 * answers or the timeout passes. ensureWorkbook attaches and provides a sheet to write on;
 * writeRowAtCursor then fills one row per call. A SheetError that leaves a job, like a timeout,
 * comes back as false.
 */
#include "sheet/CursorSheetOutput.h"

#include <future>

CursorSheetOutput::CursorSheetOutput(SheetThread &thread) : m_thread(thread) {}

bool CursorSheetOutput::runAndWait(const std::function<bool(Spreadsheet &)> &job)
{
    // Shared with the job, which may still finish after the wait has timed out and needs a promise
    // to answer into.
    auto result = std::make_shared<std::promise<bool>>();
    std::future<bool> answer = result->get_future();
    m_thread.post([job, result](Spreadsheet &sheet) {
        bool ok = false;
        try {
            sheet.followActiveWorkbook(); // the user's active sheet and cell, not a run's
            ok = job(sheet);
        } catch (const SheetError &) {
        }
        result->set_value(ok);
    });
    if (answer.wait_for(m_timeout) != std::future_status::ready) {
        m_thread.abandon(); // the program stopped answering
        return false;
    }
    return answer.get();
}

bool CursorSheetOutput::ensureWorkbook()
{
    // Copies, so that a job outlasting the wait does not reach back into this object's members.
    std::function<void()> started = m_started;
    auto newWorkbook = m_newWorkbook;
    return runAndWait([started, newWorkbook](Spreadsheet &sheet) {
        bool newInstance = false;
        if (!sheet.attach(&newInstance))
            return false;
        bool opened = false;
        try {
            if (sheet.workbookCount() == 0) {
                sheet.addWorkbook();
                opened = true;
            } else if (sheet.sheetCount() == 0) {
                sheet.addSheet();
                opened = true;
            }
        } catch (const SheetError &) {
            // Reached all the same: the write that follows reports its own failure.
        }
        if (opened)
            newWorkbook->store(true);
        // Runs before the answer is set, so its time counts towards the caller's timeout.
        if ((newInstance || opened) && started)
            started();
        return true;
    });
}

bool CursorSheetOutput::writeRowAtCursor(const QStringList &cells)
{
    return runAndWait([cells](Spreadsheet &sheet) {
        const SheetCell anchor = sheet.activeCell();
        sheet.writeCells(QString(), anchor, cells);
        // Moves the cursor down in the same column, so the next call writes below: after a row at
        // B5 it stands on B6.
        sheet.selectCell({anchor.column, anchor.row + 1});
        return true;
    });
}
