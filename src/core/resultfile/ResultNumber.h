#pragma once

#include <string_view>

// Numbers in result files, read alike by every reader.

// The instrument's overflow reply 99999E+99 and anything as large: a reading without a value.
constexpr double OverflowReading = 9.99995e98;

// The whole field as a decimal number ("1.2345E+04", "+5", "100"); false otherwise.
bool resultNumber(std::string_view field, double *value);

// A measured value as the result file holds it: a number, or the number after the
// instrument's header (":RS 1.0022E+03", a reply taken with the header on).
bool readingValue(std::string_view field, double *value);
