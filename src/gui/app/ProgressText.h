#pragma once

#include <QString>

// The progress lines the measurement windows and the main window's status bar show.
namespace ProgressText {

// A sweep after `done` rows of `pointsPerPass` points in each of `passes` passes:
// "Point 3 of 31", with repetition "Pass 2 of 5, point 3 of 31".
QString sweep(qint64 done, qint64 pointsPerPass, int passes);
// An interval run at measurement `number` of `count`: "Measurement 3 of 10"; count 0 (until
// Stop) gives "Measurement 3".
QString interval(qint64 number, qint64 count);
// The time a run has taken: "Elapsed 0:01:23".
QString elapsed(qint64 ms);
// The wait before the next measurement: "Next measurement in 4 s".
QString nextIn(int secondsLeft);

} // namespace ProgressText
