#pragma once

#include "cli/ChartOptions.h"
#include "core/instrument/RunObserver.h"
#include "core/output/DataDestination.h"
#include "core/types/GraphOptions.h"
#include "sheet/OfficeSpreadsheet.h"
#include "sheet/SheetThread.h"

#include <QCommandLineParser>

#include <future>
#include <memory>

// The spreadsheet destination of the command-line tool: --sheet new|cursor writes into
// LibreOffice Calc exactly as the windows do, the chart options stand for Graph Settings,
// --workbook-out saves a copy at the end. An office that the tool started headless is the
// run's own (its own pipe and profile) and ends when the tool is done with it, or with the
// tool however it ends; one that was running already, or is visible, stays open.
class SheetRunOutput;
struct SheetRunPlan;
class StopToken;

namespace Cli {

// --sheet, --workbook-out and, with charts, --graph, --x-log, --y-log, --y2-log, --cole-cole,
// --no-invert and --secondary.
void addSheetOptions(QCommandLineParser &parser, bool charts);

class SheetSession
{
public:
    // Reads the options; *code is the exit code when they are invalid (nullptr returned
    // with code -1 when no --sheet was given).
    static std::unique_ptr<SheetSession> fromOptions(const QCommandLineParser &parser,
                                                     bool cursorOnly, int *code);
    ~SheetSession();

    DataDestination destination() const { return m_destination; }
    const GraphOptions &graph() const { return m_graph; }
    // The chart's axes as the chart options say (read once the measured parameters are known,
    // so that --secondary takes their names as well as their positions).
    void useChart(const GraphOptions &chart);
    SheetThread &thread() { return *m_thread; }

    // Starts the office of the run's own (headless, where none answers) at once on the
    // spreadsheet thread, so that its start goes on beside the meter's connection and the
    // settings query; nothing for an office that is running or would be shown to the user.
    void startOffice();
    // Waits for that start (a stop gives it up): ExitOk once the office answers, else the exit
    // code after the message, before anything is measured.
    int joinOffice(const StopToken &stop);

    // The run's worksheet with what the tool asks of every run to a sheet: Stop ends the wait
    // for the office, and a sheet that goes away is reported at once.
    std::shared_ptr<SheetRunOutput> output(SheetRunPlan plan, const StopToken &stop);

    // After the run: the copy saved (--workbook-out), the office ended when the tool started
    // it headless. Gives the run's exit code, or ExitFileError when the copy failed.
    int finish(int runCode);

    // The end of a run that wrote to the office through `output`: says when the office
    // stopped answering, then finish() unless the office was never reached. Without a
    // session (a text file run) the run's exit code is kept.
    static int endRun(SheetSession *session, SheetRunOutput *output, int runCode);

private:
    DataDestination m_destination = DataDestination::NewSheet;
    GraphOptions m_graph;
    QString m_workbookOut;
    bool m_rowsKept = false; // finish(): the rows outlive the tool (a saved copy, a shared office)
    std::shared_ptr<OfficeSpreadsheet> m_calc;
    std::future<bool> m_officeStart; // startOffice(): whether the office answered
    std::unique_ptr<SheetThread> m_thread;
};

} // namespace Cli
