/*
 * Carries out the exchange with the instrument that the different runs have in common. A run sends
 * its set-up once, then calls acquire() for each measurement with the same Reading, which is
 * cleared each time except for its running count of discarded bytes. The returned status tells
 * whether a reply came; missingFields() then tells whether that reply was complete.
 */
#include "core/instrument/Acquisition.h"

#include "core/instrument/Commands.h"
#include "core/instrument/Model.h"
#include "core/models/MeterModel.h"
#include "core/params/ValueText.h"

namespace Acquisition {

void sendRunSetup(LineChannel &channel, ModelIndex model)
{
    channel.sendLine(Cmd::trigExt());
    const MeterModel &row = meterModel(model);
    if (row.takesScaleOff)
        channel.sendLine(Cmd::scaleOffShort());
    if (row.takesCompOff)
        channel.sendLine(Cmd::compOff());
}

// The arrays are padded with empty texts, so their size proves nothing. The received count is
// compared first, then each expected field is checked, which also catches a gap between two
// commas.
bool Reading::missingFields(int valueCount, bool monitor) const
{
    const auto lacks = [](const ReplyFields &fields, int received, int expected) {
        if (received < expected)
            return true;
        for (int k = 0; k < expected; ++k)
            if (fields.at(k).isEmpty())
                return true;
        return false;
    };
    return lacks(values, valueFields, valueCount) ||
           (monitor && lacks(this->monitor, monitorFields, 2));
}

ReadLimits stopLimits(const StopToken *stop, int replyTimeoutMs)
{
    ReadLimits limits;
    limits.timeoutMs = replyTimeoutMs;
    // The function keeps the bare pointer, so the token must outlive the limits. Without a token
    // no give-up condition is set here.
    if (stop)
        limits.giveUp = [stop] { return stop->pendingReadAbandoned(); };
    return limits;
}

namespace {
// One query and its reply into fields cleared first, padded to size with empty texts;
// received is the number of fields the reply held.
ReadStatus query(LineChannel &channel, const QString &command, ReplyFields &fields, int size,
                 int &received, const ReadLimits &limits, qint64 &discarded)
{
    // Must come before the send: a late reply to an earlier query would otherwise be read as the
    // answer to this one.
    discarded += channel.discardInput();
    fields.clear();
    received = 0;
    channel.sendLine(command);
    const ReadStatus status = channel.readFields(fields, limits);
    if (status == ReadStatus::Line)
        received = int(fields.size());
    // Padding also follows a failed read, so callers can index the usual fields whatever the
    // status. A longer reply is not cut.
    while (fields.size() < size)
        fields.append(QString());
    return status;
}
} // namespace

ReadStatus acquire(LineChannel &channel, const QString &command, bool monitor, Reading &reading,
                   const ReadLimits &limits)
{
    // Cleared here because the monitor query may not take place, and old monitor values must not
    // appear beside new measurement values.
    reading.monitor.fill(QString());
    reading.monitorFields = 0;
    const ReadStatus status = query(channel, command, reading.values, 4, reading.valueFields,
                                    limits, reading.discardedBytes);
    if (status != ReadStatus::Line || !monitor)
        return status;
    return query(channel, Cmd::dispMoni(), reading.monitor, 2, reading.monitorFields, limits,
                 reading.discardedBytes);
}

ReadStatus acquire(LineChannel &channel, const QString &command, bool monitor, Reading &reading,
                   const StopToken *stop)
{
    // Comes before anything is sent, so no query is outstanding during this call.
    if (stop)
        stop->betweenMeasurements();
    return acquire(channel, command, monitor, reading, stopLimits(stop));
}

void showValues(RunObserver &observer, const ReplyFields &values, int count)
{
    for (int k = 0; k < count; ++k)
        observer.showValue(k, shownValue(values.value(k)));
}

} // namespace Acquisition
