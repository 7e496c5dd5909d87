#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The layouts of the program's result files, as the writers write them and every reader
// reads them (the graph, the fit, the validity check, the recovery copy of a run):
// - sweep: settings lines (a name and its value), then the header "Frequency", "Voltage" or
//   "Current" with the measured parameters, one row per setting value; a repeated sweep
//   writes its settings lines and the same header again before each pass;
// - interval (and single acquisitions with their time): the header "Measurement Time" with
//   the parameters, one row per measurement;
// - single acquisitions without their time: the parameters alone, a header again before a
//   row whenever the columns change;
// - a sweep may have the time column first too, and any file the monitor columns (Vmoni,
//   Imoni). A caption may carry its unit as the sheet and the recovery copy write it
//   ("Z(ohm)");
// - fit curve: "# " lines with the fit's result, then the header "Frequency", "Re Z", "Im Z",
//   "Re Z fit", "Im Z fit" and one row per measured frequency.
struct ResultLayout {
    enum class Kind { Sweep, Interval, Single, FitCurve };
    Kind kind = Kind::Sweep;
    std::string setting;                 // "Frequency", "Voltage" or "Current"; else empty
    int timeColumn = -1;                 // "Measurement Time"; -1 without one
    int settingColumn = -1;              // the swept setting; -1 in other files
    std::vector<std::string> parameters; // the measured parameters, units left out
    std::vector<int> parameterColumns;   // the column of each
    int fieldCount = 0;

    bool sameColumns(const ResultLayout &other) const;
};

// The captions that the writers write and the readers look for.
inline constexpr std::string_view TimeCaption = "Measurement Time";
inline constexpr std::string_view VoltageMonitorCaption = "Vmoni";
inline constexpr std::string_view CurrentMonitorCaption = "Imoni";

// The header of a fit curve file.
const std::vector<std::string> &fitCurveCaptions();

// Settings lines come before the header: nine at most, and a little room.
constexpr int HeaderSearchLines = 12;

// The layout a header line's fields give; none when the line is no header of this program.
std::optional<ResultLayout> resultLayout(const std::vector<std::string> &fields);

// The first header among the first HeaderSearchLines lines ("#" lines not counted): its
// index, -1 when there is none.
int findResultHeader(const std::vector<std::string_view> &lines, ResultLayout *layout);

// What a line after the file's header is: blank; the header again (a repeated sweep's next
// pass); a header with other columns (a fault: the rows would be misread); a settings line
// before a pass (a name, neither a number nor a clock time, and its value); or a row.
enum class ResultLine { Blank, SameHeader, OtherHeader, Settings, Row };
ResultLine resultLine(const std::vector<std::string> &fields, const ResultLayout &layout);

// A caption without its unit: "Z" of "Z(ohm)".
std::string_view captionWord(std::string_view caption);
