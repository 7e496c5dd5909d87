/*
 * Builds the text lines of a sweep result file by plain concatenation, with no line end added.
 */
#include "core/sweep/SweepTextLayout.h"

namespace SweepTextLayout {

QString settingsLine(const SettingRow &row) { return row.name + QLatin1Char(',') + row.value; }

QString headerLine(const QString &settingName, const QStringList &captions, bool timeColumn,
                   bool monitor)
{
    // Each optional part brings its own comma, so with captions A and B and both flags off the
    // line is settingName,A,B.
    QString line;
    if (timeColumn)
        line += QLatin1String("Measurement Time,");
    line += settingName;
    for (const QString &caption : captions)
        line += QLatin1Char(',') + caption;
    if (monitor)
        line += QLatin1String(",Vmoni,Imoni");
    return line;
}

QString timeText(const QTime &time) { return time.toString(QStringLiteral("hh:mm:ss")); }

} // namespace SweepTextLayout
