/*
 * Runs one question-and-answer exchange with the meter and judges whether the replies belong to
 * the questions. An acquisition clears what waits on the line, sends the measurement query,
 * optionally does the same for the monitor query, and leaves texts and field counts in a Reading
 * that the caller keeps between acquisitions. Transport trouble comes back as the status, while a
 * reply out of step comes back as fault text beside ReadStatus::Line, so a caller has to look at
 * both. Only after that are the texts turned into a measured record.
 */
#include "core/instrument/Acquisition.h"

#include "core/instrument/Commands.h"
#include "core/instrument/Model.h"
#include "core/models/MeterModel.h"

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

// The count is compared first, so the loop reads only fields that arrived. With valueCount 2, a
// reply of one field is lacking, and so is one of two fields whose second is empty.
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

// The callback keeps the bare pointer, so the token must outlive the returned limits. Without a
// token no giveUp is set, and only the timeout is passed on.
ReadLimits stopLimits(const StopToken *stop, int replyTimeoutMs)
{
    ReadLimits limits;
    limits.timeoutMs = replyTimeoutMs;
    if (stop)
        limits.giveUp = [stop] { return stop->pendingReadAbandoned(); };
    return limits;
}

namespace {
// Bytes waiting on the line when none should: discarded; with `fault` armed, the reason of a
// fault (empty when nothing waited).
QString takeWaitingBytes(LineChannel &channel, bool fault, const char *when, qint64 &discarded)
{
    const qsizetype waiting = channel.discardInput();
    if (waiting == 0)
        return {};
    // Bytes are added to the running total only when they are tolerated; when they are a fault,
    // their number goes into the message instead.
    if (!fault) {
        discarded += waiting;
        return {};
    }
    return QStringLiteral("%1 bytes came from the meter %2, when no reply was asked for")
        .arg(waiting)
        .arg(QLatin1String(when));
}

// One query and its reply into fields cleared first, padded to size with empty texts;
// received is the number of fields the reply held.
ReadStatus query(LineChannel &channel, const QString &command, ReplyFields &fields, int size,
                 int &received, const ReadLimits &limits)
{
    fields.clear();
    received = 0;
    channel.sendLine(command);
    const ReadStatus status = channel.readFields(fields, limits);
    if (status == ReadStatus::Line)
        received = int(fields.size());
    // Padding lets callers index up to size whatever came, also after a failed read; received
    // keeps the true count, so a padded field can still be told from one sent empty.
    while (fields.size() < size)
        fields.append(QString());
    return status;
}

// A reply with a field past `expected` that is not empty answers another question.
QString extraFields(const ReplyFields &fields, int received, int expected, const char *what)
{
    // Surplus fields that are empty are tolerated: with 2 expected, a third empty field passes,
    // but a third field with text is a fault.
    for (int k = expected; k < received; ++k) {
        if (fields.at(k).isEmpty())
            continue;
        return QStringLiteral("the %1 reply \"%2\" holds %3 fields, not %4")
            .arg(QLatin1String(what), fields.mid(0, received).join(QLatin1Char(',')))
            .arg(received)
            .arg(expected);
    }
    return {};
}
} // namespace

ReadStatus acquire(LineChannel &channel, const QString &command, bool monitor, Reading &reading,
                   const ReadLimits &limits)
{
    // The monitor part is reset even when no monitor query follows, so values of an earlier
    // acquisition can't be taken for this one's.
    reading.monitor.fill(QString());
    reading.monitorFields = 0;
    reading.fault.clear();
    const bool checked = reading.expectedValues >= 0;
    reading.fault = takeWaitingBytes(channel, checked && reading.waitingBytesAreFault,
                                     "after the previous reading (which may itself hold the "
                                     "answer to another query)",
                                     reading.discardedBytes);
    // Nothing has been sent at this point; the status is still Line because the channel did not
    // fail, and the fault text carries the outcome.
    if (!reading.fault.isEmpty())
        return ReadStatus::Line;
    ReadStatus status = query(channel, command, reading.values, 4, reading.valueFields, limits);
    if (status != ReadStatus::Line)
        return status;
    // With no parameter selected the reply is read and not used: it is not looked at.
    if (reading.expectedValues > 0)
        reading.fault =
            extraFields(reading.values, reading.valueFields, reading.expectedValues, "measurement");
    if (!reading.fault.isEmpty())
        return status;
    if (monitor) {
        // Here waitingBytesAreFault plays no part: once expectedValues is set, anything arriving
        // between the two queries is a fault, even in the first acquisition.
        reading.fault = takeWaitingBytes(channel, checked, "after the measurement reply",
                                         reading.discardedBytes);
        if (!reading.fault.isEmpty())
            return ReadStatus::Line;
        status = query(channel, Cmd::dispMoni(), reading.monitor, 2, reading.monitorFields, limits);
        if (status != ReadStatus::Line)
            return status;
        if (checked)
            reading.fault = extraFields(reading.monitor, reading.monitorFields, 2, "monitor");
        if (!reading.fault.isEmpty())
            return status;
    }
    // This looks only at what has already arrived. Bytes that come later are met by the check at
    // the start of the next acquisition, as are all leftovers when expectedValues is -1.
    if (checked)
        reading.fault = takeWaitingBytes(channel, true, "after the reply", reading.discardedBytes);
    return status;
}

ReadStatus acquire(LineChannel &channel, const QString &command, bool monitor, Reading &reading,
                   const StopToken *stop)
{
    // The token gets its turn before any byte is discarded or sent, so no query is outstanding
    // during the call.
    if (stop)
        stop->betweenMeasurements();
    return acquire(channel, command, monitor, reading, stopLimits(stop));
}

QString lineFaultText(qint64 row, const QString &fault, qint64 rowsWritten)
{
    if (row <= 0)
        return QStringLiteral(
                   "The line is out of step with the meter: %1. The reading was left "
                   "out.")
            .arg(fault);
    return QStringLiteral(
               "The line is out of step with the meter: %1. Row %2 was left out; %3 rows were "
               "written before it.")
        .arg(fault)
        .arg(row)
        .arg(rowsWritten);
}

void takeValues(const Reading &reading, int valueCount, bool monitor, MeasuredReading &measured)
{
    measured.values.resize(valueCount);
    // Reading with value() gives an empty text for an index past the end, so a short reply still
    // yields valueCount entries.
    for (int k = 0; k < valueCount; ++k)
        measured.values[k] = MeasuredValue::fromReply(reading.values.value(k));
    measured.monitor.resize(monitor ? 2 : 0);
    for (int k = 0; k < measured.monitor.size(); ++k)
        measured.monitor[k] = MeasuredValue::fromReply(reading.monitor.value(k));
}

} // namespace Acquisition
