#include "core/sweep/SweepSink.h"

#include "core/output/TextResultFile.h"
#include "core/sweep/SweepTextLayout.h"

SweepTextSink::SweepTextSink(std::shared_ptr<TextResultFile> file) : m_file(std::move(file)) {}

bool SweepTextSink::beginPass(const SweepHeader &header)
{
    for (const SettingRow &row : header.settingRows)
        if (!m_file->writeLine(SweepTextLayout::settingsLine(row)))
            return false;
    return m_file->writeLine(SweepTextLayout::headerLine(header.settingName, header.captions,
                                                         header.timeColumn, header.monitor));
}

bool SweepTextSink::writeTime(const QString &timeText)
{
    return m_file->write(timeText + QLatin1Char(','));
}

bool SweepTextSink::writeSettingValue(const QString &text) { return m_file->write(text); }

bool SweepTextSink::writeValue(int, const QString &text)
{
    return m_file->write(QLatin1Char(',') + text);
}

bool SweepTextSink::writeMonitor(const QString &voltage, const QString &current)
{
    return m_file->write(QLatin1Char(',') + voltage + QLatin1Char(',') + current);
}

bool SweepTextSink::endRow() { return m_file->endLine(); }

bool SweepTextSink::endPass()
{
    const bool ok = !m_file->failed();
    m_file->close();
    return ok;
}

void SweepTextSink::abandon() { m_file->close(); }

QString SweepTextSink::failureDetail() const { return m_file->errorString(); }
