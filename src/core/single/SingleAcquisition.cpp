#include "core/single/SingleAcquisition.h"

#include "core/Messages.h"
#include "core/instrument/Commands.h"
#include "core/single/SingleTextLayout.h"

SingleAcquisition::OpenResult SingleAcquisition::openResultFile(const QString &path)
{
    m_lastHeader.reset();
    if (path.isEmpty())
        return OpenResult::NoFileName;
    if (!m_file.open(path, TextResultFile::OpenMode::Append))
        return OpenResult::OpenFailed;
    return OpenResult::Opened;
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
    channel.sendLine(m_triggerMode == 1 ? Cmd::trigExt() : Cmd::trigInt());
}

void SingleAcquisition::setWorksheet(CursorWorksheet *worksheet)
{
    m_worksheet = worksheet;
    m_lastHeader.reset();
}

RunOutcome SingleAcquisition::acquireRow(LineChannel &channel, const QStringList &captions,
                                         RunObserver &observer, const StopToken *stop)
{
    RunOutcome outcome;
    if (m_worksheet && !m_worksheet->ensureWorkbook()) {
        outcome.end = RunEnd::SpreadsheetNotFound;
        return outcome;
    }
    // A workbook opened afresh (the earlier one was closed) gets its header before the rows.
    if (m_worksheet && m_worksheet->takeNewWorkbook())
        m_lastHeader.reset();
    m_file.clearError(); // a failed acquisition does not stop the next one
    const QString query = m_triggerMode == 1 ? Cmd::trgMeas() : Cmd::meas();
    Acquisition::Reading reading; // each acquisition starts empty: no value of an earlier one
    const ReadStatus status = Acquisition::acquire(channel, query, m_monitor, reading,
                                                   Acquisition::stopLimits(stop, m_replyTimeoutMs));
    outcome.discardedBytes = reading.discardedBytes;
    if (status == ReadStatus::Failed) {
        outcome.end = RunEnd::LinkFailure;
        outcome.detail = channel.errorString();
        return outcome;
    }
    if (status != ReadStatus::Line) {
        outcome.stopped = true;
        outcome.replyAbandoned = true;
        outcome.replyTimedOut = status == ReadStatus::TimedOut;
        return outcome;
    }

    const int valueCount = int(captions.size());
    const bool written = m_worksheet ? writeToWorksheet(captions, reading, observer, outcome)
                                     : writeToFile(captions, reading, observer, outcome);
    if (!written)
        return outcome;
    outcome.rowsWritten = 1;
    outcome.rowsMissingFields = reading.missingFields(valueCount, m_monitor) ? 1 : 0;
    return outcome;
}

// A header before the first row, and again whenever the columns have changed since the last
// one (other parameters chosen while the window is open), so that every value stands under
// its own name. A header that failed is not tried again.
bool SingleAcquisition::writeToWorksheet(const QStringList &captions,
                                         const Acquisition::Reading &reading, RunObserver &observer,
                                         RunOutcome &outcome)
{
    const int valueCount = int(captions.size());
    QStringList header = captions;
    if (m_monitor)
        header << QStringLiteral("Vmoni") << QStringLiteral("Imoni");
    if (header.join(QLatin1Char(',')) != m_lastHeader) {
        m_lastHeader = header.join(QLatin1Char(','));
        if (!m_worksheet->writeRowAtCursor(header)) {
            outcome.end = RunEnd::FileError;
            return false;
        }
    }
    QStringList cells = reading.values.mid(0, valueCount);
    while (cells.size() < valueCount)
        cells << QString();
    if (m_monitor)
        cells << reading.monitor.value(0) << reading.monitor.value(1);
    const bool written = m_worksheet->writeRowAtCursor(cells);
    // Shown even when the row failed: the reading itself was good.
    Acquisition::showValues(observer, reading.values, valueCount);
    if (!written)
        outcome.end = RunEnd::FileError;
    return written;
}

bool SingleAcquisition::writeToFile(const QStringList &captions,
                                    const Acquisition::Reading &reading, RunObserver &observer,
                                    RunOutcome &outcome)
{
    const int valueCount = int(captions.size());
    const QString header = SingleTextLayout::headerLine(captions, m_monitor);
    bool written = true;
    if (header != m_lastHeader) {
        m_lastHeader = header;
        written = m_file.writeLine(header);
    }
    written = written && m_file.writeLine(SingleTextLayout::rowLine(reading.values, valueCount,
                                                                    m_monitor, reading.monitor));
    if (!written) {
        outcome.end = RunEnd::FileError;
        outcome.detail = m_file.errorString();
        return false;
    }
    Acquisition::showValues(observer, reading.values, valueCount);
    return true;
}

void SingleAcquisition::closeDown(LineChannel *channel)
{
    if (channel)
        channel->sendLine(Cmd::trigInt());
    m_file.close();
}
