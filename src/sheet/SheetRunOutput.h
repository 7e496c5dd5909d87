#pragma once

#include "core/instrument/StopToken.h"
#include "core/output/RunRecoveryFile.h"
#include "core/output/WorksheetOutput.h"
#include "sheet/SheetThread.h"
#include "sheet/SweepChart.h"
#include "sheet/WorksheetSession.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

// Where a run wrote its rows: the workbook, the sheet (the last pass's, for a repeated sweep),
// the run's first cell and the columns of its rows. Empty names until the sheet is prepared.
struct WrittenSheet {
    QString bookName;
    QString sheetName;
    SheetCell origin;
    int dataColumns = 0;
};

// What a sweep or interval run asks of its worksheet.
struct SheetRunPlan {
    DataDestination destination = DataDestination::NewSheet;
    QString sheetBaseName;
    // The window's SheetNo; the sweep starts it at 0 for each run, the interval window keeps it.
    std::shared_ptr<int> sheetNo = std::make_shared<int>(0);
    // The chart builder of the mode and what it reads (the sheet, destination and row are
    // filled in at the end).
    std::function<bool(Spreadsheet &, const ChartInput &)> buildChart;
    ChartInput chart;
    // Called on the spreadsheet thread after the header when the program was started here.
    std::function<void()> programStarted;
    // Called at once, on the spreadsheet thread, when the sheet stops taking rows (the
    // program went away, the workbook or sheet was closed), with the message for the user.
    std::function<void(const QString &message)> sheetLost;
    // Called at once, on the caller's thread, when the run's recovery copy cannot be kept (its
    // folder cannot be written, a write failed), with the warning for the user; the run goes on.
    std::function<void(const QString &message)> recoveryLost;
    // The run's sheets go into a workbook of its own (made by its first pass), so that a copy
    // of it holds this run's sheets only.
    bool ownWorkbook = false;
    // The run's Stop: it also ends the wait for the program's start.
    const StopToken *stop = nullptr;
};

// A run's worksheet on the spreadsheet thread: begin() waits only to learn whether the
// program can be reached (or until the run is stopped); rows are queued in order and never
// dropped, the rows that wait go into the sheet as one block; end() waits for the queue while
// the program keeps making progress, and gives the spreadsheet side up (the run goes on with
// its own end steps) when it stops answering. Every row also goes at once to a recovery file,
// so a sheet that goes away mid-run loses nothing: the run is told at once and goes on.
class SheetRunOutput : public WorksheetOutput
{
public:
    SheetRunOutput(SheetThread &thread, SheetRunPlan plan);
    ~SheetRunOutput() override;

    bool begin(const CellRow &header, const QVector<CellRow> &settingsBlock) override;
    void writeRow(int line, const CellRow &cells) override;
    void end(int rowCounter) override;

    // The program stopped answering; what was still queued was not written to the sheet.
    bool stoppedAnswering() const { return m_stopped; }
    // The sheet lacks rows (the program went away or stopped answering, the sheet was
    // closed); the message says from which row and names the recovery file.
    bool sheetLost() const;
    QString sheetLostMessage() const;
    // Why begin() failed, in words for the user.
    QString unreachableReason() const override;
    // A chart was asked for and could not be made: why (empty when made or not asked for).
    QString chartFailure() const;
    WrittenSheet writtenSheet() const;
    QVector<WrittenOutput> writtenOutputs() const override;
    bool rowsLost() const override { return sheetLost(); }
    // The recovery file of the run, holding every row (empty when none does).
    QString recoveryPath() const { return m_recovery.path(); }
    // The run has ended: its recovery copy is closed, and marked as kept elsewhere when the
    // sheet holds every row and the sheet itself is kept (sheetKept: not in an office that
    // ends unsaved). The destructor does it too; a second call does nothing.
    void endRecoveryCopy(bool sheetKept = true);

    // From any thread: the run was stopped; a wait for the program's start ends at once.
    void requestStop() { m_stopRequested = true; }

    // How long begin() waits for the program to answer, unless set otherwise.
    static constexpr std::chrono::milliseconds DefaultAttachTimeout{60000};
    void setStallTimeout(std::chrono::milliseconds stall) { m_stall = stall; }
    void setAttachTimeout(std::chrono::milliseconds timeout) { m_attachTimeout = timeout; }

private:
    struct State {
        // Why the sheet lacks rows.
        enum class Loss { Gone, WorkbookClosed, SheetFull };
        SheetRunPlan plan;
        std::unique_ptr<WorksheetSession> session;
        mutable std::mutex mutex;
        // Rows waiting for the spreadsheet thread, data lines from queuedFirstLine.
        QVector<CellRow> queued;
        int queuedFirstLine = 0;
        bool flushPosted = false;
        int lastWritten = 0;    // the last data line in the sheet
        qint64 missingFrom = 0; // the first data line not in the sheet; 0 while whole
        Loss loss = Loss::Gone;
        int dataColumns = 0;
        QString recoveryPath;
        QString unreachable;
        QString chartFailure;
        // This pass's chart was built ahead of its rows (spreadsheet thread only).
        bool chartBuilt = false;
        // A pass has prepared its sheet (spreadsheet thread only).
        bool prepared = false;
        WrittenSheet written;

        // The sheet lacks the rows from fromLine on.
        void markLost(qint64 fromLine, Loss why);
        // After a failed operation: the office went away, the workbook was closed, or the sheet
        // is full.
        Loss lossOf(Spreadsheet &sheet) const;
        QString lostMessage() const; // with the mutex held
        void flush(Spreadsheet &sheet);
        // The pass's chart over the data lines up to rowCounter - 1 (the steps named); a chart
        // that cannot be made is kept for chartFailure(), a program that went away marks the
        // sheet lost.
        void buildChart(Spreadsheet &sheet, int rowCounter,
                        ChartInput::Steps steps = ChartInput::Steps::All);
    };

    SheetThread &m_thread;
    std::shared_ptr<State> m_state;
    // Opens the recovery copy at the run's first pass and writes to it; a copy that cannot be
    // kept is said once, and the sheet's messages name no file from then on.
    void keepInRecovery(const std::function<bool(RunRecoveryFile &)> &write);

    RunRecoveryFile m_recovery;
    bool m_recoveryTried = false;
    bool m_recoveryLostSaid = false;
    std::atomic<bool> m_stopped{false};
    std::atomic<bool> m_stopRequested{false};
    std::chrono::milliseconds m_stall{20000};
    std::chrono::milliseconds m_attachTimeout{DefaultAttachTimeout};
};
