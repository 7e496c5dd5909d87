#include "core/single/SingleAcquisition.h"

#include "core/Messages.h"
#include "core/instrument/Commands.h"
#include "core/single/SingleTextLayout.h"

SingleAcquisition::OpenResult SingleAcquisition::openResultFile(const QString &path)
{
    m_headerWritten = false;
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

RunOutcome SingleAcquisition::acquireRow(LineChannel &channel, const QStringList &captions,
                                         RunObserver &observer, const StopToken *stop)
{
    RunOutcome outcome;
    m_file.clearError(); // a failed acquisition does not stop the next one
    const QString query = m_triggerMode == 1 ? Cmd::trgMeas() : Cmd::meas();
    Acquisition::Reading reading;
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
    if (!m_headerWritten) {
        m_headerWritten = true; // a header that failed is not tried again
        if (!m_file.writeLine(SingleTextLayout::headerLine(captions, m_monitor))) {
            outcome.end = RunEnd::FileError;
            outcome.detail = m_file.errorString();
            return outcome;
        }
    }
    if (!m_file.writeLine(
            SingleTextLayout::rowLine(reading.values, valueCount, m_monitor, reading.monitor))) {
        outcome.end = RunEnd::FileError;
        outcome.detail = m_file.errorString();
        return outcome;
    }
    Acquisition::showValues(observer, reading.values, valueCount);
    outcome.rowsWritten = 1;
    outcome.rowsMissingFields = reading.missingFields(valueCount, m_monitor) ? 1 : 0;
    return outcome;
}

void SingleAcquisition::closeDown(LineChannel *channel)
{
    if (channel)
        channel->sendLine(Cmd::trigInt());
    m_file.close();
}
