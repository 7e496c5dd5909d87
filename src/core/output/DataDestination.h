#pragma once

// Where a run writes its rows. What each destination is (its stored number, caption,
// command-line option, whether it needs the spreadsheet program, its sink) is its row in the
// table of destinations (Destinations.h).
enum class DataDestination {
    TextFile,    // a comma-separated result file
    NewSheet,    // a new sheet of the spreadsheet program, named in turn
    SheetCursor, // at the cursor of the active sheet
    JsonLines,   // a file of readings, one JSON object a line (command line only)
};
