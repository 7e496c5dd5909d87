#pragma once

#include <QString>

// Number reading and writing rules shared by every input and list of the program.

// The leading-number rule: leading blanks skipped, the longest leading decimal number taken
// ("." as separator, optional sign, digits with an optional point, optional exponent of "E"
// or "e" with optional sign and digits), 0 when there is none. ok is false only when the
// number text does not convert (an exponent too large, such as 1E999).
double leadingNumber(const QString &text, bool *ok = nullptr);

// A measured value as received and written to a result file: the whole text as a number, or
// the number after an instrument header (":MEAS 1.5915E+04"). ok is false for anything else.
double replyNumber(const QString &text, bool *ok);

// A measured value text as a number for the live graph and the trend: the whole text (blanks
// around it allowed), NaN where it is no number, as a reply with the instrument's header in
// front. An overflow reply keeps its size: isOverflowReading tells it.
double readingNumber(const QString &text);

// The instrument's overflow reply (99999E+99) and anything as large: a reading without a value.
bool isOverflowReading(double value);

// A plain number as a command-line option takes it: an optional sign, then digits, with one
// "." among or after them when fraction is allowed ("12", "-3", "0.5", ".5"). Nothing else:
// no blanks, exponent, hexadecimal, "NaN", "inf", decimal comma or trailing text.
bool isPlainNumber(const QString &text, bool fraction);

// Nearest integer with halves to the even neighbour.
double roundHalfEven(double value);

// General number text: 15 significant digits, no leading blank, no thousands separators,
// no trailing zeros after the point ("1000", "42.5", "0.001"); exponent form only for very
// large or very small magnitudes.
QString generalNumberText(double value);

// Decimal text of a single-precision value that reads back to the same value ("0.5", "10").
QString singleText(float value);
