/*
 * Runs a series of measurements at a fixed interval and writes each reading as a row to the chosen
 * outputs. run() checks the file, opens the outputs and hands them to runTo(), which writes the
 * header, sets up the instrument and loops over trigger, read, write and report. Both work on the
 * shared m_outcome, whose counts grow row by row and whose end state is filled in where the loop
 * is left.
 */
#include "core/interval/IntervalRun.h"

#include "core/instrument/Acquisition.h"
#include "core/instrument/Commands.h"

#include <utility>

// The file may be null when the destination writes none; run() checks this before any command is
// sent.
IntervalRun::IntervalRun(LineChannel &channel, const IntervalRunSetup &setup, TextResultFile *file,
                         const StopToken &stop, RunObserver &observer, PacingClock &clock)
    : m_channel(channel),
      m_setup(setup),
      m_file(file),
      m_stop(stop),
      m_observer(observer),
      m_clock(clock)
{
}

RunHeader IntervalRun::header(const IntervalRunSetup &setup)
{
    RunHeader header;
    header.captions = setup.captions;
    header.units = setup.units;
    header.timeColumn = true;
    header.monitor = setup.monitor;
    if (setup.settings)
        header.settingsBlock = settingsBlock(setup.settingRows);
    return header;
}

RunDescription IntervalRun::describe(const IntervalRunSetup &setup)
{
    RunDescription run;
    run.kind = RunKind::Interval;
    run.mode = QStringLiteral("fixed");
    run.parameters = setup.captions;
    run.units = setup.units;
    // Taken from header(), so that the description and the result header follow the same rule: the
    // block is filled only when settings are on.
    run.settingsBlock = header(setup).settingsBlock;
    run.start = QDateTime::currentDateTime();
    return run;
}

RunOutcome IntervalRun::run()
{
    m_outcome = {};
    // A file destination needs its open file. The caller keeps the file and the worksheet:
    // the run's outputs hold them without owning them.
    if (destinationOf(m_setup.destination).writesFile && (!m_file || !m_file->isOpen())) {
        m_outcome.end = RunEnd::FileError;
        return m_outcome;
    }
    RunOutputRequest request;
    request.run = m_description.value_or(describe(m_setup));
    request.destination = m_setup.destination;
    // Aliasing an empty shared_ptr stores the raw pointer without a control block, so nothing is
    // deleted when the outputs go. The file must therefore outlive them.
    request.parts.file = std::shared_ptr<TextResultFile>(std::shared_ptr<void>(), m_file);
    request.parts.worksheet =
        std::shared_ptr<WorksheetOutput>(std::shared_ptr<void>(), m_worksheet);
    request.wholeRunOutputs = m_wholeRunOutputs;
    request.onRecorded = m_onRecorded;
    const std::unique_ptr<RunOutputs> outputs = openRunOutputs(std::move(request));
    const RunOutcome outcome = runTo(*outputs);
    // Reached for each way runTo() returns, failures included, so the outputs learn how the run
    // ended.
    outputs->finish(outcome);
    return outcome;
}

