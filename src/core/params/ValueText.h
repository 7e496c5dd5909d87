#pragma once

#include <QString>

// FormatValue: a reply value text in exponent form to a short display text with an SI prefix
// letter ("1.2345E+04" -> "12.345k", "99999E+99" -> "999999"); other texts pass unchanged.
QString formatValue(const QString &text);
