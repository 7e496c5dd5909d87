/*
 * Builds the text lines of a result file, without writing them. headerLine and rowLine put their
 * columns in the same order, so a caller must give both the same monitor flag and a valueCount
 * equal to the number of captions.
 */
#include "core/interval/IntervalTextLayout.h"

#include "core/output/CsvField.h"

namespace IntervalTextLayout {

QString settingLine(const SettingRow &row) { return row.name + QLatin1Char(',') + row.value; }

QString headerLine(const QStringList &captions, bool monitor)
{
    QString line = QStringLiteral("Measurement Time");
    for (const QString &caption : captions)
        line += QLatin1Char(',') + caption;
    if (monitor)
        line += QStringLiteral(",Vmoni,Imoni");
    return line;
}

QString rowLine(const QTime &time, const ReplyFields &values, int valueCount, bool monitor,
                const ReplyFields &monitorValues)
{
    QString line = time.toString(QStringLiteral("HH:mm:ss"));
    // value(j) yields an empty text past the end of a short reply, and the comma is still added,
    // so later columns keep their place.
    for (int j = 0; j < valueCount; ++j)
        line += QLatin1Char(',') + csvField(values.value(j));
    if (monitor)
        line += QLatin1Char(',') + csvField(monitorValues.value(0)) + QLatin1Char(',') +
                csvField(monitorValues.value(1));
    return line;
}

} // namespace IntervalTextLayout
