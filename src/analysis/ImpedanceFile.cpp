/*
 * Turns the text of a measurement file into an impedance spectrum, or into a fault that says what
 * stopped it. readImpedanceText looks for a result header: with one, readSweep computes Z from the
 * two parameter columns that findImpedancePair picks; without one, readColumns takes frequency, Re
 * Z and Im Z directly. Both readers add a frequency and its Z together, so the two vectors stay
 * equally long, and count the rows they leave out. A fault in a data row ends the reading, and the
 * points gathered so far are dropped.
 */
#include "analysis/ImpedanceFile.h"

#include "analysis/ImpedancePair.h"
#include "core/resultfile/ResultFields.h"
#include "core/resultfile/ResultLayout.h"
#include "core/resultfile/ResultLines.h"
#include "core/resultfile/ResultNumber.h"

#include <cmath>
#include <vector>

namespace {
using Complex = std::complex<double>;

// The result is a view into the same characters, so it lasts only as long as the file's text. A
// carriage return is dropped at the end only, where a CRLF line end leaves one.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Fields separated by commas, tabs or blanks (runs of them count as one separator).
std::vector<std::string_view> looseFields(std::string_view line)
{
    // An empty column vanishes: "1000,,5" gives two fields, not three. Quotes do not protect a
    // separator, so a quoted caption with a blank inside splits in two and each half keeps one
    // quote.
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    const auto separator = [](char c) { return c == ',' || c == '\t' || c == ' ' || c == '\r'; };
    while (i < line.size()) {
        while (i < line.size() && separator(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !separator(line[i]))
            ++i;
        std::string_view field = line.substr(start, i - start);
        if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
            field = field.substr(1, field.size() - 2);
        // The test is on the raw extent, not on the field: trailing separators leave i at start
        // and add nothing, while a pair of quotes with nothing between them still counts as a
        // field.
        if (i > start)
            fields.push_back(field);
    }
    return fields;
}

// Makes file text fit for a fault message. Each byte outside 32 to 126 becomes '?', so a two-byte
// UTF-8 character shows as two of them, and a text of 45 bytes is cut to its first 40 with "..."
// behind.
std::string quoted(std::string_view text)
{
    constexpr std::size_t Longest = 40;
    std::string shown(text.substr(0, Longest));
    for (char &c : shown) {
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
            c = '?';
    }
    return "\"" + shown + (text.size() > Longest ? "...\"" : "\"");
}

// Returns false so that a reader can record the fault and leave in one statement. fault must not
// be null; readImpedanceText sees to that.
bool fail(ImpedanceFileFault *fault, int line, std::string reason)
{
    fault->line = line;
    fault->reason = std::move(reason);
    return false;
}

// Judges the layout once, then reads the rows below the header by the columns it names. headerLine
// is an index from 0, whereas faults count lines from 1.
bool readSweep(const std::vector<std::string_view> &text, std::size_t headerLine,
               const ResultLayout &layout, ImpedanceSweep *spectrum, ImpedanceFileFault *fault)
{
    const int lineNumber = int(headerLine) + 1;
    if (layout.kind == ResultLayout::Kind::Interval)
        return fail(fault, lineNumber,
                    "the file is an interval run; impedance spectra come from frequency sweeps");
    if (layout.kind == ResultLayout::Kind::Single)
        return fail(fault, lineNumber,
                    "the file holds single acquisitions; impedance spectra come from frequency "
                    "sweeps");
    if (layout.setting != "Frequency")
        return fail(fault, lineNumber,
                    "the file is a sweep of " + layout.setting +
                        "; impedance spectra come from frequency sweeps");
    // A fit curve file: its measured points, Re Z and Im Z.
    const bool fitCurve = layout.kind == ResultLayout::Kind::FitCurve;
    // A fit curve needs no search: its first two parameter columns are taken as Re Z and Im Z, and
    // the rule for Rs with X joins two such values unchanged.
    const std::optional<ImpedancePair> pair =
        fitCurve ? ImpedancePair{"Rs", "X", 0, 1} : findImpedancePair(layout.parameters);
    if (!pair)
        return fail(fault, lineNumber,
                    "the parameters of this sweep do not give the complex impedance; it needs " +
                        impedancePairsText());
    const std::size_t setting = std::size_t(layout.settingColumn);
    // The pair's indexes count among the captions; parameterColumns turns them into field
    // positions within a row.
    const std::size_t first = std::size_t(layout.parameterColumns[std::size_t(pair->firstIndex)]);
    const std::size_t second = std::size_t(layout.parameterColumns[std::size_t(pair->secondIndex)]);
    spectrum->source = fitCurve ? "Re Z, Im Z" : pair->source();
    for (std::size_t i = headerLine + 1; i < text.size(); ++i) {
        const int line = int(i) + 1;
        const std::vector<std::string> fields = splitResultLine(text[i]);
        // Each pass of a repeated sweep starts with its settings lines and header again.
        const ResultLine kind = resultLine(fields, layout);
        if (kind == ResultLine::OtherHeader)
            return fail(fault, line, "the header differs from the file's first header");
        if (kind != ResultLine::Row)
            continue;
        // A row too short to hold the frequency gives an empty text here instead of an access past
        // the end, because the field count is checked only afterwards.
        const std::string settingText = fields.size() > setting ? fields[setting] : std::string();
        double frequency = 0;
        if (!resultNumber(settingText, &frequency))
            return fail(fault, line, quoted(settingText) + " is not a frequency");
        // An exact match with the header's count has to be established before fields[first] and
        // fields[second] are read.
        if (int(fields.size()) != layout.fieldCount)
            return fail(fault, line,
                        std::to_string(fields.size()) + " fields where the header has " +
                            std::to_string(layout.fieldCount));
        if (!std::isfinite(frequency) || frequency <= 0)
            return fail(fault, line, "the frequency " + quoted(settingText) + " is not above 0");
        const std::string &a = fields[first];
        const std::string &b = fields[second];
        // Tested before parsing, so that a missing reply is counted and does not end the reading
        // as text that is not a number.
        if (a.empty() || b.empty()) {
            ++spectrum->emptyCount;
            continue;
        }
        double va = 0;
        double vb = 0;
        // Reading a once more tells which of the two to quote: b if a is a number, otherwise a.
        if (!readingValue(a, &va) || !readingValue(b, &vb))
            return fail(fault, line, quoted(readingValue(a, &va) ? b : a) + " is not a number");
        const Complex z = pair->impedance(va, vb, frequency);
        // The raw values are tested as well as Z, since an overflow can still give a finite Z:
        // with Cp and Rp, an Rp of 99999E+99 makes 1 / Rp almost 0 and leaves the capacitor's
        // impedance. The test of Z catches readings such as Cs = 0, which divide by zero.
        if (std::abs(va) >= OverflowReading || std::abs(vb) >= OverflowReading ||
            !std::isfinite(z.real()) || !std::isfinite(z.imag())) {
            ++spectrum->overflowCount;
            continue;
        }
        // A short or a faulty reading: no fit or check can weigh a point relative to |Z| = 0.
        if (z == Complex(0, 0)) {
            ++spectrum->zeroCount;
            continue;
        }
        spectrum->frequency.push_back(frequency);
        spectrum->z.push_back(z);
    }
    // Rows left out still count as readings: a sweep of nothing but overflows succeeds with an
    // empty spectrum, and the counts tell the caller why.
    if (spectrum->size() == 0 && spectrum->overflowCount == 0 && spectrum->emptyCount == 0 &&
        spectrum->zeroCount == 0)
        return fail(fault, 0, "the file holds no impedance readings");
    return true;
}

bool readColumns(const std::vector<std::string_view> &text, ImpedanceSweep *spectrum,
                 ImpedanceFileFault *fault)
{
    spectrum->source = "Re Z, Im Z";
    bool headerSeen = false;
    bool dataSeen = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int line = int(i) + 1;
        const std::string_view content = trimmed(text[i]);
        if (content.empty() || content.front() == '#')
            continue;
        const std::vector<std::string_view> fields = looseFields(content);
        double values[3] = {};
        bool numeric = fields.size() == 3;
        for (std::size_t k = 0; numeric && k < 3; ++k)
            numeric = resultNumber(fields[k], &values[k]);
        if (!numeric) {
            // One line that is not three numbers may stand before the data as the header. A second
            // one, or one after the first data row, is a fault.
            if (!headerSeen && !dataSeen) {
                headerSeen = true;
                continue;
            }
            return fail(fault, line,
                        "expected three numbers (frequency, Re Z, Im Z), found " + quoted(content));
        }
        // Set before the values are judged, so a file whose rows are all left out still counts as
        // holding data.
        dataSeen = true;
        if (!std::isfinite(values[0]) || values[0] <= 0)
            return fail(fault, line, "the frequency " + quoted(fields[0]) + " is not above 0");
        if (!std::isfinite(values[1]) || !std::isfinite(values[2]) ||
            std::abs(values[1]) >= OverflowReading || std::abs(values[2]) >= OverflowReading) {
            ++spectrum->overflowCount;
            continue;
        }
        if (values[1] == 0 && values[2] == 0) {
            ++spectrum->zeroCount;
            continue;
        }
        spectrum->frequency.push_back(values[0]);
        spectrum->z.emplace_back(values[1], values[2]);
    }
    if (!dataSeen)
        return fail(fault, 0, "the file holds no impedance readings");
    return true;
}
} // namespace

std::string ImpedanceFileFault::message() const
{
    return line > 0 ? "line " + std::to_string(line) + ": " + reason : reason;
}

std::optional<ImpedanceSweep> readImpedanceText(std::string_view text, ImpedanceFileFault *fault)
{
    ImpedanceFileFault ignored;
    // Gives the readers somewhere to write when the caller does not ask for the reason.
    if (!fault)
        fault = &ignored;
    const std::vector<std::string_view> all = resultLines(text);
    ImpedanceSweep spectrum;
    ResultLayout layout;
    const int header = findResultHeader(all, &layout);
    const bool ok = header >= 0 ? readSweep(all, std::size_t(header), layout, &spectrum, fault)
                                : readColumns(all, &spectrum, fault);
    if (!ok)
        return std::nullopt;
    return spectrum;
}
