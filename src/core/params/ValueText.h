#pragma once

#include <QString>

// FormatValue: a reply value text in exponent form to a short display text with an SI prefix
// letter ("1.2345E+04" -> "12.345k", "99999E+99" -> "999999"); other texts pass unchanged.
QString formatValue(const QString &text);

// A computed value with its unit, "12.345 kohm", "20.006 nF": five significant digits with an SI
// prefix (the number alone, five digits, without a unit). Fit results and graph readouts.
QString siValueText(double value, const QString &unit);

// A reading as the value window shows it: the display text, and the number behind it for the
// window's trend (readingNumber of the reply).
struct ShownValue {
    QString text;
    double number = 0;
};
ShownValue shownValue(const QString &reply);
