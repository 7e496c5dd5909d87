/*
 * Builds the header and row lines of the file as plain strings; both take the same monitor flag,
 * which must agree for the columns to line up.
 */
#include "core/single/SingleTextLayout.h"

#include "core/output/CsvField.h"

namespace SingleTextLayout {

QString headerLine(const QStringList &captions, bool monitor)
{
    QString line = captions.join(QLatin1Char(','));
    if (monitor)
        line += QStringLiteral(",Vmoni,Imoni");
    return line;
}

QString rowLine(const ReplyFields &values, int valueCount, bool monitor,
                const ReplyFields &monitorValues)
{
    QString line;
    // The columns follow valueCount, not the reply: 2 values with monitor give 4 columns.
    for (int j = 0; j < valueCount; ++j) {
        if (j > 0)
            line += QLatin1Char(',');
        line += csvField(values.value(j));
    }
    if (monitor)
        line += QLatin1Char(',') + csvField(monitorValues.value(0)) + QLatin1Char(',') +
                csvField(monitorValues.value(1));
    return line;
}

} // namespace SingleTextLayout
