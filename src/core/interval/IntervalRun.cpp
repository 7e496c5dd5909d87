#include "core/interval/IntervalRun.h"

#include "core/instrument/Acquisition.h"
#include "core/instrument/Commands.h"
#include "core/interval/IntervalTextLayout.h"

#include <utility>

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

QStringList IntervalRun::worksheetHeader(const IntervalRunSetup &setup)
{
    QStringList cells{QStringLiteral("Measurement Time")};
    for (int j = 0; j < setup.captions.size(); ++j)
        cells << setup.captions.at(j) + QLatin1Char('(') + setup.units.value(j) + QLatin1Char(')');
    if (setup.monitor)
        cells << QStringLiteral("Vmoni(V)") << QStringLiteral("Imoni(A)");
    return cells;
}

RunOutcome IntervalRun::run()
{
    m_outcome = {};
    const bool toWorksheet = isWorksheet(m_setup.destination);
    if (toWorksheet) {
        QVector<QStringList> settingsBlock;
        if (m_setup.settings)
            for (const SettingRow &row : m_setup.settingRows)
                settingsBlock.append({row.name, row.value});
        if (!m_worksheet || !m_worksheet->begin(worksheetHeader(m_setup), settingsBlock)) {
            m_outcome.end = RunEnd::SpreadsheetNotFound;
            if (m_worksheet)
                m_outcome.detail = m_worksheet->unreachableReason();
            return m_outcome;
        }
    } else {
        if (!m_file || !m_file->isOpen()) {
            m_outcome.end = RunEnd::FileError;
            return m_outcome;
        }
        if (m_setup.settings) {
            for (const SettingRow &row : m_setup.settingRows) {
                if (!m_file->writeLine(IntervalTextLayout::settingLine(row)))
                    return fileError();
            }
        }
        if (!m_file->writeLine(IntervalTextLayout::headerLine(m_setup.captions, m_setup.monitor)))
            return fileError();
    }

    Acquisition::sendRunSetup(m_channel, m_setup.modelIndex);

    const int valueCount = int(m_setup.captions.size());
    PacingTimer timer(m_clock);
    timer.setPlan(planInterval(m_setup.interval));
    Acquisition::Reading reading;
    const ReadLimits limits = Acquisition::stopLimits(&m_stop, m_setup.replyTimeoutMs);
    qint64 firstTriggerMs = -1;
    for (qint64 i = 1;; ++i) {
        if (i > 1 && !waitForNextMeasurement(timer, m_stop, m_observer)) {
            m_outcome.stopped = true;
            break;
        }
        timer.start(); // the interval counts from the start of this measurement
        m_observer.showMeasurementNumber(i);
        const qint64 triggerMs = m_clock.nowMs();
        if (firstTriggerMs < 0)
            firstTriggerMs = triggerMs;

        m_stop.betweenMeasurements(); // a short job waiting for the line goes first
        const ReadStatus status =
            Acquisition::acquire(m_channel, Cmd::trgMeas(), m_setup.monitor, reading, limits);
        m_outcome.discardedBytes += std::exchange(reading.discardedBytes, 0);
        if (status == ReadStatus::Failed) {
            if (toWorksheet)
                m_worksheet->end(int(m_outcome.rowsWritten) + 1);
            else
                m_file->close();
            m_outcome.end = RunEnd::LinkFailure;
            m_outcome.detail = m_channel.errorString();
            return m_outcome;
        }
        if (status != ReadStatus::Line) { // abandoned: the row is dropped
            m_outcome.stopped = true;
            m_outcome.replyAbandoned = true;
            m_outcome.replyTimedOut = status == ReadStatus::TimedOut;
            break;
        }

        const QTime time = m_clockTime();
        if (toWorksheet) {
            QStringList cells{time.toString(QStringLiteral("hh:mm:ss"))};
            for (int j = 0; j < valueCount; ++j)
                cells << reading.values.value(j);
            if (m_setup.monitor)
                cells << reading.monitor.value(0) << reading.monitor.value(1);
            m_worksheet->writeRow(int(m_outcome.rowsWritten) + 1, cells);
        } else {
            const QString row = IntervalTextLayout::rowLine(time, reading.values, valueCount,
                                                            m_setup.monitor, reading.monitor);
            if (!m_file->writeLine(row))
                return fileError();
        }
        Acquisition::showValues(m_observer, reading.values, valueCount);
        ++m_outcome.rowsWritten;
        if (reading.missingFields(valueCount, m_setup.monitor))
            ++m_outcome.rowsMissingFields;
        m_observer.rowMeasured(
            {1, QString(), reading.values.mid(0, valueCount), triggerMs - firstTriggerMs});
        m_observer.rowWritten(i, m_setup.count);
        if (i == m_setup.count)
            break;
    }

    if (toWorksheet)
        m_worksheet->end(int(m_outcome.rowsWritten) + 1);
    else
        m_file->close();
    timer.stop();
    m_channel.sendLine(Cmd::trigInt());
    return m_outcome;
}

RunOutcome IntervalRun::fileError()
{
    m_outcome.end = RunEnd::FileError;
    m_outcome.detail = m_file->errorString();
    m_file->close();
    if (m_setup.endCommandsAfterFileError)
        m_channel.sendLine(Cmd::trigInt());
    return m_outcome;
}
