#pragma once

#include "core/output/WorksheetOutput.h"
#include "sheet/SheetThread.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

// The single acquisition's worksheet: each call runs on the spreadsheet thread and waits for
// its answer (bounded), since the acquisition's message depends on it.
class CursorSheetOutput : public CursorWorksheet
{
public:
    explicit CursorSheetOutput(SheetThread &thread);

    bool ensureWorkbook() override;
    bool takeNewWorkbook() override { return m_newWorkbook->exchange(false); }
    bool writeRowAtCursor(const QStringList &cells) override;

    // Called on the spreadsheet thread when ensureWorkbook() started the program or opened a
    // workbook: either window comes to the front and takes the focus.
    void setProgramStarted(std::function<void()> started) { m_started = std::move(started); }
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

private:
    bool runAndWait(const std::function<bool(Spreadsheet &)> &job);

    SheetThread &m_thread;
    std::function<void()> m_started;
    std::shared_ptr<std::atomic_bool> m_newWorkbook = std::make_shared<std::atomic_bool>(false);
    std::chrono::milliseconds m_timeout{60000};
};
