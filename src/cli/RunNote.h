#pragma once

#include <QCommandLineParser>
#include <QString>

// --note TEXT of the measuring commands: the operator's note for the run, handed with the
// run's description to the catalogue of runs (where `runs --note TEXT` finds it).
namespace Cli {

void addNoteOption(QCommandLineParser &parser);
// The note (empty without the option). False after printing why it is refused: a line break
// or a control character, or more than MaxNoteLength characters.
bool noteFromOption(const QCommandLineParser &parser, QString *note);

inline constexpr int MaxNoteLength = 1000;

} // namespace Cli
