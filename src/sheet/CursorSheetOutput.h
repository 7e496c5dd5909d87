#pragma once

#include "core/output/RunRecoveryFile.h"
#include "core/output/WorksheetOutput.h"
#include "sheet/SheetThread.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

// The single acquisition's worksheet: each call runs on the spreadsheet thread and waits for
// its answer (bounded), since the acquisition's message depends on it. The rows go to the
// workbook that was active at the first acquisition, and each also to a recovery file: when
// the office goes away or that workbook is closed, the loss is told at once, the rows that
// follow go to the recovery file only, and no other office or workbook is started for them.
class CursorSheetOutput : public CursorWorksheet
{
public:
    explicit CursorSheetOutput(SheetThread &thread);
    // The recovery copy ends with the acquisitions; it is kept unless every row reached the
    // sheet.
    ~CursorSheetOutput() override;

    bool ensureWorkbook() override;
    bool takeNewWorkbook() override { return m_newWorkbook->exchange(false); }
    bool writeRowAtCursor(const CellRow &cells, bool header) override;

    // Called on the spreadsheet thread when ensureWorkbook() started the program or opened a
    // workbook: either window comes to the front and takes the focus.
    void setProgramStarted(std::function<void()> started) { m_started = std::move(started); }
    // Called at once, on the thread that saw it, when the office or the workbook went away,
    // with the message for the user.
    void setSheetLost(std::function<void(const QString &message)> lost)
    {
        m_lostNotice = std::move(lost);
    }
    // Called once, on the acquiring thread, when the recovery copy cannot be kept, with the
    // warning for the user; the acquisitions go on.
    void setRecoveryLost(std::function<void(const QString &message)> lost)
    {
        m_recoveryLostNotice = std::move(lost);
    }
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    // The office or the workbook went away: the message names the first row the sheet lacks
    // and the recovery file (empty while the sheet is whole).
    bool sheetLost() const { return !sheetLostMessage().isEmpty(); }
    QString sheetLostMessage() const;
    QString recoveryPath() const { return m_recovery.path(); }
    QVector<WrittenOutput> writtenOutputs() const override;
    bool rowsLost() const override { return sheetLost(); }
    // Why the last row was not written when the cursor was on a sheet that another run is
    // writing (empty otherwise); taken once.
    QString takeRefusal();

private:
    // Lost: the office went away or stopped answering; Closed: the user closed the workbook.
    // Refused: the cursor is on a sheet that another run is writing.
    enum class Answer { Done, Failed, Lost, Closed, Refused };
    Answer runAndWait(const std::function<Answer(Spreadsheet &)> &job);
    // The sheet lacks the data rows from missingFrom on: the office went away, or the
    // workbook was closed.
    void markLost(qint64 missingFrom, bool closed);

    SheetThread &m_thread;
    std::function<void()> m_started;
    std::function<void(const QString &)> m_lostNotice;
    std::function<void(const QString &)> m_recoveryLostNotice;
    bool m_recoveryTried = false;
    bool m_recoveryLostSaid = false;
    std::shared_ptr<std::atomic_bool> m_newWorkbook = std::make_shared<std::atomic_bool>(false);
    std::shared_ptr<std::atomic_bool> m_reached = std::make_shared<std::atomic_bool>(false);
    std::chrono::milliseconds m_timeout{60000};
    RunRecoveryFile m_recovery;
    qint64 m_dataRows = 0; // data rows taken, the one in progress included
    mutable std::mutex m_mutex;
    QString m_lostMessage;
    std::shared_ptr<QString> m_refusedSheet = std::make_shared<QString>();
};
