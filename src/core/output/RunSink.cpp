#include "core/output/RunSink.h"

#include "core/output/TextResultFile.h"
#include "core/output/WorksheetOutput.h"
#include "core/resultfile/ResultLayout.h"

#include <QFileInfo>

namespace {
// A caption of the result files' layouts (core/resultfile), as the readers look for it.
QString caption(std::string_view word)
{
    return QString::fromLatin1(word.data(), qsizetype(word.size()));
}

} // namespace

// The fields of a text-file line; the monitor fields follow after a "," even when no field
// stands before them.
static QStringList textFields(QStringList fields, bool monitor, const QString &voltage,
                              const QString &current)
{
    if (monitor) {
        if (fields.isEmpty())
            fields << QString();
        fields << voltage << current;
    }
    return fields;
}

// Monitor value k of a reading as received; empty when the reading has none.
static QString monitorText(const MeasuredReading &reading, int k)
{
    return k < reading.monitor.size() ? reading.monitor.at(k).text : QString();
}

// The texts of a reading ahead of its monitor values, as the header has them: the clock time,
// the set value, the values as received.
static QStringList leadingTexts(const RunHeader &header, const MeasuredReading &reading)
{
    QStringList texts;
    texts.reserve(reading.values.size() + 4);
    if (header.timeColumn)
        texts << reading.clockText();
    if (!header.settingName.isEmpty())
        texts << reading.settingValue;
    for (const MeasuredValue &value : reading.values)
        texts << value.text;
    return texts;
}

TextFileSink::TextFileSink(std::shared_ptr<TextResultFile> file, Rule rule)
    : m_file(std::move(file)), m_rule(rule)
{
}

bool TextFileSink::begin(const RunHeader &header)
{
    m_header = header;
    if (m_rule == Rule::AppendHeaderOnChange) {
        m_file->clearError(); // a failed acquisition does not stop the next one
        return true;          // the header goes with the row, once there is a reading
    }
    for (const QStringList &setting : header.settingsBlock)
        if (!m_file->writeFields(setting))
            return false;
    return m_file->writeFields(headerFields());
}

QStringList TextFileSink::headerFields() const
{
    QStringList fields;
    if (m_header.timeColumn)
        fields << caption(TimeCaption);
    if (!m_header.settingName.isEmpty())
        fields << m_header.settingName;
    fields << m_header.captions;
    return textFields(fields, m_header.monitor, caption(VoltageMonitorCaption),
                      caption(CurrentMonitorCaption));
}

bool TextFileSink::writeRow(const MeasuredReading &reading)
{
    if (m_rule == Rule::AppendHeaderOnChange) {
        const QStringList header = headerFields();
        if (header != m_lastHeader) {
            m_lastHeader = header; // a header that failed is not tried again
            if (!m_file->writeFields(header))
                return false;
        }
    }
    return m_file->writeFields(textFields(leadingTexts(m_header, reading), m_header.monitor,
                                          monitorText(reading, 0), monitorText(reading, 1)));
}

bool TextFileSink::end()
{
    // The state is read before close(), so the result does not depend on what closing does to it.
    const bool ok = !m_file->failed();
    m_file->close();
    return ok;
}

void TextFileSink::abandon() { m_file->close(); }

QString TextFileSink::failureDetail() const { return m_file->errorString(); }

QVector<WrittenOutput> TextFileSink::writtenOutputs() const
{
    if (m_file->path().isEmpty())
        return {}; // standard output
    return {{QStringLiteral("file"), QFileInfo(m_file->path()).absoluteFilePath(), {}, {}}};
}

WorksheetSink::WorksheetSink(std::shared_ptr<WorksheetOutput> output) : m_output(std::move(output))
{
}

CellRow WorksheetSink::headerCells(const RunHeader &header)
{
    QStringList cells;
    if (header.timeColumn)
        cells << caption(TimeCaption);
    if (!header.settingName.isEmpty())
        cells << header.settingName;
    for (int k = 0; k < header.captions.size(); ++k)
        cells << header.captions.at(k) + QLatin1Char('(') + header.units.value(k) +
                     QLatin1Char(')');
    if (header.monitor)
        cells << caption(VoltageMonitorCaption) + QStringLiteral("(V)")
              << caption(CurrentMonitorCaption) + QStringLiteral("(A)");
    return textCells(cells);
}

bool WorksheetSink::begin(const RunHeader &header)
{
    m_row = 1;
    m_header = header;
    return m_output->begin(headerCells(header), cellRowsFromTexts(header.settingsBlock));
}

CellRow WorksheetSink::rowCells(const RunHeader &header, const MeasuredReading &reading)
{
    CellRow cells;
    cells.reserve(reading.values.size() + 4);
    if (header.timeColumn)
        cells << CellValue::time(reading.clock.time());
    if (!header.settingName.isEmpty())
        cells << CellValue::fromText(reading.settingValue);
    for (const MeasuredValue &value : reading.values)
        cells << CellValue::fromReply(value.text, value.number);
    if (header.monitor)
        for (int k = 0; k < 2; ++k)
            cells << (k < reading.monitor.size()
                          ? CellValue::fromReply(reading.monitor.at(k).text,
                                                 reading.monitor.at(k).number)
                          : CellValue());
    return cells;
}

bool WorksheetSink::writeRow(const MeasuredReading &reading)
{
    m_output->writeRow(m_row++, rowCells(m_header, reading));
    return true;
}

bool WorksheetSink::end()
{
    // m_row is now one past the last row: after three rows (1, 2, 3) it is 4.
    m_output->end(m_row);
    return true;
}

QString WorksheetSink::failureDetail() const { return m_output->unreachableReason(); }

CursorWorksheetSink::CursorWorksheetSink(std::shared_ptr<CursorWorksheet> cursor)
    : m_cursor(std::move(cursor))
{
}

bool CursorWorksheetSink::begin(const RunHeader &header)
{
    m_header = header;
    if (!m_cursor->ensureWorkbook()) {
        m_failure = RunEnd::SpreadsheetNotFound;
        return false;
    }
    // A workbook opened afresh (the earlier one was closed) gets its header before the rows.
    if (m_cursor->takeNewWorkbook())
        m_lastHeader.reset();
    return true;
}

bool CursorWorksheetSink::writeRow(const MeasuredReading &reading)
{
    QStringList header = m_header.captions;
    if (m_header.monitor)
        header << caption(VoltageMonitorCaption) << caption(CurrentMonitorCaption);
    if (header != m_lastHeader) {
        m_lastHeader = header; // a header that failed is not tried again
        if (!write(textCells(header), true))
            return false;
    }
    return write(WorksheetSink::rowCells(m_header, reading), false);
}

bool CursorWorksheetSink::write(const CellRow &cells, bool header)
{
    if (m_cursor->writeRowAtCursor(cells, header))
        return true;
    m_failure = RunEnd::FileError;
    return false;
}

QVector<WrittenOutput> WorksheetSink::writtenOutputs() const { return m_output->writtenOutputs(); }

bool WorksheetSink::rowsLost() const { return m_output->rowsLost(); }

QVector<WrittenOutput> CursorWorksheetSink::writtenOutputs() const
{
    return m_cursor->writtenOutputs();
}

bool CursorWorksheetSink::rowsLost() const { return m_cursor->rowsLost(); }
