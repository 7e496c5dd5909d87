#pragma once

#include <QChar>
#include <QString>
#include <QtGlobal>

// The two inputs of an interval run as typed: the interval in seconds and the number of
// measurements. Both are read by the leading-number rule (an empty text is 0) and must lie
// in 0 to 32000; the windows and the command-line tool check them with these rules.
namespace IntervalInputs {

inline constexpr int MaxChars = 5; // typed characters per text box
inline constexpr double MaxValue = 32000;

// CheckCount / CheckInterval: true when the leading number of text lies in 0 to 32000.
bool checkCount(const QString &text);
bool checkInterval(const QString &text);

// The number of measurements: the leading number rounded half to even; 0 means until Stop.
qint32 countValue(const QString &text);
// The interval in seconds, single precision, with the zero rule applied (a value whose
// thousandfold rounds to 0 counts as 0).
float intervalValue(const QString &text);
// The interval as stored when the window closes: the typed value, single precision.
float typedInterval(const QString &text);

// FilterDigitKey: backspace and the digits pass, every other typed character is discarded.
bool acceptsCountKey(QChar key);
// The interval box: a "." passes while the present text holds none yet; else FilterDigitKey.
bool acceptsIntervalKey(QChar key, const QString &present);

} // namespace IntervalInputs
