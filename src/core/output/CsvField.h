#pragma once

#include "core/resultfile/ResultFields.h"

#include <QString>
#include <QStringList>

// The result files' one field rule (core/resultfile) for the Qt side. Result files are
// single-byte text; reply and list texts are plain ASCII.

// A field as one field of a comma-separated line (see quoteResultField).
inline QString csvField(const QString &field)
{
    const QByteArray bytes = field.toLatin1();
    const std::string text =
        quoteResultField(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// The fields of one line of a result file, each as csvField gives it, joined by ",".
inline QString csvLine(const QStringList &fields)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString &field : fields)
        quoted << csvField(field);
    return quoted.join(QLatin1Char(','));
}
