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
// the table (Destinations.cpp); the windows' choosers and the command line's options are
// built from it.
struct Destination {
    using SinkFactory = std::unique_ptr<RunSink> (*)(const SinkParts &parts);

    DataDestination id;
    // The number the settings file stores for the sweep and interval windows
    // (FlagOutputMethod 0, 1, 2); -1: not offered by those windows.
    int stored = -1;
    // The number the single window stores (SingleMeasMethod 0, 1); -1: not offered there.
    int singleStored = -1;
    const char *word = "";    // its name in a run's description: "file", "new-sheet", ...
    const char *caption = ""; // the window option's caption; empty: the spreadsheet program's
    // The command-line option that chooses it, and the option's value ("" when it takes a
    // file name). Rows sharing an option are its values, in the table's order.
    const char *option = "";
    const char *optionValue = "";
    // The option's help in the sweep and interval commands, and in the command of single
    // acquisitions; rows sharing an option take the first row's help. Null in
    // `acquisitionOptionHelp`: without a sink of single acquisitions, not offered for them.
    const char *optionHelp = nullptr;
    const char *acquisitionOptionHelp = nullptr;
    bool needsSpreadsheet = false;  // written through the spreadsheet program
    bool writesFile = false;        // writes a file the caller opened: SinkParts::file
    bool keepsRecoveryCopy = false; // the worksheet keeps every row in a recovery file as well
    SinkFactory makeRunSink = nullptr;
    // The sink of single acquisitions (one row each, a header when the columns change); null
    // when the destination takes none.
    SinkFactory makeAcquisitionSink = nullptr;
};

// Every destination, in the order the windows offer them.
const std::vector<Destination> &destinations();
const Destination &destinationOf(DataDestination id);

inline bool needsSpreadsheet(DataDestination id) { return destinationOf(id).needsSpreadsheet; }
inline int toStored(DataDestination id) { return destinationOf(id).stored; }
// A stored number that no destination has reads as `fallback`.
DataDestination fromStored(int stored, DataDestination fallback);
// The same for the single window's stored number.
DataDestination fromSingleStored(int stored, DataDestination fallback);
// The destination's name in a run's description ("file", "new-sheet", "cursor", ...).
inline QString destinationWord(DataDestination id)
{
    return QString::fromLatin1(destinationOf(id).word);
}
