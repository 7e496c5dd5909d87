/*
 * Takes single measurements on request and adds each one as a row to the destination chosen at
 * opening. open() builds the sink and restarts the row count; acquireRow() passes the sink a
 * header, reads one reply, turns it into a reading and writes it; closeDown() ends the sink. These
 * steps share m_sink and m_rowsWritten, so open() has to come first, and one acquisition must be
 * over before the next begins.
 */
#include "core/single/SingleAcquisition.h"

#include "core/Messages.h"
#include "core/instrument/Commands.h"

SingleAcquisition::OpenResult SingleAcquisition::open(DataDestination destination,
                                                      const QString &path,
                                                      std::shared_ptr<CursorWorksheet> cursor)
{
    // The sink is replaced before the path is checked, so a failed opening also drops the previous
    // sink.
    m_sink = outputs(destination, m_file, std::move(cursor), m_description);
    m_rowsWritten = 0;
    if (needsSpreadsheet(destination))
        return OpenResult::Opened;
    if (path.isEmpty())
        return OpenResult::NoFileName;
    if (!m_file->open(path, TextResultFile::OpenMode::Append))
        return OpenResult::OpenFailed;
    return OpenResult::Opened;
}

std::unique_ptr<RunOutputs> SingleAcquisition::outputs(DataDestination destination,
                                                       std::shared_ptr<TextResultFile> file,
                                                       std::shared_ptr<CursorWorksheet> cursor,
                                                       RunDescription run)
{
    RunOutputRequest request;
    request.run = std::move(run);
    request.run.kind = RunKind::Single;
    if (request.run.mode.isEmpty())
        request.run.mode = QStringLiteral("single");
    // Without a start time in the description, the run starts at its opening, not at its first
    // reading.
    if (!request.run.start.isValid())
        request.run.start = QDateTime::currentDateTime();
    request.destination = destination;
    request.parts.file = std::move(file);
    request.parts.cursor = std::move(cursor);
    request.acquisitions = true;
    return openRunOutputs(std::move(request));
}

QString SingleAcquisition::openFailureMessage(OpenResult result, const QString &path)
{
    switch (result) {
        case OpenResult::NoFileName:
            return QString::fromLatin1(Msg::NoFileName);
        case OpenResult::OpenFailed:
            return QString::fromLatin1(Msg::OpeningFileError) + path;
        case OpenResult::Opened:
            break;
    }
    return {};
}

void SingleAcquisition::configure(int triggerMode, bool monitor)
{
    m_triggerMode = triggerMode;
    m_monitor = monitor;
}

void SingleAcquisition::sendTriggerSetup(LineChannel &channel) const
{
    // Any trigger mode but 1 counts as internal, here and in the query of acquireRow().
    channel.sendLine(m_triggerMode == 1 ? Cmd::trigExt() : Cmd::trigInt());
}

RunOutcome SingleAcquisition::acquireRow(LineChannel &channel, const QStringList &captions,
                                         RunObserver &observer, const StopToken *stop)
{
    RunOutcome outcome;
    RunHeader header;
    header.captions = captions;
    header.monitor = m_monitor;
    // begin() comes before the query, so a destination that refuses costs no measurement.
    if (!m_sink->begin(header))
        return refused(outcome);
    const QString query = m_triggerMode == 1 ? Cmd::trgMeas() : Cmd::meas();
    Acquisition::Reading reading; // each acquisition starts empty: no value of an earlier one
    reading.expectedValues = int(captions.size());
    const ReadStatus status = Acquisition::acquire(channel, query, m_monitor, reading,
                                                   Acquisition::stopLimits(stop, m_replyTimeoutMs));
    outcome.discardedBytes = reading.discardedBytes;
    if (status == ReadStatus::Failed) {
        outcome.end = RunEnd::LinkFailure;
        outcome.detail = channel.errorString();
        return outcome;
    }
    // No complete line came, by stop or by timeout: nothing is written and the row count stays.
    if (status != ReadStatus::Line) {
        outcome.stopped = true;
        outcome.replyAbandoned = true;
        outcome.replyTimedOut = status == ReadStatus::TimedOut;
        return outcome;
    }
    // A line came but carries a fault, so it ends the acquisition before it can become a row.
    if (!reading.fault.isEmpty()) {
        outcome.end = RunEnd::LinkFailure;
        outcome.lineFault = Acquisition::lineFaultText(0, reading.fault, 0);
        outcome.detail = outcome.lineFault;
        return outcome;
    }

    const int valueCount = int(captions.size());
    MeasuredReading measured;
    // After two written rows the next gets index 3; a failed acquisition leaves its number to the
    // following one.
    measured.index = m_rowsWritten + 1;
    Acquisition::takeValues(reading, valueCount, m_monitor, measured);
    measured.clock = m_clock();
    if (!m_sink->writeRow(measured))
        return refused(outcome);
    observer.showReading(measured);
    // The outcome counts this acquisition alone, while m_rowsWritten counts the whole opening for
    // closeDown().
    outcome.rowsWritten = 1;
    ++m_rowsWritten;
    // A reply with missing fields is still written as a row and only counted here.
    outcome.rowsMissingFields = reading.missingFields(valueCount, m_monitor) ? 1 : 0;
    return outcome;
}

RunOutcome SingleAcquisition::refused(RunOutcome outcome) const
{
    outcome.end = m_sink->failureEnd();
    outcome.detail = m_sink->failureDetail();
    return outcome;
}

void SingleAcquisition::closeDown(LineChannel *channel)
{
    if (channel)
        channel->sendLine(Cmd::trigInt());
    m_sink->end();
    RunOutcome outcome;
    outcome.rowsWritten = m_rowsWritten;
    m_sink->finish(outcome);
}
