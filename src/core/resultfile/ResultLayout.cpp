/*
 * Recognises header lines by their captions and sorts the lines after them. findResultHeader
 * splits the leading lines and tries resultLayout on each until one fits. The layout it stores is
 * then passed to resultLine, which runs the same recognition on later lines and compares the
 * columns. A line is a header only if each of its captions is accepted, which keeps settings lines
 * and rows of numbers apart from headers.
 */
#include "core/resultfile/ResultLayout.h"

#include "core/resultfile/ResultFields.h"
#include "core/resultfile/ResultNumber.h"
#include "core/types/ParameterInfo.h"

#include <algorithm>

namespace {
bool parameterWord(std::string_view word)
{
    const ParameterInfo *info = parameterOfName(word);
    return info && isMeasuredParameter(*info);
}

bool monitorWord(std::string_view word)
{
    return word == VoltageMonitorCaption || word == CurrentMonitorCaption;
}
} // namespace

// Parameter names are compared without units, so a header with "Z(ohm)" matches one with "Z".
// Monitor columns count only through the number of fields and the positions they shift.
bool ResultLayout::sameColumns(const ResultLayout &other) const
{
    return kind == other.kind && setting == other.setting && timeColumn == other.timeColumn &&
           parameters == other.parameters && parameterColumns == other.parameterColumns &&
           fieldCount == other.fieldCount;
}

// The result is a view into the caller's text and must not outlive it. Without a bracket the whole
// caption is used.
std::string_view captionWord(std::string_view caption)
{
    const std::size_t bracket = caption.find('(');
    caption = caption.substr(0, bracket);
    while (!caption.empty() && (caption.front() == ' ' || caption.front() == '\t'))
        caption.remove_prefix(1);
    while (!caption.empty() && (caption.back() == ' ' || caption.back() == '\t'))
        caption.remove_suffix(1);
    return caption;
}

const std::vector<std::string> &fitCurveCaptions()
{
    static const std::vector<std::string> captions = {"Frequency", "Re Z", "Im Z", "Re Z fit",
                                                      "Im Z fit"};
    return captions;
}

std::optional<ResultLayout> resultLayout(const std::vector<std::string> &fields)
{
    ResultLayout layout;
    layout.fieldCount = int(fields.size());
    // This test comes before the sweep test because a fit curve also begins with "Frequency".
    if (fields == fitCurveCaptions()) {
        layout.kind = ResultLayout::Kind::FitCurve;
        layout.setting = fields[0];
        layout.settingColumn = 0;
        for (int k = 1; k < int(fields.size()); ++k) {
            layout.parameters.push_back(fields[std::size_t(k)]);
            layout.parameterColumns.push_back(k);
        }
        return layout;
    }
    // column moves past each leading column found. "Measurement Time", "Frequency", "Z", "Vmoni"
    // gives time column 0, setting column 1, parameter column 2 and a field count of 4.
    int column = 0;
    if (!fields.empty() && fields.front() == TimeCaption)
        layout.timeColumn = column++;
    const std::string setting = std::size_t(column) < fields.size() ? fields[column] : "";
    if (setting == "Frequency" || setting == "Voltage" || setting == "Current") {
        layout.setting = setting;
        layout.settingColumn = column++;
    } else if (layout.timeColumn >= 0) {
        layout.kind = ResultLayout::Kind::Interval;
    } else {
        layout.kind = ResultLayout::Kind::Single;
        // With the monitor alone, the line starts with an empty field.
        if (fields.size() > 1 && fields[0].empty())
            column = 1;
    }
    bool monitor = false;
    for (int k = column; k < int(fields.size()); ++k) {
        const std::string_view word = captionWord(fields[std::size_t(k)]);
        // Monitor columns are passed over here, but fieldCount still includes them, so rows must
        // hold them too.
        if (monitorWord(word)) {
            monitor = true;
            continue;
        }
        if (!parameterWord(word))
            return std::nullopt;
        layout.parameters.emplace_back(word);
        layout.parameterColumns.push_back(k);
    }
    // Only a single acquisition may have monitors and no parameters; a sweep or interval header
    // needs at least one parameter.
    if (layout.parameters.empty() && !(layout.kind == ResultLayout::Kind::Single && monitor))
        return std::nullopt;
    return layout;
}

int findResultHeader(const std::vector<std::string_view> &lines, ResultLayout *layout)
{
    int counted = 0;
    for (int i = 0; i < int(lines.size()) && counted < HeaderSearchLines; ++i) {
        // Comment lines do not use up the search limit, but empty lines do. The returned index
        // counts both, so it fits the caller's list. The layout is written only when a header is
        // found.
        if (!lines[std::size_t(i)].empty() && lines[std::size_t(i)].front() == '#')
            continue;
        ++counted;
        if (std::optional<ResultLayout> found =
                resultLayout(splitResultLine(lines[std::size_t(i)]))) {
            *layout = std::move(*found);
            return i;
        }
    }
    return -1;
}

ResultLine resultLine(const std::vector<std::string> &fields, const ResultLayout &layout)
{
    if (fields.size() == 1 && fields.front().empty())
        return ResultLine::Blank;
    // Headers are tested before settings lines because a header of two fields, such as "Frequency"
    // and "Z", would also pass the settings test.
    if (const std::optional<ResultLayout> again = resultLayout(fields))
        return again->sameColumns(layout) ? ResultLine::SameHeader : ResultLine::OtherHeader;
    double ignored = 0;
    // The colon test keeps an interval row with one value, such as "12:00:01" and "1.5", from
    // being taken for a settings line.
    if (fields.size() == 2 && !resultNumber(fields[0], &ignored) &&
        fields[0].find(':') == std::string::npos)
        return ResultLine::Settings;
    return ResultLine::Row;
}
