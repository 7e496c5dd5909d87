#include "core/results/ResultFileText.h"

#include "core/types/CsvFields.h"

#include "core/params/Catalogue.h"
#include "core/params/NumberText.h"

#include <QTime>

namespace {
// Settings lines come before the header: nine at most, and a little room.
constexpr int HeaderSearchLines = 12;
constexpr qint64 DayMs = 24 * 3600 * 1000;

QStringList fieldsOf(const QString &line)
{
    QStringList fields;
    for (const std::string &field : csvFields(line.toStdString()))
        fields << QString::fromStdString(field);
    return fields;
}

bool knownParameter(const QString &name)
{
    const int index = Catalogue::paramIndexOfName(name);
    return index >= 0 && index < Catalogue::ParamOff;
}

bool monitorColumn(const QString &name)
{
    return name == QLatin1String("Vmoni") || name == QLatin1String("Imoni");
}

// The layout a header line gives: the kind, the column of the setting (-1 for an interval
// file) and the first parameter column. False when the line is no header.
struct Header {
    ResultTable::Kind kind = ResultTable::Kind::Sweep;
    SweepMode mode = SweepMode::Frequency;
    int settingColumn = -1;
    int firstParameter = 0;
    int fieldCount = 0;
    QStringList captions;
};

bool readHeader(const QStringList &fields, Header *header)
{
    int column = 0;
    const bool timeColumn =
        !fields.isEmpty() && fields.first() == QLatin1String("Measurement Time");
    if (timeColumn)
        column = 1;
    Header h;
    h.fieldCount = int(fields.size());
    const QString setting = fields.value(column);
    if (setting == QLatin1String("Frequency") || setting == QLatin1String("Voltage") ||
        setting == QLatin1String("Current")) {
        h.kind = ResultTable::Kind::Sweep;
        h.mode = setting == QLatin1String("Frequency") ? SweepMode::Frequency
                 : setting == QLatin1String("Voltage") ? SweepMode::VoltageV
                                                       : SweepMode::CurrentCC;
        h.settingColumn = column;
        ++column;
    } else if (timeColumn) {
        h.kind = ResultTable::Kind::Interval;
    } else {
        return false;
    }
    h.firstParameter = column;
    for (int k = column; k < fields.size(); ++k) {
        if (monitorColumn(fields.at(k)))
            continue;
        if (!knownParameter(fields.at(k)))
            return false;
        if (k != column + h.captions.size())
            return false; // monitor columns come last
        h.captions << fields.at(k);
    }
    if (h.captions.isEmpty())
        return false;
    *header = h;
    return true;
}

std::nullopt_t fail(ResultFileFault *fault, int line, const QString &reason)
{
    fault->line = line;
    fault->reason = reason;
    return std::nullopt;
}

QString quoted(const QString &text)
{
    constexpr int Longest = 40;
    return QLatin1Char('"') + text.left(Longest) + (text.size() > Longest ? "...\"" : "\"");
}

bool numberText(const QString &text)
{
    bool ok = false;
    text.toDouble(&ok);
    return ok;
}
} // namespace

QString ResultFileFault::message() const
{
    return line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(reason) : reason;
}

std::optional<ResultTable> readResultText(const QString &text, ResultFileFault *fault)
{
    ResultFileFault ignored;
    if (!fault)
        fault = &ignored;
    // A byte-order mark (a spreadsheet's "CSV UTF-8") is no part of the first line.
    QStringList lines =
        (text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text).split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);

    Header header;
    int headerLine = 0;
    for (; headerLine < lines.size() && headerLine < HeaderSearchLines; ++headerLine)
        if (readHeader(fieldsOf(lines.at(headerLine)), &header))
            break;
    if (headerLine >= lines.size() || headerLine >= HeaderSearchLines) {
        fail(fault, 0, QStringLiteral("no header line of a sweep or interval result file"));
        fault->noHeader = true;
        return std::nullopt;
    }

    ResultTable table;
    table.kind = header.kind;
    table.sweepMode = header.mode;
    table.captions = header.captions;
    int pass = 1;
    bool passHasRows = false;
    std::optional<QTime> firstTime;
    qint64 dayOffset = 0;
    qint64 lastMs = 0;
    for (int i = headerLine + 1; i < lines.size(); ++i) {
        const int lineNumber = i + 1;
        const QString &line = lines.at(i);
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = fieldsOf(line);
        Header again;
        if (readHeader(fields, &again)) {
            if (again.captions != header.captions || again.kind != header.kind ||
                again.mode != header.mode)
                return fail(fault, lineNumber,
                            QStringLiteral("the header differs from the file's first header"));
            header = again;
            if (passHasRows)
                ++pass;
            passHasRows = false;
            continue;
        }
        // The settings lines before the header of a further pass: a name (neither a number nor
        // a clock time) and its value.
        if (header.kind == ResultTable::Kind::Sweep && fields.size() == 2 &&
            !numberText(fields.at(0)) && !fields.at(0).contains(QLatin1Char(':')))
            continue;
        const QString lead =
            fields.value(header.kind == ResultTable::Kind::Sweep ? header.settingColumn : 0);
        if (fields.size() != header.fieldCount)
            return fail(fault, lineNumber,
                        QStringLiteral("%1 fields where the header has %2")
                            .arg(fields.size())
                            .arg(header.fieldCount));
        MeasuredRow row;
        row.pass = pass;
        if (header.kind == ResultTable::Kind::Sweep) {
            if (!numberText(lead))
                return fail(fault, lineNumber,
                            QStringLiteral("%1 is not a setting value").arg(quoted(lead)));
            row.settingValue = lead;
        } else {
            const QTime time = QTime::fromString(lead, QStringLiteral("HH:mm:ss"));
            if (!time.isValid())
                return fail(fault, lineNumber,
                            QStringLiteral("%1 is not a time (hh:mm:ss)").arg(quoted(lead)));
            if (!firstTime)
                firstTime = time;
            qint64 ms = firstTime->msecsTo(time) + dayOffset;
            if (ms < lastMs) { // past midnight
                dayOffset += DayMs;
                ms += DayMs;
            }
            lastMs = ms;
            row.elapsedMs = ms;
        }
        QStringList values;
        for (int k = 0; k < header.captions.size(); ++k) {
            const QString &value = fields.at(header.firstParameter + k);
            bool number = false;
            replyNumber(value, &number);
            if (!value.isEmpty() && !number)
                return fail(fault, lineNumber,
                            QStringLiteral("%1 is not a number").arg(quoted(value)));
            values << value;
        }
        row.setValues(values);
        table.rows << row;
        passHasRows = true;
    }
    table.passes = pass;
    if (table.rows.isEmpty())
        return fail(fault, 0, QStringLiteral("the file holds no measurements"));
    return table;
}
