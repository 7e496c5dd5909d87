#pragma once

#include "core/output/Destinations.h"
#include "core/output/RunDescription.h"
#include "core/output/RunSink.h"

#include <functional>
#include <memory>
#include <vector>

// An output that keeps a run whole rather than only its rows (a catalogue of runs): told what
// the run is, every reading written, and how the run ended, whatever the run's destination.
// Called on the instrument thread; it never ends a run (its failures are its own business).
class WholeRunOutput
{
public:
    virtual ~WholeRunOutput() = default;
    // Before the first row, with the header of the run's first pass and what the destination
    // has opened so far (its file, a sheet's recovery copy).
    virtual void runStarted(const RunDescription &run, const RunHeader &header,
                            const QVector<WrittenOutput> &written) = 0;
    // Each reading once its destination took it.
    virtual void readingWritten(const MeasuredReading &reading) = 0;
    // After the run, with what its destination wrote and whether the destination lacks rows
    // that the run measured (a sheet that went away).
    virtual void runEnded(const RunOutcome &outcome, const QVector<WrittenOutput> &written,
                          bool rowsLost) = 0;
};

// Told, on any thread, the run's id in the record of runs (the catalogue) once it is known.
using RunRecordedHandler = std::function<void(qint64 recordId)>;

// What a run's outputs are opened from.
struct RunOutputRequest {
    RunDescription run; // its destination word is set from `destination`
    DataDestination destination = DataDestination::TextFile;
    SinkParts parts; // the chosen destination's file, worksheet or cursor
    // Single acquisitions: one row each, the header when the columns change.
    bool acquisitions = false;
    // Outputs that keep the run whole, beside those every run has.
    std::vector<std::shared_ptr<WholeRunOutput>> wholeRunOutputs;
    // Who wants to know where the run is recorded (the window whose graph shows it live).
    RunRecordedHandler onRecorded;
};

// The outputs of one run, as the run sees them: one sink. The chosen destination's sink
// decides whether a call succeeds (its failure ends the run); the outputs that keep the run
// whole are told the run, each reading the destination took, and the end (finish()).
// The recovery copy of a worksheet is the worksheet's own (the spreadsheet layer keeps it);
// the live graph and --plot are the run's observers.
class RunOutputs : public RunSink
{
public:
    explicit RunOutputs(RunOutputRequest request);

    bool begin(const RunHeader &header) override;
    bool writeRow(const MeasuredReading &reading) override;
    bool end() override { return m_sink->end(); }
    void abandon() override { m_sink->abandon(); }
    RunEnd failureEnd() const override { return m_sink->failureEnd(); }
    QString failureDetail() const override { return m_sink->failureDetail(); }

    // The run has ended (after its last end() or abandon()): told to the whole-run outputs.
    void finish(const RunOutcome &outcome);

    const Destination &destination() const { return m_destination; }
    const RunDescription &description() const { return m_run; }

private:
    const Destination &m_destination;
    RunDescription m_run;
    std::unique_ptr<RunSink> m_sink;
    std::vector<std::shared_ptr<WholeRunOutput>> m_wholeRunOutputs;
    bool m_started = false;
    bool m_finished = false;
};

// The outputs that keep every run of this process whole, whatever its destination (the catalogue
// of runs): set once by the program's front end before any run; none by default.
using EveryRunsOutputs = std::function<std::vector<std::shared_ptr<WholeRunOutput>>(
    const RunDescription &run, const RunRecordedHandler &onRecorded)>;
void setEveryRunsOutputs(EveryRunsOutputs outputs);

// The one call that opens a run's outputs, for the windows and the command-line tool alike.
std::unique_ptr<RunOutputs> openRunOutputs(RunOutputRequest request);
