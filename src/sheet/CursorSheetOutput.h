#pragma once

#include "core/output/WorksheetOutput.h"
#include "sheet/SheetThread.h"

#include <chrono>
#include <functional>

// The single acquisition's worksheet: each call runs on the spreadsheet thread and waits for
// its answer (bounded), since the acquisition's message depends on it.
class CursorSheetOutput : public CursorWorksheet
{
public:
    explicit CursorSheetOutput(SheetThread &thread);

    bool ensureWorkbook() override;
    bool writeRowAtCursor(const QStringList &cells) override;

    // Called on the spreadsheet thread when the program was started by ensureWorkbook().
    void setProgramStarted(std::function<void()> started) { m_started = std::move(started); }
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

private:
    bool runAndWait(const std::function<bool(Spreadsheet &)> &job);

    SheetThread &m_thread;
    std::function<void()> m_started;
    std::chrono::milliseconds m_timeout{60000};
};
