#pragma once

#include <string>
#include <string_view>
#include <vector>

// The fields of one comma-separated line, blanks around each removed (and a CR at the end).
// A field in double quotes, as the result writer quotes a reply field that holds a comma or a
// quote, may hold commas, and "" inside it is one quote. Plain C++, so that every reader of
// result files (and the spectrum reader's fuzz target) shares it.
inline std::vector<std::string> csvFields(std::string_view line)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    const auto trimmed = [&](std::string_view text) {
        while (!text.empty() && blank(text.front()))
            text.remove_prefix(1);
        while (!text.empty() && blank(text.back()))
            text.remove_suffix(1);
        return std::string(text);
    };
    std::vector<std::string> fields;
    std::size_t i = 0;
    for (;;) {
        while (i < line.size() && blank(line[i]))
            ++i;
        std::string field;
        if (i < line.size() && line[i] == '"') {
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
