#include "core/instrument/Connect.h"

#include "core/link/SerialLink.h"

namespace Connection {

bool openPort(InstrumentContext &context, int entry, const QString &device, QString *error)
{
    auto link = std::make_unique<SerialLink>();
    const int opened = entry >= 0 ? link->openPort(entry) : link->openDevice(device);
    if (opened != 1) {
        if (error)
            *error = link->errorString();
        return false;
    }
    context.install(std::move(link));
    return true;
}

Attempt connectAndIdentify(InstrumentContext &context, const PortOpener &open, int checkTimeoutMs,
                           const ReadLimits &identifyLimits)
{
    Attempt attempt;
    attempt.opened = open(context, &attempt.openError);
    if (!attempt.opened)
        return attempt;
    attempt.check = checkConnection(*context.channel(), checkTimeoutMs);
    if (attempt.check != CheckResult::Answered) {
        context.close(); // ClosePort
        return attempt;
    }
    attempt.identity = identifyModel(*context.channel(), identifyLimits);
    return attempt;
}

} // namespace Connection
