#include "analysis/ImpedanceFile.h"

#include "analysis/ImpedancePair.h"
#include "core/types/CsvFields.h"
#include "core/types/ParameterInfo.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace {
using Complex = std::complex<double>;
// The instrument's overflow reply 99999E+99 and anything as large.
constexpr double OverflowLimit = 9.99995e98;
// Settings lines come before the header: at most eight of them, and a little room.
constexpr int HeaderSearchLines = 12;

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> lines(std::string_view text)
{
    std::vector<std::string_view> result;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        result.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return result;
}

// Fields separated by commas, tabs or blanks (runs of them count as one separator).
std::vector<std::string_view> looseFields(std::string_view line)
{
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
        if (i > start)
            fields.push_back(field);
    }
    return fields;
}

// The whole field as a decimal number ("1.2345E+04", "+5", "100"); false otherwise.
bool number(std::string_view field, double *value)
{
    if (!field.empty() && field.front() == '+')
        field.remove_prefix(1);
    if (field.empty() || field.front() == '+')
        return false;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), *value);
    return error == std::errc() && end == field.data() + field.size();
}

// A measured value as the result file holds it: a number, or the number after the
// instrument's header (":RS 1.0022E+03", a reply taken with the header on).
bool readingValue(std::string_view field, double *value)
{
    if (number(field, value))
        return true;
    const std::size_t blank = field.rfind(' ');
    return !field.empty() && field.front() == ':' && blank != std::string_view::npos &&
           number(field.substr(blank + 1), value);
}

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

bool fail(ImpedanceFileFault *fault, int line, std::string reason)
{
    fault->line = line;
    fault->reason = std::move(reason);
    return false;
}

bool knownCaption(std::string_view name)
{
    if (name == "Vmoni" || name == "Imoni")
        return true;
    const ParameterInfo *info = parameterOfName(name);
    return info && isMeasuredParameter(*info);
}

// The sweep header's setting column (0, or 1 after "Measurement Time"), -1 when the line is
// no sweep header.
int settingColumn(const std::vector<std::string> &fields)
{
    const std::size_t column = !fields.empty() && fields[0] == "Measurement Time" ? 1 : 0;
    if (fields.size() < column + 2)
        return -1;
    const std::string &setting = fields[column];
    if (setting != "Frequency" && setting != "Voltage" && setting != "Current")
        return -1;
    for (std::size_t k = column + 1; k < fields.size(); ++k) {
        if (!knownCaption(captionName(fields[k])))
            return -1;
    }
    return int(column);
}

bool readSweep(const std::vector<std::string_view> &text, std::size_t headerLine,
               ImpedanceSweep *spectrum, ImpedanceFileFault *fault)
{
    const std::vector<std::string> header = csvFields(text[headerLine]);
    const int lineNumber = int(headerLine) + 1;
    const int setting = settingColumn(header);
    if (header[std::size_t(setting)] != "Frequency")
        return fail(fault, lineNumber,
                    "the file is a sweep of " + std::string(header[std::size_t(setting)]) +
                        "; impedance spectra come from frequency sweeps");
    std::vector<std::string> parameters;
    for (std::size_t k = std::size_t(setting) + 1; k < header.size(); ++k)
        parameters.emplace_back(header[k]);
    const std::optional<ImpedancePair> pair = findImpedancePair(parameters);
    if (!pair)
        return fail(fault, lineNumber,
                    "the parameters of this sweep do not give the complex impedance; it needs " +
                        impedancePairsText());
    const std::size_t first = std::size_t(setting + 1 + pair->firstIndex);
    const std::size_t second = std::size_t(setting + 1 + pair->secondIndex);
    spectrum->source = pair->source();
    for (std::size_t i = headerLine + 1; i < text.size(); ++i) {
        const int line = int(i) + 1;
        if (trimmed(text[i]).empty())
            continue;
        const std::vector<std::string> fields = csvFields(text[i]);
        const std::string settingText =
            fields.size() > std::size_t(setting) ? fields[std::size_t(setting)] : std::string();
        double frequency = 0;
        if (!number(settingText, &frequency)) {
            // Each pass of a repeated sweep starts with its settings lines and header again.
            if (settingColumn(fields) >= 0 || (fields.size() == 2 && i + 1 < text.size()))
                continue;
            return fail(fault, line, quoted(settingText) + " is not a frequency");
        }
        if (fields.size() != header.size())
            return fail(fault, line,
                        std::to_string(fields.size()) + " fields where the header has " +
                            std::to_string(header.size()));
        if (!std::isfinite(frequency) || frequency <= 0)
            return fail(fault, line, "the frequency " + quoted(settingText) + " is not above 0");
        const std::string &a = fields[first];
        const std::string &b = fields[second];
        if (a.empty() || b.empty()) {
            ++spectrum->emptyCount;
            continue;
        }
        double va = 0;
        double vb = 0;
        if (!readingValue(a, &va) || !readingValue(b, &vb))
            return fail(fault, line, quoted(readingValue(a, &va) ? b : a) + " is not a number");
        const Complex z = pair->impedance(va, vb, frequency);
        if (std::abs(va) >= OverflowLimit || std::abs(vb) >= OverflowLimit ||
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
            numeric = number(fields[k], &values[k]);
        if (!numeric) {
            if (!headerSeen && !dataSeen) {
                headerSeen = true;
                continue;
            }
            return fail(fault, line,
                        "expected three numbers (frequency, Re Z, Im Z), found " + quoted(content));
        }
        dataSeen = true;
        if (!std::isfinite(values[0]) || values[0] <= 0)
            return fail(fault, line, "the frequency " + quoted(fields[0]) + " is not above 0");
        if (!std::isfinite(values[1]) || !std::isfinite(values[2]) ||
            std::abs(values[1]) >= OverflowLimit || std::abs(values[2]) >= OverflowLimit) {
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
    if (!fault)
        fault = &ignored;
    // A UTF-8 byte-order mark, as spreadsheet programs write one ("CSV UTF-8"), is no text.
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, ByteOrderMark.size()) == ByteOrderMark)
        text.remove_prefix(ByteOrderMark.size());
    const std::vector<std::string_view> all = lines(text);
    ImpedanceSweep spectrum;
    bool ok = false;
    std::size_t header = 0;
    for (; header < all.size() && header < std::size_t(HeaderSearchLines); ++header) {
        if (settingColumn(csvFields(all[header])) >= 0)
            break;
    }
    if (header < all.size() && header < std::size_t(HeaderSearchLines))
        ok = readSweep(all, header, &spectrum, fault);
    else
        ok = readColumns(all, &spectrum, fault);
    if (!ok)
        return std::nullopt;
    return spectrum;
}
