#pragma once

#include "core/instrument/RunObserver.h"
#include "core/instrument/StopToken.h"
#include "core/link/LineChannel.h"

// The live test measurement (RunTestMeasurement): ":TRIG EXT", then cycle after cycle
// "*TRG;MEAS?" with its values read and shown, until a stop is requested (seen at the end of
// a cycle), then ":TRIG INT" once. Nothing is recorded. Run it on the instrument thread.
namespace TestMeasurement {

// valueCount is ValueCount, taken once for the whole run. A read that waits on a silent
// instrument is abandoned once the stop has been pending for StopToken::GraceMs, so a stop
// always ends the run. A failed read ends the run as RunEnd::LinkFailure without ":TRIG INT".
RunOutcome run(LineChannel &channel, int valueCount, RunObserver &observer, const StopToken &stop);

} // namespace TestMeasurement
