#pragma once

#include "core/instrument/RunObserver.h"
#include "core/instrument/StopToken.h"

#include <functional>
#include <memory>

class AppContext;
class LineChannel;
class QWidget;
class RunReporter;
class SheetRunOutput;

// A measurement window's run: the running state it shares with the main window (which refuses
// to close and shuts its Configuration menu while running), the run's stop token, the run as
// an instrument-thread job, the reporter that carries its reports, and the message its end
// shows.
class MeasurementRun
{
public:
    // `showRunningState` switches the window's own controls. The run's values go to the value
    // window while `window` lives.
    MeasurementRun(AppContext &ctx, QWidget *window,
                   std::function<void(bool running)> showRunningState);

    bool isRunning() const { return m_running; }
    // The window connects to its signals, finished among them, once.
    RunReporter &reporter() const { return *m_reporter; }
    // For the outputs of the run about to start: its id in the catalogue, carried by the
    // reporter (which this window may have let go of by then) while that run is the current.
    std::function<void(qint64 catalogueRun)> recordedHandler() const;

    // Enters the running state with a fresh stop token, hands the focus to the main window and
    // submits `run` (see submitRun).
    void start(
        std::function<RunOutcome(LineChannel &channel, StopToken &stop, RunObserver &observer)> run,
        std::function<void()> abandon);
    // The worksheet of the run about to start (none for a text file): when the spreadsheet
    // program stopped answering during the run, the end message says so.
    void setWorksheet(std::shared_ptr<SheetRunOutput> worksheet)
    {
        m_worksheet = std::move(worksheet);
    }
    std::shared_ptr<SheetRunOutput> worksheet() const { return m_worksheet; }
    // Stop, and the window closing: the run ends at its next wait.
    void requestStop();
    void setRunning(bool running);

    // The end of the run: the outcome's message, then back to idle. A link failure goes back
    // to idle and ends the program; false then.
    bool finish(const RunOutcome &outcome, const char *fileErrorText);

private:
    AppContext &m_ctx;
    QWidget *m_window;
    std::function<void(bool running)> m_showRunningState;
    std::shared_ptr<RunReporter> m_reporter;
    bool m_running = false;
    quint64 m_runNumber = 0; // the runs started
    std::shared_ptr<StopToken> m_stop;
    std::shared_ptr<SheetRunOutput> m_worksheet;
};
