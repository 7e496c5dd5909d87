/*
 * Drives a sweep over the line to the instrument: for each pass it opens the sink, prepares the
 * instrument, measures value by value and closes the sink again. run() holds the passes and the
 * two timers, while measurePass() does the rows of one pass and tells how it ended. Both work on
 * one outcome, so row counts carry on from pass to pass. A completed or stopped run puts the
 * instrument back on the first list value and sends "TRIG INT"; failures leave through failed().
 */
#include "core/sweep/SweepRun.h"

#include "core/instrument/Acquisition.h"
#include "core/instrument/Commands.h"
#include "core/sweep/SweepModes.h"

#include <algorithm>
#include <utility>

SweepRun::SweepRun(LineChannel &channel, const SweepRunSetup &setup, RunSink &sink,
                   RunObserver &observer, const StopToken &stop)
    : m_channel(channel), m_setup(setup), m_sink(sink), m_observer(observer), m_stop(stop)
{
}

int SweepRun::passCount(const SweepRunSetup &setup)
{
    // Repetition counts only with a new sheet per pass: a repeat count of 3 gives three passes
    // there and one for any other destination. A count below 1 still gives one pass.
    if (setup.destination == DataDestination::NewSheet && setup.options.repeat)
        return std::max(setup.options.repeatCount, 1);
    return 1;
}

RunDescription SweepRun::describe(const SweepRunSetup &setup)
{
    RunDescription run;
    run.kind = RunKind::Sweep;
    // The word is a view with no promised end mark, so its length is passed along.
    const std::string_view mode = sweepModeWord(setup.sweepMode);
    run.mode = QString::fromLatin1(mode.data(), qsizetype(mode.size()));
    run.parameters = setup.captions.mid(0, setup.valueCount);
    run.units = setup.units.mid(0, setup.valueCount);
    run.settingName = sweepSettingName(setup.sweepMode);
    run.settingValues = setup.settingValues;
    if (setup.options.sendSettings)
        run.settingsBlock = settingsBlock(setup.settingRows);
    run.start = QDateTime::currentDateTime();
    return run;
}

void SweepRun::sendSetting(const QString &value)
{
    m_channel.sendLine(Cmd::sweepSetting(m_setup.sweepMode, value));
}

// The outcome comes in by value with the rows counted so far; only its end and detail are filled
// in here, so a failed run still reports what it wrote.
RunOutcome SweepRun::failed(RunEnd end, const QString &detail, RunOutcome outcome)
{
    m_sink.abandon();
    if (end == RunEnd::FileError && m_setup.endCommandsAfterFileError &&
        !m_setup.settingValues.isEmpty()) {
        sendSetting(m_setup.settingValues.first());
        m_channel.sendLine(Cmd::trigInt());
    }
    // A line out of step still carries commands: the meter is not left on external trigger.
    if (end == RunEnd::LinkFailure && !outcome.lineFault.isEmpty())
        m_channel.sendLine(Cmd::trigInt());
    outcome.end = end;
    outcome.detail = detail;
    return outcome;
}

RunOutcome SweepRun::run()
{
    RunOutcome outcome;
    const SweepOptions &options = m_setup.options;
    const int passes = m_adaptive ? 1 : passCount(m_setup);

    PacingTimer stepTimer(*m_clock);
    stepTimer.setPlan(planInterval(options.stepInterval));
    PacingTimer repeatTimer(*m_clock);
    repeatTimer.setPlan(planRepeatInterval(options.repeatInterval));
    // A repeat interval of one second is waited without a countdown.
    std::function<void(int)> countdown;
    if (options.repeatInterval > 1)
        countdown = [this](int seconds) { m_observer.showCountdown(seconds); };

    RunHeader header;
    header.settingName = sweepSettingName(m_setup.sweepMode);
    header.captions = m_setup.captions.mid(0, m_setup.valueCount);
    header.units = m_setup.units.mid(0, m_setup.valueCount);
    header.timeColumn = options.timeColumn();
    header.monitor = options.monitor;
    if (options.sendSettings)
        header.settingsBlock = settingsBlock(m_setup.settingRows);

    if (m_setup.settingValues.isEmpty())
        return outcome; // nothing to measure: the list check never lets this happen
    // The total is what progress is shown against: 20 values in 3 passes give 60. For an adaptive
    // sweep it is the budget, an upper bound that may not be reached.
    const qint64 total =
        m_adaptive ? m_adaptive->budget() : qint64(m_setup.settingValues.size()) * passes;

    // The loop has no condition of its own and is left only by the returns inside it. The sink is
    // opened before the repeat wait, so a later pass has its destination ready while the countdown
    // runs.
    for (int pass = 1;; ++pass) {
        if (!m_sink.begin(header))
            return failed(m_sink.failureEnd(), m_sink.failureDetail(), outcome);

        PassEnd end = PassEnd::Complete;
        // A stop during the wait skips the measuring but not the steps after it: the sink is still
        // ended and the closing commands are still sent.
        if (pass > 1 && !repeatTimer.wait(m_stop, countdown))
            end = PassEnd::Stopped;
        if (end == PassEnd::Complete) {
            // The period to the next pass counts from just before this pass's "TRIG EXT".
            if (pass != passes)
                repeatTimer.start();
            Acquisition::sendRunSetup(m_channel, m_setup.modelIndex);
            if (m_setup.sweepMode != SweepMode::Frequency)
                m_channel.sendLine(Cmd::sweepLevelMode(m_setup.sweepMode));
            end = measurePass(pass, stepTimer, total, outcome);
        }
        if (end == PassEnd::SinkFailed)
            return failed(m_sink.failureEnd(), m_sink.failureDetail(), outcome);
        if (end == PassEnd::LinkFailed)
            return failed(RunEnd::LinkFailure,
                          outcome.lineFault.isEmpty() ? m_channel.errorString() : outcome.lineFault,
                          outcome);

        // End of the pass: the instrument goes back to the first value of the list.
        if (!m_sink.end())
            return failed(m_sink.failureEnd(), m_sink.failureDetail(), outcome);
        // This is the list's first value even in an adaptive sweep, which is why an empty list is
        // turned away before the first pass.
        const QString &first = m_setup.settingValues.first();
        sendSetting(first);
        m_observer.showSettingValue(first);
        // A stopped pass takes the same way out as the last one. An abandoned reply counts as
        // stopped even when nobody asked for a stop, as after a reply time-out.
        if (pass >= passes || m_stop.requested() || outcome.replyAbandoned) {
            stepTimer.stop();
            repeatTimer.stop();
            m_channel.sendLine(Cmd::trigInt());
            outcome.stopped = m_stop.requested() || outcome.replyAbandoned;
            return outcome;
        }
    }
}

