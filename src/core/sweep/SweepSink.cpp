/*
 * Writes sweep rows either as comma-separated lines or as worksheet cells, behind the same set of
 * calls. A pass begins with beginPass, gathers the pieces of a row until endRow hands them on
 * together, and ends with endPass. Columns follow the order of the calls and the index given to
 * writeValue is ignored, so the caller must keep to time, setting value, values, monitor.
 */
#include "core/sweep/SweepSink.h"

#include "core/output/CsvField.h"
#include "core/output/TextResultFile.h"
#include "core/output/WorksheetOutput.h"
#include "core/sweep/SweepTextLayout.h"

SweepTextSink::SweepTextSink(std::shared_ptr<TextResultFile> file) : m_file(std::move(file)) {}

bool SweepTextSink::beginPass(const SweepHeader &header)
{
    // Pieces of a row that never reached endRow must not run into the first row of this pass.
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
    // The time puts its comma behind it, the values and monitor readings put theirs in front. A
    // row thus reads time,setting,value, or setting,value without a time, with no stray comma at
    // either end.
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
    m_row += QLatin1Char(',') + csvField(text);
    return true;
}

bool SweepTextSink::writeMonitor(const QString &voltage, const QString &current)
{
    m_row += QLatin1Char(',') + csvField(voltage) + QLatin1Char(',') + csvField(current);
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
    // The state is read before closing, so the result speaks for the lines written; the file is
    // closed either way.
    const bool ok = !m_file->failed();
    m_file->close();
    return ok;
}

void SweepTextSink::abandon() { m_file->close(); }

QString SweepTextSink::failureDetail() const { return m_file->errorString(); }

SweepWorksheetSink::SweepWorksheetSink(std::shared_ptr<WorksheetOutput> output)
    : m_output(std::move(output))
{
}

// The cells must stand in the order in which the row pieces arrive, or the headings would shift
// against the data.
QStringList SweepWorksheetSink::headerCells(const SweepHeader &header)
{
    QStringList cells;
    if (header.timeColumn)
        cells << QStringLiteral("Measurement Time");
    cells << header.settingName;
    // Units may be fewer than captions: a caption Z without a unit becomes "Z()".
    for (int k = 0; k < header.captions.size(); ++k)
        cells << header.captions.at(k) + QLatin1Char('(') + header.units.value(k) +
                     QLatin1Char(')');
    if (header.monitor)
        cells << QStringLiteral("Vmoni(V)") << QStringLiteral("Imoni(A)");
    return cells;
}

bool SweepWorksheetSink::beginPass(const SweepHeader &header)
{
    // Data rows are numbered from 1 again in each pass.
    m_row = 1;
    m_cells.clear();
    QVector<QStringList> settingsBlock;
    for (const SettingRow &row : header.settingRows)
        settingsBlock.append({row.name, row.value});
    return m_output->begin(headerCells(header), settingsBlock);
}

bool SweepWorksheetSink::writeTime(const QString &timeText)
{
    m_cells << timeText;
    return true;
}

bool SweepWorksheetSink::writeSettingValue(const QString &text)
{
    m_cells << text;
    return true;
}

bool SweepWorksheetSink::writeValue(int, const QString &text)
{
    m_cells << text;
    return true;
}

bool SweepWorksheetSink::writeMonitor(const QString &voltage, const QString &current)
{
    m_cells << voltage << current;
    return true;
}

bool SweepWorksheetSink::endRow()
{
    // The number moves on after use: three rows go out as 1, 2 and 3, and endPass then passes 4,
    // one past the last row.
    m_output->writeRow(m_row++, m_cells);
    m_cells.clear();
    return true;
}

QString SweepWorksheetSink::failureDetail() const { return m_output->unreachableReason(); }

bool SweepWorksheetSink::endPass()
{
    m_output->end(m_row);
    return true;
}
