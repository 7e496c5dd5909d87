#include "core/sweep/SweepSink.h"

#include "core/output/TextResultFile.h"
#include "core/sweep/SweepTextLayout.h"

SweepTextSink::SweepTextSink(std::shared_ptr<TextResultFile> file) : m_file(std::move(file)) {}

bool SweepTextSink::beginPass(const SweepHeader &header)
{
    m_row.clear();
    for (const SettingRow &row : header.settingRows)
        if (!m_file->writeLine(SweepTextLayout::settingsLine(row)))
            return false;
    return m_file->writeLine(SweepTextLayout::headerLine(header.settingName, header.captions,
                                                         header.timeColumn, header.monitor));
}

// The pieces of a row are gathered and the complete row written with one call at endRow,
// so a kill never leaves half a row in the file.
bool SweepTextSink::writeTime(const QString &timeText)
{
    m_row += timeText + QLatin1Char(',');
    return true;
}

bool SweepTextSink::writeSettingValue(const QString &text)
{
    m_row += text;
    return true;
}

bool SweepTextSink::writeValue(int, const QString &text)
{
    m_row += QLatin1Char(',') + text;
    return true;
}

bool SweepTextSink::writeMonitor(const QString &voltage, const QString &current)
{
    m_row += QLatin1Char(',') + voltage + QLatin1Char(',') + current;
    return true;
}

bool SweepTextSink::endRow()
{
    const bool written = m_file->writeLine(m_row);
    m_row.clear();
    return written;
}

bool SweepTextSink::endPass()
{
    const bool ok = !m_file->failed();
    m_file->close();
    return ok;
}

void SweepTextSink::abandon() { m_file->close(); }

QString SweepTextSink::failureDetail() const { return m_file->errorString(); }
