#pragma once

#include <QString>

// A reply field as one field of a comma-separated line. The instrument's numbers pass
// unchanged; a field that holds a comma, a double quote or a line break (a faulty or foreign
// reply) is put in double quotes with its quotes doubled, so a CSV reader still sees exactly
// the fields the instrument sent.
inline QString csvField(const QString &field)
{
    if (!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('"')) &&
        !field.contains(QLatin1Char('\r')) && !field.contains(QLatin1Char('\n')))
        return field;
    QString quoted = field;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
