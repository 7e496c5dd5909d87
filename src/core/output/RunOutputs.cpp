#include "core/output/RunOutputs.h"

namespace {
// The outputs that keep every run whole, whatever its destination (the catalogue of runs
// joins them here).
std::vector<std::shared_ptr<WholeRunOutput>> everyRunsOutputs(const RunDescription &) { return {}; }
} // namespace

RunOutputs::RunOutputs(RunOutputRequest request)
    : m_destination(destinationOf(request.destination)), m_run(std::move(request.run))
{
    m_run.destination = QString::fromLatin1(m_destination.word);
    const Destination::SinkFactory factory =
        request.acquisitions ? m_destination.makeAcquisitionSink : m_destination.makeRunSink;
    // A destination without single acquisitions is never offered for them: a text file then.
    m_sink = factory ? factory(request.parts)
                     : destinationOf(DataDestination::TextFile).makeAcquisitionSink(request.parts);
    m_wholeRunOutputs = everyRunsOutputs(m_run);
    for (auto &output : request.wholeRunOutputs)
        m_wholeRunOutputs.push_back(std::move(output));
}

bool RunOutputs::begin(const RunHeader &header)
{
    if (!m_sink->begin(header))
        return false;
    if (!m_started) {
        m_started = true;
        for (const auto &output : m_wholeRunOutputs)
            output->runStarted(m_run, header);
    }
    return true;
}

bool RunOutputs::writeRow(const MeasuredReading &reading)
{
    if (!m_sink->writeRow(reading))
        return false;
    for (const auto &output : m_wholeRunOutputs)
        output->readingWritten(reading);
    return true;
}

void RunOutputs::finish(const RunOutcome &outcome)
{
    if (m_finished || !m_started)
        return;
    m_finished = true;
    for (const auto &output : m_wholeRunOutputs)
        output->runEnded(outcome);
}

std::unique_ptr<RunOutputs> openRunOutputs(RunOutputRequest request)
{
    return std::make_unique<RunOutputs>(std::move(request));
}
