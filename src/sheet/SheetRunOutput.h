#pragma once

#include "core/output/WorksheetOutput.h"
#include "sheet/SheetThread.h"
#include "sheet/SweepChart.h"
#include "sheet/WorksheetSession.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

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
};

// A run's worksheet on the spreadsheet thread: begin() waits only to learn whether the
// program can be reached; rows are queued in order and never dropped; end() waits for the
// queue while the program keeps making progress, and gives the spreadsheet side up (the run
// goes on with its own end steps) when it stops answering.
class SheetRunOutput : public WorksheetOutput
{
public:
    SheetRunOutput(SheetThread &thread, SheetRunPlan plan);

    bool begin(const QStringList &header, const QVector<QStringList> &settingsBlock) override;
    void writeRow(int line, const QStringList &cells) override;
    void end(int rowCounter) override;

    // The program stopped answering; what was still queued was not written.
    bool stoppedAnswering() const { return m_stopped; }
    void setStallTimeout(std::chrono::milliseconds stall) { m_stall = stall; }
    void setAttachTimeout(std::chrono::milliseconds timeout) { m_attachTimeout = timeout; }

private:
    struct State {
        SheetRunPlan plan;
        std::unique_ptr<WorksheetSession> session;
    };

    SheetThread &m_thread;
    std::shared_ptr<State> m_state;
    std::atomic<bool> m_stopped{false};
    std::chrono::milliseconds m_stall{20000};
    std::chrono::milliseconds m_attachTimeout{60000};
};
