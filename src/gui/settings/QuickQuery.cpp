#include "gui/settings/QuickQuery.h"

#include "core/Messages.h"
#include "gui/app/AppContext.h"
#include "gui/app/SettingsQuery.h"

#include <QPointer>
#include <QWidget>

namespace QuickQuery {

void submit(AppContext &ctx, QWidget *receiver, const Cancel &cancel, Ask ask, Done done)
{
    // Replies are posted to the instrument thread object, which outlives every window; the
    // receiver is checked there, on the window thread.
    InstrumentThread *thread = ctx.instrument;
    AppContext *context = &ctx;
    QPointer<QWidget> guard(receiver);
    const int timeoutMs = settingsQueryTimeoutMs();
    thread->submit([=](InstrumentContext &c) {
        LineChannel *channel = c.channel();
        if (!channel)
            return;
        const ReadLimits limits{timeoutMs, [cancel] { return cancel->load(); }};
        QStringList replies;
        const ReadStatus status = ask(*channel, limits, replies);
        InstrumentThread::post(thread, [=] {
            if (status == ReadStatus::Failed) {
                emit context->linkFailed(QString::fromLatin1(Msg::InputError));
                return;
            }
            if (status == ReadStatus::TimedOut && guard) {
                // The dialog has nothing to show or send: it closes after the message.
                showNoResponse(guard);
                if (guard)
                    guard->close();
                return;
            }
            if (status == ReadStatus::Line && guard)
                done(replies);
        });
    });
}

ReadStatus askField0(LineChannel &channel, const QString &command, const ReadLimits &limits,
                     QStringList &replies)
{
    channel.sendLine(command);
    ReplyFields fields;
    const ReadStatus status = channel.readFields(fields, limits);
    replies.append(fields.value(0));
    return status;
}

} // namespace QuickQuery
