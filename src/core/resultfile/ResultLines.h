#pragma once

#include <string_view>
#include <vector>

// The lines of a result file's text, as every reader takes them: a UTF-8 byte-order mark (a
// spreadsheet's "CSV UTF-8") is no text, a CR before the line end is no part of the line, and
// a last line without its line end after lines that end with CR LF (the writer's line end)
// is a row cut short by a kill or a full disk: it is left out.
std::vector<std::string_view> resultLines(std::string_view text);
