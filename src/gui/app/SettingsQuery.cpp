/*
 * Reads the instrument's settings without blocking the window. The press prepares a private copy
 * and the limits, the instrument thread fills the copy, and a posted call back on the
 * application's thread re-enables the button and acts on the status.
 */
#include "gui/app/SettingsQuery.h"

#include "core/Messages.h"
#include "gui/app/AppContext.h"
#include "gui/app/Dialogs.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>

namespace {
int g_timeoutMs = QueryReplyTimeoutMs;
}

int settingsQueryTimeoutMs() { return g_timeoutMs; }

void setSettingsQueryTimeoutMs(int ms) { g_timeoutMs = ms; }

void showNoResponse(QWidget *parent)
{
    Dialogs::message(parent, QString::fromLatin1(Msg::AppTitle),
                     QString::fromLatin1(Msg::NoResponse), Dialogs::Icon::Exclamation);
}

void querySettings(AppContext &ctx, QPushButton *asker, std::function<void()> done)
{
    if (!asker->isEnabled())
        return; // the query of an earlier press is under way
    asker->setEnabled(false);
    // The job works on this copy, so the instrument thread does not touch ctx.settings, and a read
    // that breaks off halfway leaves them as they were.
    auto settings = std::make_shared<InstrumentSettings>(ctx.settings);
    const ModelIndex model = ctx.modelIndex;
    QPointer<QPushButton> guard(asker); // goes with its window
    AppContext *context = &ctx;
    // The time-out is fixed at the press; a later change applies to the next query.
    const ReadLimits limits{settingsQueryTimeoutMs(), {}};
    ctx.instrument->submit(
        [guard, context, settings, model, limits, done](InstrumentContext &instrument) {
            const ReadStatus status = instrument.channel()
                                          ? settings->query(*instrument.channel(), model, limits)
                                          : ReadStatus::Aborted;
            InstrumentThread::post(QCoreApplication::instance(), [guard, context, settings, status,
                                                                  done] {
                // Tested here and not in the job, since the button belongs to this thread and
                // cannot vanish between test and use.
                if (!guard)
                    return;
                // Done before the status is looked at, so the button is usable again after a
                // failure too.
                guard->setEnabled(true);
                if (status == ReadStatus::Failed) {
                    emit context->linkFailed(QString::fromLatin1(Msg::InputError));
                    return;
                }
                if (status == ReadStatus::TimedOut) {
                    showNoResponse(guard->window());
                    return;
                }
                if (status != ReadStatus::Line)
                    return; // no instrument, or the program is ending
                context->settings = *settings;
                done();
            });
        });
}
