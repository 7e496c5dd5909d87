/*
 * Defines --note and reads it back as trimmed text of one line and limited length.
 */
#include "cli/RunNote.h"

#include "cli/CliCommon.h"

#include <algorithm>

namespace Cli {

void addNoteOption(QCommandLineParser &parser)
{
    parser.addOption(QCommandLineOption(
        QStringLiteral("note"),
        QStringLiteral("A note for the run, kept with it in the catalogue of runs (runs --note "
                       "TEXT finds it)."),
        QStringLiteral("TEXT")));
}

// Trimming comes first, so a line break at either end is dropped and not refused. The caller's
// text is replaced even when the result is false.
bool noteFromOption(const QCommandLineParser &parser, QString *note)
{
    *note = parser.value(QStringLiteral("note")).trimmed();
    // One line, as the runs table shows it.
    if (std::any_of(note->begin(), note->end(),
                    [](QChar c) { return c.category() == QChar::Other_Control; })) {
        printError(QStringLiteral("--note takes one line of text, without line breaks or tabs."));
        return false;
    }
    // Counts UTF-16 units after trimming: 1000 pass, 1001 are refused.
    if (note->size() > MaxNoteLength) {
        printError(QStringLiteral("--note takes at most %1 characters, not %2.")
                       .arg(MaxNoteLength)
                       .arg(note->size()));
        return false;
    }
    return true;
}

} // namespace Cli
