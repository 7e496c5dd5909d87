/*
 * Builds the progress lines from plain numbers and keeps no state.
 */
#include "gui/app/ProgressText.h"

namespace ProgressText {

QString sweep(qint64 done, qint64 pointsPerPass, int passes)
{
    const qint64 points = std::max<qint64>(pointsPerPass, 1);
    // Counting from done - 1 keeps the last point in its own pass: with 31 points, done 31 gives
    // pass 1, point 31, and done 32 gives pass 2, point 1.
    const qint64 pass = done == 0 ? 1 : (done - 1) / points + 1;
    const qint64 point = done == 0 ? 0 : (done - 1) % points + 1;
    const QString pointText = QStringLiteral("%1 of %2").arg(point).arg(points);
    if (passes <= 1)
        return QStringLiteral("Point ") + pointText;
    return QStringLiteral("Pass %1 of %2, point ").arg(pass).arg(passes) + pointText;
}

QString interval(qint64 number, qint64 count)
{
    if (count <= 0)
        return QStringLiteral("Measurement %1").arg(number);
    return QStringLiteral("Measurement %1 of %2").arg(number).arg(count);
}

QString elapsed(qint64 ms)
{
    // Part seconds are cut off: 83999 ms gives 83 s, shown as 0:01:23. Hours are not wrapped at
    // 24.
    const qint64 seconds = ms / 1000;
    return QStringLiteral("Elapsed %1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString nextIn(int secondsLeft)
{
    return QStringLiteral("Next measurement in %1 s").arg(secondsLeft);
}

} // namespace ProgressText
