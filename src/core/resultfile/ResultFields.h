#pragma once

#include <string>
#include <string_view>
#include <vector>

// The one field rule of the program's result files, for the writer and every reader.

// The fields of one comma-separated line, blanks around each removed (and a CR at the end).
// A field in double quotes may hold commas, and "" inside it is one quote.
std::vector<std::string> splitResultLine(std::string_view line);

// A field as the writer writes it. Numbers pass unchanged. A text that a spreadsheet's CSV
// import would take as a formula (it begins with "=", "+", "-", "@", a tab or a CR) gets a
// leading "'", so a faulty or foreign reply stays text. A field that holds a comma, a double
// quote or a line break is put in double quotes with its quotes doubled, so a reader still
// sees exactly the fields that were sent.
std::string quoteResultField(std::string_view field);

// A decimal number as the instrument sends its readings and the user types list values
// (1.2345E+04, -99999E+99, 100, .5): a spreadsheet reads it as that number.
bool isDecimalNumberText(std::string_view text);