RunOutcome IntervalRun::runTo(RunSink &sink)
{
    if (!sink.begin(header(m_setup))) {
        // The sink is opened before the instrument is set up, so on this path no command has been
        // sent and there is no trigger mode to restore.
        if (needsSpreadsheet(m_setup.destination)) {
            m_outcome.end = RunEnd::SpreadsheetNotFound;
            m_outcome.detail = sink.failureDetail();
            return m_outcome;
        }
        return failed(sink);
    }

    Acquisition::sendRunSetup(m_channel, m_setup.modelIndex);

    const int valueCount = int(m_setup.captions.size());
    PacingTimer timer(m_clock);
    timer.setPlan(planInterval(m_setup.interval));
    Acquisition::Reading reading;
    reading.expectedValues = valueCount;
    const ReadLimits limits = Acquisition::stopLimits(&m_stop, m_setup.replyTimeoutMs);
    qint64 firstTriggerMs = -1;
    MeasuredReading measured;
    for (qint64 i = 1;; ++i) {
        // The first measurement starts without waiting. A stop during a later wait ends the loop
        // before another trigger, and the rows already written stay.
        if (i > 1 && !waitForNextMeasurement(timer, m_stop, m_observer)) {
            m_outcome.stopped = true;
            break;
        }
        // Armed before the reading, so the time it takes is part of the interval: with 10 s set
        // and 3 s used, about 7 s are left to wait.
        timer.start(); // the interval counts from the start of this measurement
        m_observer.showMeasurementNumber(i);
        const qint64 triggerMs = m_clock.nowMs();
        // -1 means no trigger yet. With the first at 5000 ms and the next at 15000 ms, the rows
        // get 0 and 10000 ms elapsed.
        if (firstTriggerMs < 0)
            firstTriggerMs = triggerMs;

        m_stop.betweenMeasurements(); // a short job waiting for the line goes first
        const ReadStatus status =
            Acquisition::acquire(m_channel, Cmd::trgMeas(), m_setup.monitor, reading, limits);
        // Taking the count also zeroes it, because the same reading object serves the whole run
        // and bytes must not be added twice.
        m_outcome.discardedBytes += std::exchange(reading.discardedBytes, 0);
        if (status == ReadStatus::Failed) {
            sink.end();
            m_outcome.end = RunEnd::LinkFailure;
            m_outcome.detail = m_channel.errorString();
            return m_outcome;
        }
        if (status != ReadStatus::Line) { // abandoned: the row is dropped
            m_outcome.stopped = true;
            m_outcome.replyAbandoned = true;
            // A time-out sets stopped too, although nobody asked for a stop; this flag tells the
            // two apart for runEndText().
            m_outcome.replyTimedOut = status == ReadStatus::TimedOut;
            break;
        }
        if (!reading.fault.isEmpty()) {
            sink.end();
            m_outcome.end = RunEnd::LinkFailure;
            m_outcome.lineFault =
                Acquisition::lineFaultText(i, reading.fault, m_outcome.rowsWritten);
            m_outcome.detail = m_outcome.lineFault;
            // A line out of step still carries commands: the meter is not left on external
            // trigger.
            m_channel.sendLine(Cmd::trigInt());
            return m_outcome;
        }
        reading.waitingBytesAreFault = true; // from the second reading on

        measured.index = i;
        Acquisition::takeValues(reading, valueCount, m_setup.monitor, measured);
        measured.clock = m_clockTime();
        measured.elapsedMs = triggerMs - firstTriggerMs;
        // Writing comes before showing and counting, so a row the sink refuses is neither
        // displayed nor included in rowsWritten.
        if (!sink.writeRow(measured))
            return failed(sink);
        m_observer.showReading(measured);
        ++m_outcome.rowsWritten;
        if (reading.missingFields(valueCount, m_setup.monitor))
            ++m_outcome.rowsMissingFields;
        m_observer.rowMeasured(measured);
        m_observer.rowWritten(i, m_setup.count);
        // With a count of 3 the loop ends after the third row, without a last wait. A count of 0
        // never matches, as i starts at 1, so such a run goes on until it is stopped or fails.
        if (i == m_setup.count)
            break;
    }

    // A stop, an abandoned reply and a full count all end here; the failure paths return earlier
    // and do their own closing.
    sink.end();
    timer.stop();
    m_channel.sendLine(Cmd::trigInt());
    return m_outcome;
}

// A row or the header could not be written to the file: it is closed with what it holds.
RunOutcome IntervalRun::failed(RunSink &sink)
{
    m_outcome.end = sink.failureEnd();
    m_outcome.detail = sink.failureDetail();
    sink.abandon();
    // The setup decides whether the meter goes back to internal trigger after a failed write.
    if (m_setup.endCommandsAfterFileError)
        m_channel.sendLine(Cmd::trigInt());
    return m_outcome;
}
