#pragma once

#include "core/instrument/MeasuredReading.h"
#include "core/instrument/RunObserver.h"
#include "core/instrument/StopToken.h"
#include "core/link/LineChannel.h"
#include "core/types/ModelIndex.h"

// What the sweep, interval and single runs share on the line: the set-up commands of a run,
// one acquisition (values, then monitor values) and showing the values.
namespace Acquisition {

// "TRIG EXT"; "SCAL OFF" unless a 7640; "COMP OFF" unless a 7660 variant 16.
void sendRunSetup(LineChannel &channel, ModelIndex model);

// The reply arrays of one acquisition. Each read starts from empty arrays: a field that
// did not come in this reply is empty, never a value of an earlier one.
struct Reading {
    ReplyFields values = ReplyFields(4);
    ReplyFields monitor = ReplyFields(2);
    int valueFields = 0;   // fields of the last measurement reply
    int monitorFields = 0; // fields of the last monitor reply
    // Bytes found waiting on the line before a query and discarded, over all acquisitions.
    qint64 discardedBytes = 0;

    // Set by a run: the values of its measurement replies. With it (not -1), a reply that is
    // not what the meter measured is a fault: a measurement reply with a value past these, a
    // monitor reply with more than two, a line that came when no reply was asked for (waiting
    // between the two queries, or right after the replies).
    int expectedValues = -1;
    // Bytes waiting before the measurement query are a fault too (a run after its first
    // acquisition: they came after the previous replies were complete).
    bool waitingBytesAreFault = false;
    // Why the last acquisition is not what the meter measured; empty when it is.
    QString fault;

    // True when the last reply lacked one of the first valueCount values (absent or empty),
    // or, with monitor, one of the two monitor values.
    bool missingFields(int valueCount, bool monitor) const;
};

// Read limits of a run: a read waiting on a silent instrument is abandoned once a stop has
// been pending for its grace time, or when replyTimeoutMs (when not -1) has passed.
ReadLimits stopLimits(const StopToken *stop, int replyTimeoutMs = -1);

// Sends query ("*TRG;MEAS?" or "MEAS?") and reads the values; then, when monitor is set,
// "DISP:MONI?" and its two fields. What waits on the line before each query is discarded
// first. Returns the first status that is not ReadStatus::Line; with ReadStatus::Line,
// reading.fault tells a reply that is not what the meter measured (see Reading).
ReadStatus acquire(LineChannel &channel, const QString &query, bool monitor, Reading &reading,
                   const ReadLimits &limits);
ReadStatus acquire(LineChannel &channel, const QString &query, bool monitor, Reading &reading,
                   const StopToken *stop = nullptr);

// The end of a run whose reading `row` (from 1) had reading.fault: the reason, the row left
// out and the rows written before it, for RunOutcome::lineFault. Row 0: a single reading.
QString lineFaultText(qint64 row, const QString &fault, qint64 rowsWritten);

// The record of the last acquisition: values 0 .. valueCount-1 and, with monitor, the two
// monitor values (none without), each as received with its number. The rest of the record
// (pass, index, set value, clock) is the run's to fill.
void takeValues(const Reading &reading, int valueCount, bool monitor, MeasuredReading &measured);

} // namespace Acquisition
