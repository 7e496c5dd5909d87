#include "gui/app/MeasurementRun.h"

#include "core/Messages.h"
#include "core/instrument/RunEndText.h"
#include "gui/app/AppContext.h"
#include "gui/app/Dialogs.h"
#include "gui/app/RunJob.h"

#include <QWidget>

MeasurementRun::MeasurementRun(AppContext &ctx, QWidget *window,
                               std::function<void(bool running)> showRunningState)
    : m_ctx(ctx), m_window(window), m_showRunningState(std::move(showRunningState))
{
}

void MeasurementRun::start(std::function<RunOutcome(LineChannel &channel, StopToken &stop)> run,
                           std::function<void()> abandon,
                           std::function<void(const RunOutcome &outcome)> ended)
{
    auto stop = std::make_shared<StopToken>();
    m_stop = stop;
    setRunning(true);
    m_ctx.focusMain();
    submitRun(
        *m_ctx.instrument, m_window,
        [run, stop](LineChannel &channel) { return run(channel, *stop); }, std::move(abandon),
        std::move(ended));
}

void MeasurementRun::requestStop()
{
    if (m_stop)
        m_stop->request();
}

void MeasurementRun::setRunning(bool running)
{
    m_running = running;
    m_showRunningState(running);
    m_ctx.windows.setMeasuring(running);
    m_ctx.setConfigurationEnabled(!running);
    if (!running)
        m_stop.reset();
}

bool MeasurementRun::finish(const RunOutcome &outcome, const char *fileErrorText)
{
    const QString title = QString::fromLatin1(Msg::AppTitle);
    switch (outcome.end) {
        case RunEnd::Finished:
            Dialogs::message(m_window, title, runEndText(outcome));
            m_ctx.focusMain();
            break;
        case RunEnd::FileError:
            Dialogs::message(m_window, title, QString::fromLatin1(fileErrorText),
                             Dialogs::Icon::Exclamation);
            break;
        case RunEnd::SpreadsheetNotFound:
            Dialogs::message(m_window, title, QString::fromLatin1(Msg::ExcelNotFound),
                             Dialogs::Icon::Exclamation);
            break;
        case RunEnd::LinkFailure:
            setRunning(false);
            m_ctx.linkFailed(QString::fromLatin1(Msg::InputError));
            return false;
    }
    setRunning(false);
    return true;
}