SweepRun::PassEnd SweepRun::measurePass(int pass, PacingTimer &stepTimer, qint64 total,
                                        RunOutcome &outcome)
{
    const QStringList &values = m_setup.settingValues;
    const qsizetype last = values.size() - 1;
    const bool monitor = m_setup.options.monitor;
    Acquisition::Reading reading;
    reading.expectedValues = m_setup.valueCount;
    // In a second pass rows have already been written, so the check is on from its first reading.
    reading.waitingBytesAreFault = outcome.rowsWritten > 0; // from the run's second reading
    const ReadLimits limits = Acquisition::stopLimits(&m_stop, m_setup.replyTimeoutMs);

    MeasuredReading measured;
    measured.pass = pass;
    // An adaptive sweep has no last step; it ends when nextValue() returns nothing.
    for (qsizetype step = 0; m_adaptive || step <= last; ++step) {
        std::optional<QString> chosen;
        if (m_adaptive) {
            // measured is declared outside the loop, so here it still holds the row of the
            // previous step.
            chosen = m_adaptive->nextValue(step > 0 ? &measured : nullptr);
            if (!chosen)
                break; // the adaptive sweep has ended
        }
        const QString value = m_adaptive ? *chosen : values.at(step);
        m_observer.showSettingValue(value);
        sendSetting(value);
        // The trigger waits out the step interval counted from the previous trigger; a stop
        // during the wait leaves the value just set unmeasured.
        if (step > 0 && !waitForNextMeasurement(stepTimer, m_stop, m_observer))
            return PassEnd::Stopped;
        // No trigger follows the last value of a list, so its interval is not started. An adaptive
        // sweep cannot know which value is its last and starts it each time.
        if (m_adaptive || step != last)
            stepTimer.start();

        m_stop.betweenMeasurements(); // a short job waiting for the line goes first
        const qint64 triggerMs = m_clock->nowMs();
        // Set once per run and not per pass, so elapsed times go on across passes: triggers at
        // 1000 and 3500 ms give 0 and 2500.
        if (m_firstTriggerMs < 0)
            m_firstTriggerMs = triggerMs;
        const ReadStatus status =
            Acquisition::acquire(m_channel, Cmd::trgMeas(), monitor, reading, limits);
        // The count is taken before the status is looked at, so a failed reading's bytes are
        // included, and set to zero because the same reading object serves the next step.
        outcome.discardedBytes += std::exchange(reading.discardedBytes, 0);
        if (status == ReadStatus::Failed)
            return PassEnd::LinkFailed;
        if (status != ReadStatus::Line) {
            // A reply abandoned after Stop or at the reply time-out: the row is dropped.
            outcome.replyAbandoned = true;
            outcome.replyTimedOut = status == ReadStatus::TimedOut;
            return PassEnd::Stopped;
        }
        // The faulty row is not written. The text left in lineFault becomes the failure detail in
        // run() and makes failed() send "TRIG INT".
        if (!reading.fault.isEmpty()) {
            outcome.lineFault = Acquisition::lineFaultText(outcome.rowsWritten + 1, reading.fault,
                                                           outcome.rowsWritten);
            return PassEnd::LinkFailed;
        }
        reading.waitingBytesAreFault = true;

        // Numbering runs through the whole run: after a first pass of 20 rows, the second begins
        // at 21.
        measured.index = outcome.rowsWritten + 1;
        measured.settingValue = value;
        Acquisition::takeValues(reading, m_setup.valueCount, monitor, measured);
        measured.clock = m_clockTime();
        measured.elapsedMs = triggerMs - m_firstTriggerMs;
        // The reading is shown before it is written, but counted and reported as a row only once
        // the sink has taken it.
        m_observer.showReading(measured);
        if (!m_sink.writeRow(measured))
            return PassEnd::SinkFailed;
        ++outcome.rowsWritten;
        if (reading.missingFields(m_setup.valueCount, monitor))
            ++outcome.rowsMissingFields;
        m_observer.rowMeasured(measured);
        m_observer.rowWritten(outcome.rowsWritten, total);

        // Tested after the row is written, so a stop that comes during a completed reading does
        // not lose it.
        if (m_stop.requested())
            return PassEnd::Stopped;
    }
    return PassEnd::Complete;
}
