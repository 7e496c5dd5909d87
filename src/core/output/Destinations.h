#pragma once

#include "core/output/DataDestination.h"

#include <QString>

#include <memory>
#include <vector>

class CursorWorksheet;
class RunSink;
class TextResultFile;
class WorksheetOutput;

// What a destination's sink is made from: the file of a file destination (opened by the
// caller, who asked for its name), the worksheet of a sheet destination (null when no
// spreadsheet program stands behind it: the run then ends at its start), the cursor of the
// active sheet for single acquisitions.
struct SinkParts {
    std::shared_ptr<TextResultFile> file;
    std::shared_ptr<WorksheetOutput> worksheet;
    std::shared_ptr<CursorWorksheet> cursor;
};

// One destination of a run's rows. Adding a destination is one sink class and one row in
// the table (Destinations.cpp); the windows' choosers and the command line take theirs from it.
struct Destination {
    using SinkFactory = std::unique_ptr<RunSink> (*)(const SinkParts &parts);

    DataDestination id;
    // The number the settings file stores (FlagOutputMethod 0, 1, 2); -1: not offered by the
    // windows, chosen on the command line only.
    int stored;
    const char *word;    // its name in a run's description: "file", "new-sheet", "cursor", ...
    const char *caption; // the window option's caption; empty: the spreadsheet program's name
    // The command-line option that chooses it, and the option's value ("" when it takes a path).
    const char *option;
    const char *optionValue;
    // The help text of an option the command line makes from this row; null for an option
    // that a command defines with its neighbours (--out, --sheet).
    const char *optionHelp;
    bool needsSpreadsheet;  // written through the spreadsheet program
    bool writesFile;        // writes a file the caller opened: SinkParts::file
    bool keepsRecoveryCopy; // the worksheet keeps every row in a recovery file as well
    SinkFactory makeRunSink;
    // The sink of single acquisitions (one row each, a header when the columns change); null
    // when the destination takes none.
    SinkFactory makeAcquisitionSink;
};

// Every destination, in the order the windows offer them.
const std::vector<Destination> &destinations();
const Destination &destinationOf(DataDestination id);

inline bool needsSpreadsheet(DataDestination id) { return destinationOf(id).needsSpreadsheet; }
inline int toStored(DataDestination id) { return destinationOf(id).stored; }
// A stored number that no destination has reads as `fallback`.
DataDestination fromStored(int stored, DataDestination fallback);
// The destination's name in a run's description ("file", "new-sheet", "cursor", ...).
inline QString destinationWord(DataDestination id)
{
    return QString::fromLatin1(destinationOf(id).word);
}
