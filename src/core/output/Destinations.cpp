/*
 * Holds the table that ties each destination to its stored numbers, option words and sink
 * factories, with the lookups that search it. A caller finds a row by id or by stored number, then
 * calls one of the row's factories with the SinkParts it has prepared. The factories sit in the
 * unnamed namespace and are reached through the table's function pointers. A sheet factory that
 * gets no worksheet or cursor still returns a sink, so its caller need not test for null.
 */
#include "core/output/Destinations.h"

#include "core/output/JsonLinesSink.h"
#include "core/output/RunSink.h"

namespace {

std::unique_ptr<RunSink> textFile(const SinkParts &parts)
{
    return std::make_unique<TextFileSink>(parts.file);
}

std::unique_ptr<RunSink> textFileAcquisitions(const SinkParts &parts)
{
    // Unlike the run sink above, single acquisitions pass a rule by which the header is written
    // again only when it changes, since rows are appended to a file that may already hold some.
    return std::make_unique<TextFileSink>(parts.file, TextFileSink::Rule::AppendHeaderOnChange);
}

std::unique_ptr<RunSink> worksheet(const SinkParts &parts)
{
    if (!parts.worksheet)
        return std::make_unique<UnreachableSpreadsheetSink>();
    return std::make_unique<WorksheetSink>(parts.worksheet);
}

std::unique_ptr<RunSink> cursorAcquisitions(const SinkParts &parts)
{
    if (!parts.cursor)
        return std::make_unique<UnreachableSpreadsheetSink>();
    return std::make_unique<CursorWorksheetSink>(parts.cursor);
}

std::unique_ptr<RunSink> jsonLines(const SinkParts &parts)
{
    return std::make_unique<JsonLinesSink>(parts.file);
}

} // namespace

const std::vector<Destination> &destinations()
{
    // Built once, on the first call, and never altered afterwards, so references to its rows stay
    // valid while the program runs; RunOutputs keeps such a reference. The order of the rows
    // matters: choosers follow it, and the first row of a shared option supplies the help.
    static const std::vector<Destination> table = {
        {.id = DataDestination::NewSheet,
         .stored = 1,
         .word = "new-sheet",
         .option = "sheet",
         .optionValue = "new",
         .optionHelp = "Write into LibreOffice Calc instead of a text file: new (a new sheet) "
                       "or cursor (at the cursor of the active sheet).",
         .needsSpreadsheet = true,
         .keepsRecoveryCopy = true,
         .makeRunSink = worksheet},
        {.id = DataDestination::SheetCursor,
         .stored = 2,
         .singleStored = 1,
         .word = "cursor",
         .option = "sheet",
         .optionValue = "cursor",
         .acquisitionOptionHelp = "Write into LibreOffice Calc instead of a text file, at the "
                                  "cursor of the active sheet.",
         .needsSpreadsheet = true,
         .keepsRecoveryCopy = true,
         .makeRunSink = worksheet,
         .makeAcquisitionSink = cursorAcquisitions},
        {.id = DataDestination::TextFile,
         .stored = 0,
         .singleStored = 0,
         .word = "file",
         .caption = "Text File (CSV format)",
         .option = "out",
         .optionHelp = "Result file (replaced); standard output when absent.",
         .acquisitionOptionHelp = "Result file, appended to (created when missing).",
         .writesFile = true,
         .makeRunSink = textFile,
         .makeAcquisitionSink = textFileAcquisitions},
        {.id = DataDestination::JsonLines,
         .word = "jsonl",
         .option = "jsonl",
         .optionHelp = "Write the readings to FILE instead, one JSON object a line: the time, "
                       "the set value, each parameter's number (null for an overflow) and text "
                       "as received.",
         .writesFile = true,
         .makeRunSink = jsonLines},
    };
    return table;
}

const Destination &destinationOf(DataDestination id)
{
    for (const Destination &destination : destinations())
        if (destination.id == id)
            return destination;
    return destinations().front(); // every value has its row
}

DataDestination fromStored(int stored, DataDestination fallback)
{
    // Rows without a stored number hold -1, so a negative input must be turned away before the
    // search. Otherwise -1 would match the JsonLines row instead of giving the fallback.
    if (stored < 0)
        return fallback;
    for (const Destination &destination : destinations())
        if (destination.stored == stored)
            return destination.id;
    return fallback;
}

DataDestination fromSingleStored(int stored, DataDestination fallback)
{
    if (stored < 0)
        return fallback;
    // This numbering differs from the one in fromStored: 1 means SheetCursor here but NewSheet
    // there, and 2 matches no row here, so it gives the fallback.
    for (const Destination &destination : destinations())
        if (destination.singleStored == stored)
            return destination.id;
    return fallback;
}
