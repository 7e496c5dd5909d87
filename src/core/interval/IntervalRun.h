#pragma once

#include "core/instrument/Pacing.h"
#include "core/instrument/RunObserver.h"
#include "core/instrument/StopToken.h"
#include "core/link/LineChannel.h"
#include "core/output/DataDestination.h"
#include "core/output/RunOutputs.h"
#include "core/output/RunSink.h"
#include "core/output/TextResultFile.h"
#include "core/output/WorksheetOutput.h"
#include "core/settings/InstrumentSettings.h"
#include "core/types/ModelIndex.h"

#include <QDateTime>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What one interval run needs, gathered on the window thread before it starts.
struct IntervalRunSetup {
    ModelIndex modelIndex = ModelIndex::Other;
    DataDestination destination = DataDestination::TextFile; // FlagOutputMethod
    qint32 count = 0;      // number of measurements; 0 runs until Stop
    float interval = 0;    // seconds from the start of one measurement to the next; 0 no wait
    bool monitor = false;  // also "DISP:MONI?" after each measurement
    bool settings = false; // the nine setting lines ahead of the header
    QVector<SettingRow> settingRows;
    QStringList captions;    // names of the value rows 0 .. v-1; v is the number of values
    QStringList units;       // RowUnits of the same rows (worksheet headers)
    int replyTimeoutMs = -1; // a reply not come by then ends the run; -1 waits for Stop
    // The command-line tool still sends "TRIG INT" after a file error, so that the instrument
    // is not left in external triggering.
    bool endCommandsAfterFileError = false;
};

// StartMeas of the interval window: header, "TRIG EXT" set-up, one "*TRG;MEAS?" per interval
// written as one row with the clock time, then "TRIG INT". Runs on the instrument thread.
//
// Endings:
// - count reached, or Stop noticed at a wait: the file is closed, "TRIG INT" sent, Finished
//   (stopped set for a Stop);
// - a read still waiting when a Stop has been pending for the stop grace, or past the reply
//   time-out: the row in progress is dropped and the run ends as a stopped run does, with
//   replyAbandoned set (a silent instrument cannot hold it);
// - a write to the file fails (settings lines onwards): the file is closed, nothing more is
//   sent (the instrument stays in external triggering) unless endCommandsAfterFileError,
//   FileError;
// - a read fails for good: the file is closed, LinkFailure;
// - a worksheet destination that cannot be reached: SpreadsheetNotFound before anything is
//   sent. Once reached, spreadsheet failures never end the run.
class IntervalRun
{
public:
    IntervalRun(LineChannel &channel, const IntervalRunSetup &setup, TextResultFile *file,
                const StopToken &stop, RunObserver &observer,
                PacingClock &clock = PacingClock::steady());

    // The clock time of each reading, written in each row (the local time unless a test sets
    // another).
    void setClock(std::function<QDateTime()> clock) { m_clockTime = std::move(clock); }

    // The worksheet of the new sheet and cursor destinations.
    void setWorksheet(WorksheetOutput *worksheet) { m_worksheet = worksheet; }

    // What the run writes ahead of its rows: the time column, no setting column.
    static RunHeader header(const IntervalRunSetup &setup);
    // What the run is, for the outputs that keep it whole; the caller adds the meter's
    // identity, the model and the note.
    static RunDescription describe(const IntervalRunSetup &setup);
    // The run's description as the caller completed it (describe() of the setup by default),
    // and outputs that keep the run whole beside those every run has.
    void setDescription(const RunDescription &run) { m_description = run; }
    void addWholeRunOutput(std::shared_ptr<WholeRunOutput> output)
    {
        m_wholeRunOutputs.push_back(std::move(output));
    }
    // Told where the run is recorded (RunOutputRequest::onRecorded).
    void setRecordedHandler(RunRecordedHandler handler) { m_onRecorded = std::move(handler); }

    RunOutcome run();

private:
    RunOutcome runTo(RunSink &sink);
    RunOutcome failed(RunSink &sink);

    LineChannel &m_channel;
    IntervalRunSetup m_setup;
    TextResultFile *m_file;
    WorksheetOutput *m_worksheet = nullptr;
    const StopToken &m_stop;
    RunObserver &m_observer;
    PacingClock &m_clock;
    std::function<QDateTime()> m_clockTime = [] { return QDateTime::currentDateTime(); };
    RunOutcome m_outcome;
    std::optional<RunDescription> m_description;
    std::vector<std::shared_ptr<WholeRunOutput>> m_wholeRunOutputs;
    RunRecordedHandler m_onRecorded;
};
