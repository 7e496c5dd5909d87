/*
 * Splits a line of comma-separated text into fields and prepares single fields for writing. Both
 * directions share the rule that quotes guard commas and a doubled quote stands for one. The
 * number test decides which texts with a leading sign the writer leaves alone.
 */
#include "core/resultfile/ResultFields.h"

namespace {
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool digit(char c) { return c >= '0' && c <= '9'; }
} // namespace

// A line gives at least one field: an empty line gives one empty field, and "a," gives "a" and an
// empty one. resultLine relies on this to recognise blank lines.
std::vector<std::string> splitResultLine(std::string_view line)
{
    std::vector<std::string> fields;
    std::size_t i = 0;
    for (;;) {
        while (i < line.size() && blank(line[i]))
            ++i;
        std::string field;
        if (i < line.size() && line[i] == '"') {
            // Blanks inside the quotes are kept, unlike those around the field. A quote that is
            // not closed takes the rest of the line, commas included.
            for (++i; i < line.size(); ++i) {
                if (line[i] != '"') {
                    field += line[i];
                } else if (i + 1 < line.size() && line[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        }
        // Unquoted text, or anything between a closing quote and the comma.
        const std::size_t comma = line.find(',', i);
        field += trimmed(line.substr(i, comma == std::string_view::npos ? comma : comma - i));
        fields.push_back(std::move(field));
        if (comma == std::string_view::npos)
            return fields;
        i = comma + 1;
    }
}

bool isDecimalNumberText(std::string_view text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    for (; i < text.size() && digit(text[i]); ++i)
        ++digits;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && digit(text[i]); ++i)
            ++digits;
    // Digits on both sides of the point count together, so "5." and ".5" pass while "." and "+" do
    // not.
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        const std::size_t exponentStart = i;
        while (i < text.size() && digit(text[i]))
            ++i;
        // An exponent letter needs at least one digit after it: "1E" and "1E+" are refused.
        if (i == exponentStart)
            return false;
    }
    return i == text.size();
}

std::string quoteResultField(std::string_view field)
{
    std::string text;
    constexpr std::string_view FormulaStarts = "=+-@\t\r";
    // "-5" is a number and stays as it is, while "-A1" becomes "'-A1".
    if (!field.empty() && FormulaStarts.find(field.front()) != std::string_view::npos &&
        !isDecimalNumberText(field))
        text += '\'';
    text += field;
    // The apostrophe is added before this test, so "=A1,2" ends up as "'=A1,2" inside double
    // quotes.
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + '"';
}
