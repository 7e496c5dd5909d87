/*
 * Cuts a text into lines without copying it: the views point into the caller's text, which must
 * outlive them.
 */
#include "core/resultfile/ResultLines.h"

std::vector<std::string_view> resultLines(std::string_view text)
{
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, ByteOrderMark.size()) == ByteOrderMark)
        text.remove_prefix(ByteOrderMark.size());
    std::vector<std::string_view> lines;
    bool writerLineEnds = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (end == std::string_view::npos) {
            if (!writerLineEnds)
                lines.push_back(line);
            break;
        }
        // Set anew for each complete line, so the last one decides: "a\r\nb" gives only "a", while
        // "a\nb" gives both.
        writerLineEnds = !line.empty() && line.back() == '\r';
        if (writerLineEnds)
            line.remove_suffix(1);
        lines.push_back(line);
        text.remove_prefix(end + 1);
    }
    return lines;
}
