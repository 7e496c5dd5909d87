/*
 * Reads the text of a sweep or interval file into a table of rows. The text is cut into lines, the
 * first header fixes the layout, and each later line is sorted by resultLine before its fields are
 * read. Pass number, first time and day offset carry over from row to row, so lines must be
 * handled in file order. The first line that does not fit ends the reading with a fault and no
 * table.
 */
#include "core/results/ResultFileText.h"

#include "core/resultfile/ResultFields.h"
#include "core/resultfile/ResultLayout.h"
#include "core/resultfile/ResultLines.h"
#include "core/resultfile/ResultNumber.h"

#include <QTime>

#include <limits>

namespace {
constexpr qint64 DayMs = 24 * 3600 * 1000;

QStringList fieldsOf(const std::vector<std::string> &split)
{
    QStringList fields;
    for (const std::string &field : split)
        fields << QString::fromStdString(field);
    return fields;
}

QStringList captionsOf(const ResultLayout &layout)
{
    QStringList captions;
    for (const std::string &name : layout.parameters)
        captions << QString::fromStdString(name);
    return captions;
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
    // Long fields are cut to 40 characters so that a damaged line cannot flood the message.
    return QLatin1Char('"') + text.left(Longest) + (text.size() > Longest ? "...\"" : "\"");
}
} // namespace

QString ResultFileFault::message() const
{
    return line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(reason) : reason;
}

std::optional<ResultTable> readResultText(const QString &text, ResultFileFault *fault)
{
    // Stands in when the caller wants no details, so the code below can write to fault without
    // testing it.
    ResultFileFault ignored;
    if (!fault)
        fault = &ignored;
    // The lines are views into this string, so it must stay alive and unchanged until the last row
    // is read.
    const std::string bytes = text.toStdString();
    const std::vector<std::string_view> lines = resultLines(bytes);
    ResultLayout layout;
    const int headerLine = findResultHeader(lines, &layout);
    // A fit curve holds a spectrum, no run's rows: the spectrum reader takes it.
    if (headerLine < 0 || layout.kind == ResultLayout::Kind::FitCurve) {
        // fail clears no other field and sets no flag, so its result is dropped here and noHeader
        // is set before returning.
        fail(fault, 0, QStringLiteral("no header line of a sweep or interval result file"));
        fault->noHeader = true;
        return std::nullopt;
    }
    if (layout.kind == ResultLayout::Kind::Single)
        return fail(fault, headerLine + 1,
                    QStringLiteral("the file holds single acquisitions; the graph draws sweeps "
                                   "and interval runs"));

    const bool sweep = layout.kind == ResultLayout::Kind::Sweep;
    ResultTable table;
    table.kind = sweep ? ResultTable::Kind::Sweep : ResultTable::Kind::Interval;
    // An interval file has an empty setting and also gets Frequency here, so table.kind must be
    // looked at before sweepMode.
    table.sweepMode = layout.setting == "Voltage"   ? SweepMode::VoltageV
                      : layout.setting == "Current" ? SweepMode::CurrentCC
                                                    : SweepMode::Frequency;
    table.captions = captionsOf(layout);
    int pass = 1;
    bool passHasRows = false;
    std::optional<QTime> firstTime;
    qint64 dayOffset = 0;
    qint64 lastMs = 0;
    for (int i = headerLine + 1; i < int(lines.size()); ++i) {
        const int lineNumber = i + 1;
        const std::vector<std::string> split = splitResultLine(lines[std::size_t(i)]);
        const ResultLine kind = resultLine(split, layout);
        if (kind == ResultLine::OtherHeader)
            return fail(fault, lineNumber,
                        QStringLiteral("the header differs from the file's first header"));
        if (kind == ResultLine::SameHeader) {
            // A pass is counted only when rows came since the last header, so two headers in a row
            // do not leave an empty pass between them.
            if (passHasRows)
                ++pass;
            passHasRows = false;
        }
        // Repeated headers have done their work above; blank and settings lines add nothing to the
        // table.
        if (kind != ResultLine::Row)
            continue;
        const QStringList fields = fieldsOf(split);
        const QString lead = fields.value(sweep ? layout.settingColumn : layout.timeColumn);
        MeasuredReading row;
        row.pass = pass;
        // The index starts at 1 and runs on through all passes; it does not restart with a new
        // header.
        row.index = table.rows.size() + 1;
        if (sweep) {
            double setting = 0;
            if (!resultNumber(split[std::size_t(layout.settingColumn)], &setting))
                return fail(fault, lineNumber,
                            QStringLiteral("%1 is not a setting value").arg(quoted(lead)));
        }
        // The parameter columns come from the header, so this check must precede the loop below,
        // which reads the fields at those positions.
        if (fields.size() != layout.fieldCount)
            return fail(fault, lineNumber,
                        QStringLiteral("%1 fields where the header has %2")
                            .arg(fields.size())
                            .arg(layout.fieldCount));
        if (sweep) {
            row.settingValue = lead;
        } else {
            const QTime time = QTime::fromString(lead, QStringLiteral("HH:mm:ss"));
            if (!time.isValid())
                return fail(fault, lineNumber,
                            QStringLiteral("%1 is not a time (hh:mm:ss)").arg(quoted(lead)));
            if (!firstTime)
                firstTime = time;
            // With a first time of 23:59:50, a row at 00:00:10 gives -86380000 ms. That is less
            // than the row before, so one day of 86400000 ms is added and the elapsed time is
            // 20000 ms. The offset stays for later rows and grows again at the next midnight.
            // Equal times add no day.
            qint64 ms = firstTime->msecsTo(time) + dayOffset;
            if (ms < lastMs) { // past midnight
                dayOffset += DayMs;
                ms += DayMs;
            }
            lastMs = ms;
            row.elapsedMs = ms;
        }
        // The value texts stay as written (an overflow reply, a value after the instrument's
        // header); their numbers are read as every reader of these files reads them.
        for (const int column : layout.parameterColumns) {
            const std::string &field = split[std::size_t(column)];
            // An empty field keeps NaN and the row stays, while text that is neither a number nor
            // a headed reply refuses the file.
            double value = std::numeric_limits<double>::quiet_NaN();
            if (!field.empty() && !readingValue(field, &value))
                return fail(fault, lineNumber,
                            QStringLiteral("%1 is not a number").arg(quoted(fields.at(column))));
            row.values << MeasuredValue::fromNumber(fields.at(column), value);
        }
        table.rows << row;
        passHasRows = true;
    }
    table.passes = pass;
    // Checked at the end because a header followed only by settings or blank lines passes the loop
    // without a fault.
    if (table.rows.isEmpty())
        return fail(fault, 0, QStringLiteral("the file holds no measurements"));
    return table;
}
