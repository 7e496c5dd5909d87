/*
 * Takes one run at a time from its start to its end message. start() puts a fresh stop token in
 * place, raises the run number, enters the running state and submits the job; requestStop()
 * signals that token and the worksheet; finish() shows the outcome and goes back to idle. The run
 * number ties a catalogue answer to its run, so recordedHandler() has to be called before start().
 */
#include "gui/app/MeasurementRun.h"

#include "sheet/SheetRunOutput.h"
#include "sheet/SpreadsheetProgram.h"

#include "core/Messages.h"
#include "core/instrument/RunEndText.h"
#include "gui/app/AppContext.h"
#include "gui/app/Dialogs.h"
#include "gui/app/RunJob.h"
#include "gui/app/RunReporter.h"

#include <QWidget>

MeasurementRun::MeasurementRun(AppContext &ctx, QWidget *window,
                               std::function<void(bool running)> showRunningState)
    : m_ctx(ctx),
      m_window(window),
      m_showRunningState(std::move(showRunningState)),
      m_reporter(RunReporter::create())
{
    AppContext *context = &ctx;
    // With the window as context the connection ends when the window is destroyed. The lambda
    // keeps a plain pointer, so the AppContext must outlive the window.
    QObject::connect(m_reporter.get(), &RunReporter::valueChanged, window,
                     [context](int row, const ShownValue &value) {
                         emit context->valueChanged(row, value);
                     });
}

std::function<void(qint64 catalogueRun)> MeasurementRun::recordedHandler() const
{
    // The number is the one start() gives next: after two runs the handler carries 3, and start()
    // then makes 3 current. The weak pointer keeps a late answer from holding the reporter alive.
    return [reporter = std::weak_ptr<RunReporter>(m_reporter),
            run = m_runNumber + 1](qint64 catalogueRun) {
        if (const std::shared_ptr<RunReporter> alive = reporter.lock())
            alive->reportRecorded(run, catalogueRun);
    };
}

void MeasurementRun::start(
    std::function<RunOutcome(LineChannel &channel, StopToken &stop, RunObserver &observer)> run,
    std::function<void()> abandon)
{
    // Shared with the job's lambda below, so the token outlives the reset of m_stop in
    // setRunning(false) for as long as the job needs it.
    auto stop = std::make_shared<StopToken>();
    stop->setShortJobServer(m_ctx.instrument); // the setting values window may ask in between
    m_stop = stop;
    // Set before the job is submitted, so that even an early catalogue answer finds its own run
    // current.
    m_reporter->setCurrentRun(++m_runNumber);
    setRunning(true);
    emit m_ctx.mainFocusRequested();
    submitRun(
        *m_ctx.instrument, m_reporter,
        [run, stop](LineChannel &channel, RunObserver &observer) {
            return run(channel, *stop, observer);
        },
        std::move(abandon));
}

void MeasurementRun::requestStop()
{
    // Null while idle, as setRunning(false) drops the token; a stop asked for then has no run to
    // reach.
    if (m_stop)
        m_stop->request();
    if (m_worksheet)
        m_worksheet->requestStop(); // a start of the spreadsheet program is given up
}

void MeasurementRun::setRunning(bool running)
{
    m_running = running;
    m_showRunningState(running);
    m_ctx.windows.setMeasuring(running);
    emit m_ctx.configurationEnabledChanged(!running);
    if (!running)
        m_stop.reset();
}

bool MeasurementRun::finish(const RunOutcome &outcome, const char *fileErrorText)
{
    const QString title = QString::fromLatin1(Msg::AppTitle);
    // What the worksheet could not do: rows the sheet lacks (all of them are in the
    // recovery file), a chart that could not be made.
    QStringList sheetProblems;
    if (m_worksheet) {
        m_worksheet->endRecoveryCopy(); // a window may keep the worksheet for its fit
        if (m_worksheet->stoppedAnswering())
            sheetProblems << SpreadsheetProgram::stoppedAnsweringMessage();
        if (m_worksheet->sheetLost())
            sheetProblems << m_worksheet->sheetLostMessage();
        if (!m_worksheet->chartFailure().isEmpty())
            sheetProblems << SpreadsheetProgram::chartFailedMessage(m_worksheet->chartFailure());
    }
    // Let go only after its problems have been collected above, so the next run cannot report them
    // again.
    m_worksheet.reset();
    switch (outcome.end) {
        // Only this end adds the sheet's problems to its message. The running state is left after
        // the message call has returned.
        case RunEnd::Finished:
            if (!sheetProblems.isEmpty())
                Dialogs::message(m_window, title,
                                 runEndText(outcome) + QStringLiteral("\r\n") +
                                     sheetProblems.join(QStringLiteral("\r\n")),
                                 Dialogs::Icon::Exclamation);
            else
                Dialogs::message(m_window, title, runEndText(outcome));
            emit m_ctx.mainFocusRequested();
            break;
        case RunEnd::FileError:
            Dialogs::message(m_window, title, QString::fromLatin1(fileErrorText),
                             Dialogs::Icon::Exclamation);
            break;
        case RunEnd::SpreadsheetNotFound:
            Dialogs::message(m_window, title,
                             outcome.detail.isEmpty() ? SpreadsheetProgram::notFoundMessage()
                                                      : outcome.detail,
                             Dialogs::Icon::Exclamation);
            break;
        case RunEnd::LinkFailure:
            // Idle comes first here: linkFailed ends the program, and the main window refuses to
            // close while a run is on.
            setRunning(false);
            emit m_ctx.linkFailed(linkFailureText(outcome));
            return false;
    }
    setRunning(false);
    return true;
}
