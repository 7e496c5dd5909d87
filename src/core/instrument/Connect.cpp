/*
 * Opens a line to the instrument and runs the first two exchanges on it in order, the check and
 * then the identification. The way of opening is passed in, and an opener that returns true must
 * have installed a channel, because the next steps dereference it.
 */
#include "core/instrument/Connect.h"

#include "core/link/SerialLink.h"

namespace Connection {

bool openPort(InstrumentContext &context, int entry, const QString &device, QString *error,
              QString *advice)
{
    auto link = std::make_unique<SerialLink>();
    const bool opened = entry >= 0 ? link->openPort(entry) : link->openDevice(device);
    if (!opened) {
        if (error)
            *error = link->errorString();
        if (advice)
            *advice = link->openAdvice();
        return false;
    }
    // Reached only with an open link, so a failed open leaves the context's previous channel
    // installed.
    context.install(std::move(link));
    return true;
}

Attempt connectAndIdentify(InstrumentContext &context, const PortOpener &open, int checkTimeoutMs,
                           const ReadLimits &identifyLimits)
{
    Attempt attempt;
    attempt.opened = open(context, &attempt.openError, &attempt.openAdvice);
    if (!attempt.opened)
        return attempt;
    attempt.check = checkConnection(*context.channel(), checkTimeoutMs);
    if (attempt.check != CheckResult::Answered) {
        // Copied before close(), which destroys the channel.
        attempt.linkError = context.channel()->errorString();
        context.close(); // ClosePort
        return attempt;
    }
    attempt.identity = identifyModel(*context.channel(), identifyLimits);
    if (attempt.identity.status != ReadStatus::Line)
        attempt.linkError = context.channel()->errorString();
    return attempt;
}

} // namespace Connection
