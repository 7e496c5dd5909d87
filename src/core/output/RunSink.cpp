#include "core/output/RunSink.h"

#include "core/output/CsvField.h"
#include "core/output/TextResultFile.h"
#include "core/output/WorksheetOutput.h"

QString RunRow::timeText(const QTime &time) { return time.toString(QStringLiteral("hh:mm:ss")); }

std::unique_ptr<RunSink> makeRunSink(DataDestination destination,
                                     std::shared_ptr<TextResultFile> file,
                                     std::shared_ptr<WorksheetOutput> worksheet)
{
    if (!isWorksheet(destination))
        return std::make_unique<TextFileSink>(std::move(file));
    if (!worksheet)
        return std::make_unique<UnreachableSpreadsheetSink>();
    return std::make_unique<WorksheetSink>(std::move(worksheet));
}

TextFileSink::TextFileSink(std::shared_ptr<TextResultFile> file) : m_file(std::move(file)) {}

bool TextFileSink::begin(const RunHeader &header)
{
    m_header = header;
    for (const QStringList &setting : header.settingsBlock)
        if (!m_file->writeLine(setting.join(QLatin1Char(','))))
            return false;
    QStringList fields;
    if (header.timeColumn)
        fields << QStringLiteral("Measurement Time");
    if (!header.settingName.isEmpty())
        fields << header.settingName;
    fields << header.captions;
    if (header.monitor)
        fields << QStringLiteral("Vmoni") << QStringLiteral("Imoni");
    return m_file->writeLine(fields.join(QLatin1Char(',')));
}

bool TextFileSink::writeRow(const RunRow &row)
{
    QStringList fields;
    if (m_header.timeColumn)
        fields << row.time;
    if (!m_header.settingName.isEmpty())
        fields << row.settingValue;
    for (const QString &text : row.values)
        fields << csvField(text);
    if (m_header.monitor)
        fields << csvField(row.monitor.value(0)) << csvField(row.monitor.value(1));
    return m_file->writeLine(fields.join(QLatin1Char(',')));
}

bool TextFileSink::end()
{
    const bool ok = !m_file->failed();
    m_file->close();
    return ok;
}

void TextFileSink::abandon() { m_file->close(); }

QString TextFileSink::failureDetail() const { return m_file->errorString(); }

WorksheetSink::WorksheetSink(std::shared_ptr<WorksheetOutput> output) : m_output(std::move(output))
{
}

QStringList WorksheetSink::headerCells(const RunHeader &header)
{
    QStringList cells;
    if (header.timeColumn)
        cells << QStringLiteral("Measurement Time");
    if (!header.settingName.isEmpty())
        cells << header.settingName;
    for (int k = 0; k < header.captions.size(); ++k)
        cells << header.captions.at(k) + QLatin1Char('(') + header.units.value(k) +
                     QLatin1Char(')');
    if (header.monitor)
        cells << QStringLiteral("Vmoni(V)") << QStringLiteral("Imoni(A)");
    return cells;
}

bool WorksheetSink::begin(const RunHeader &header)
{
    m_row = 1;
    m_header = header;
    return m_output->begin(headerCells(header), header.settingsBlock);
}

bool WorksheetSink::writeRow(const RunRow &row)
{
    QStringList cells;
    if (m_header.timeColumn)
        cells << row.time;
    if (!m_header.settingName.isEmpty())
        cells << row.settingValue;
    cells << row.values;
    if (m_header.monitor)
        cells << row.monitor.value(0) << row.monitor.value(1);
    m_output->writeRow(m_row++, cells);
    return true;
}

bool WorksheetSink::end()
{
    m_output->end(m_row);
    return true;
}

QString WorksheetSink::failureDetail() const { return m_output->unreachableReason(); }
