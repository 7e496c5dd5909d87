/*
 * Joins the sink of the chosen destination with the outputs that keep a run whole, and presents
 * them as one sink. Calls go to the destination first, and its answer alone decides success; the
 * other outputs hear of a start or a reading only after it was accepted. The order is begin, the
 * rows, end or abandon, then finish, which passes on the outcome.
 */
#include "core/output/RunOutputs.h"

namespace {
EveryRunsOutputs &everyRunsOutputsFactory()
{
    // Empty until setEveryRunsOutputs is called, which is why everyRunsOutputs tests it before
    // calling. The setter takes no lock, so it has to run before any run is opened.
    static EveryRunsOutputs factory;
    return factory;
}

std::vector<std::shared_ptr<WholeRunOutput>> everyRunsOutputs(const RunDescription &run,
                                                              const RunRecordedHandler &onRecorded)
{
    const EveryRunsOutputs &factory = everyRunsOutputsFactory();
    return factory ? factory(run, onRecorded) : std::vector<std::shared_ptr<WholeRunOutput>>{};
}
} // namespace

void setEveryRunsOutputs(EveryRunsOutputs outputs)
{
    everyRunsOutputsFactory() = std::move(outputs);
}

RunOutputs::RunOutputs(RunOutputRequest request)
    : m_destination(destinationOf(request.destination)), m_run(std::move(request.run))
{
    // Set before the outputs are made, so the factory below already sees the right word, whatever
    // the request's description held.
    m_run.destination = QString::fromLatin1(m_destination.word);
    const Destination::SinkFactory factory =
        request.acquisitions ? m_destination.makeAcquisitionSink : m_destination.makeRunSink;
    // A destination without single acquisitions is never offered for them: a text file then.
    m_sink = factory ? factory(request.parts)
                     : destinationOf(DataDestination::TextFile).makeAcquisitionSink(request.parts);
    m_wholeRunOutputs = everyRunsOutputs(m_run, request.onRecorded);
    for (auto &output : request.wholeRunOutputs)
        m_wholeRunOutputs.push_back(std::move(output));
}

bool RunOutputs::begin(const RunHeader &header)
{
    if (!m_sink->begin(header))
        return false;
    // begin may come again for a later pass. The sink gets every header, but the run is announced
    // once, with the first header the sink accepted.
    if (!m_started) {
        m_started = true;
        m_run.timeColumn = header.timeColumn;
        m_run.monitor = header.monitor;
        const QVector<WrittenOutput> written = m_sink->writtenOutputs();
        for (const auto &output : m_wholeRunOutputs)
            output->runStarted(m_run, header, written);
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
    // A run whose begin never succeeded was not announced, so its end is not either; a second call
    // changes nothing.
    if (m_finished || !m_started)
        return;
    m_finished = true;
    // Asked for again rather than kept from begin, because the sink may have more to report by
    // now.
    const QVector<WrittenOutput> written = m_sink->writtenOutputs();
    const bool lost = m_sink->rowsLost();
    for (const auto &output : m_wholeRunOutputs)
        output->runEnded(outcome, written, lost);
}

std::unique_ptr<RunOutputs> openRunOutputs(RunOutputRequest request)
{
    return std::make_unique<RunOutputs>(std::move(request));
}
