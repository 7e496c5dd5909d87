/*
 * Turns run kinds into the words the catalogue stores and back. The way back compares against the
 * words of the way out, so a word is spelled in one place.
 */
#include "core/catalogue/CatalogueRecords.h"

QString runKindWord(RunKind kind)
{
    switch (kind) {
        case RunKind::Sweep:
            return QStringLiteral("sweep");
        case RunKind::Interval:
            return QStringLiteral("interval");
        case RunKind::Single:
            return QStringLiteral("single");
    }
    return QString();
}

// Case is ignored, so "Sweep" gives RunKind::Sweep. An empty or unknown word gives nullopt, and a
// new kind must join the list here too.
std::optional<RunKind> runKindFromWord(const QString &word)
{
    for (RunKind kind : {RunKind::Sweep, RunKind::Interval, RunKind::Single})
        if (word.compare(runKindWord(kind), Qt::CaseInsensitive) == 0)
            return kind;
    return std::nullopt;
}
