#pragma once

// Where a sweep or interval run writes its rows. The settings file stores the number
// (FlagOutputMethod 0, 1, 2); toStored/fromStored are the only places that know it. A single
// acquisition writes to the text file or the cursor (its own stored choice, 0 or 1).
enum class DataDestination {
    TextFile,    // a comma-separated result file
    NewSheet,    // a new sheet of the spreadsheet program, named in turn
    SheetCursor, // at the cursor of the active sheet
};

constexpr int toStored(DataDestination destination) { return static_cast<int>(destination); }

// A stored number out of range reads as `fallback`.
constexpr DataDestination fromStored(int stored, DataDestination fallback)
{
    return stored >= 0 && stored <= 2 ? static_cast<DataDestination>(stored) : fallback;
}

constexpr bool isWorksheet(DataDestination destination)
{
    return destination != DataDestination::TextFile;
}
