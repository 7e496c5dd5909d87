#pragma once

#include "core/instrument/RunObserver.h"
#include "core/instrument/StopToken.h"
#include "core/link/LineChannel.h"

// What the sweep, interval and single runs share on the line: the set-up commands of a run,
// one acquisition (values, then monitor values) and showing the values.
namespace Acquisition {

// "TRIG EXT"; "SCAL OFF" unless model 1; "COMP OFF" unless model 4.
void sendRunSetup(LineChannel &channel, int modelIndex);

// The reply arrays a run reuses across acquisitions (elements past a reply keep old text).
struct Reading {
    ReplyFields values = ReplyFields(4);
    ReplyFields monitor = ReplyFields(2);
};

// Read limits of a run: a read waiting on a silent instrument is abandoned once a stop has
// been pending for its grace time.
ReadLimits stopLimits(const StopToken *stop);

// Sends query ("*TRG;MEAS?" or "MEAS?") and reads the values; then, when monitor is set,
// "DISP:MONI?" and its two fields. Returns the first status that is not ReadStatus::Line.
ReadStatus acquire(LineChannel &channel, const QString &query, bool monitor, Reading &reading,
                   const StopToken *stop = nullptr);

// The FormatValue text of values 0 .. count-1 to the value window rows.
void showValues(RunObserver &observer, const ReplyFields &values, int count);

} // namespace Acquisition
