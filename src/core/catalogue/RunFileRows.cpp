/*
 * Turns the text of a result file into measured readings. It loads the whole file, finds the
 * header line and its layout, then walks the lines below it once, carrying the pass number and the
 * last clock time from row to row. The order of the lines therefore matters: a repeated header
 * raises the pass, and a row's date depends on the rows before it. A file in which no header is
 * found gives an empty list.
 */
#include "core/catalogue/RunFileRows.h"

#include "core/resultfile/ResultFields.h"
#include "core/resultfile/ResultLayout.h"
#include "core/resultfile/ResultLines.h"

#include <QFile>

namespace {
QString textOf(const std::string &field)
{
    // The writer's formula guard is no part of the reply.
    if (field.size() > 1 && field.front() == '\'')
        return QString::fromStdString(field.substr(1));
    return QString::fromStdString(field);
}
} // namespace

QVector<MeasuredReading> readRunFileRows(const QString &path, const QDateTime &runStart)
{
    QVector<MeasuredReading> rows;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    const QByteArray bytes = file.readAll();
    const std::vector<std::string_view> lines =
        resultLines(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    ResultLayout layout;
    const int headerAt = findResultHeader(lines, &layout);
    if (headerAt < 0)
        return rows;
    std::vector<int> monitorColumns;
    const std::vector<std::string> header = splitResultLine(lines[std::size_t(headerAt)]);
    for (int k = 0; k < int(header.size()); ++k) {
        const std::string_view word = captionWord(header[std::size_t(k)]);
        if (word == VoltageMonitorCaption || word == CurrentMonitorCaption)
            monitorColumns.push_back(k);
    }
    int pass = 1;
    // The clock of the rows goes on from the run's start; one that goes back is the next day.
    QDate day = runStart.date();
    // Row times have no milliseconds, so the start drops its own here. With a start at
    // 10:00:00.500, a first row of 10:00:00 would otherwise count as earlier and be dated a day
    // late.
    QDateTime previous = runStart.addMSecs(-runStart.time().msec());
    for (std::size_t i = std::size_t(headerAt) + 1; i < lines.size(); ++i) {
        const std::vector<std::string> fields = splitResultLine(lines[i]);
        const ResultLine kind = resultLine(fields, layout);
        if (kind == ResultLine::SameHeader) {
            ++pass;
            continue;
        }
        if (kind == ResultLine::OtherHeader)
            break; // the rows after it would be misread
        if (kind != ResultLine::Row)
            continue;
        // A negative column, or a row too short to reach the column, gives an empty text instead
        // of a read past the end of the fields.
        auto field = [&](int column) {
            return column >= 0 && std::size_t(column) < fields.size()
                       ? textOf(fields[std::size_t(column)])
                       : QString();
        };
        MeasuredReading r;
        r.pass = pass;
        r.index = rows.size() + 1;
        r.settingValue = field(layout.settingColumn);
        for (int column : layout.parameterColumns)
            r.values << MeasuredValue::fromReply(field(column));
        for (int column : monitorColumns)
            r.monitor << MeasuredValue::fromReply(field(column));
        const QTime time = QTime::fromString(field(layout.timeColumn), QStringLiteral("H:mm:ss"));
        if (time.isValid() && day.isValid()) {
            QDateTime clock(day, time);
            if (previous.isValid() && clock < previous) {
                day = day.addDays(1);
                clock = QDateTime(day, time);
            }
            previous = clock;
            r.clock = clock;
            // A row in the same second as the start can lie up to 999 ms before it, so 10:00:00
            // after a start at 10:00:00.500 counts as 0 and not as -500.
            r.elapsedMs = std::max<qint64>(0, runStart.msecsTo(clock));
        }
        rows << r;
    }
    return rows;
}
