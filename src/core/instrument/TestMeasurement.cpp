/*
 * Triggers and shows readings in a loop until a stop is requested; external trigger is set before
 * the loop and internal trigger restored after it.
 */
#include "core/instrument/TestMeasurement.h"

#include "core/instrument/Acquisition.h"
#include "core/instrument/Commands.h"

namespace TestMeasurement {

RunOutcome run(LineChannel &channel, int valueCount, RunObserver &observer, const StopToken &stop)
{
    RunOutcome outcome;
    Acquisition::Reading reading;
    MeasuredReading measured;
    channel.sendLine(Cmd::trigExtColon());
    // The stop is tested after the cycle, so one measurement is triggered even when the stop was
    // requested beforehand.
    do {
        const ReadStatus status =
            Acquisition::acquire(channel, Cmd::trgMeas(), false, reading, &stop);
        if (status == ReadStatus::Failed) {
            outcome.end = RunEnd::LinkFailure;
            outcome.detail = channel.errorString();
            return outcome;
        }
        // A reading abandoned by the stop shows nothing: its fields are incomplete.
        if (status == ReadStatus::Line) {
            Acquisition::takeValues(reading, valueCount, false, measured);
            observer.showReading(measured);
        }
    } while (!stop.requested());
    channel.sendLine(Cmd::trigIntColon());
    // The loop is left this way only by a stop, so no test is needed; a failed line has returned
    // above.
    outcome.stopped = true;
    return outcome;
}

} // namespace TestMeasurement
