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
    static const std::vector<Destination> table = {
        {DataDestination::NewSheet, 1, "new-sheet", "", "sheet", "new", nullptr, true, false, true,
         worksheet, nullptr},
        {DataDestination::SheetCursor, 2, "cursor", "", "sheet", "cursor", nullptr, true, false,
         true, worksheet, cursorAcquisitions},
        {DataDestination::TextFile, 0, "file", "Text File (CSV format)", "out", "", nullptr, false,
         true, false, textFile, textFileAcquisitions},
        {DataDestination::JsonLines, -1, "jsonl", "", "jsonl", "",
         "Write the readings to FILE instead, one JSON object a line: the time, the set value, "
         "each parameter's number (null for an overflow) and text as received.",
         false, true, false, jsonLines, nullptr},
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
    if (stored < 0)
        return fallback;
    for (const Destination &destination : destinations())
        if (destination.stored == stored)
            return destination.id;
    return fallback;
}
