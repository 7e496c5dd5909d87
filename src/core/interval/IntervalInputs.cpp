/*
 * Checks and converts the typed count and interval, and filters their keystrokes. The conversions
 * do no range check of their own, so the checks belong before them.
 */
#include "core/interval/IntervalInputs.h"

#include "core/instrument/Pacing.h"
#include "core/params/NumberText.h"

namespace IntervalInputs {

namespace {
bool inRange(const QString &text)
{
    bool ok = false;
    const double value = leadingNumber(text, &ok);
    // Text without a leading number fails, while zero and MaxValue itself pass.
    return ok && value >= 0 && value <= MaxValue;
}
} // namespace

bool checkCount(const QString &text) { return inRange(text); }
bool checkInterval(const QString &text) { return inRange(text); }

// Halves round to even: "2.5" gives 2 and "3.5" gives 4.
qint32 countValue(const QString &text) { return qint32(roundHalfEven(leadingNumber(text))); }

float typedInterval(const QString &text) { return float(leadingNumber(text)); }

float intervalValue(const QString &text) { return applyZeroRule(typedInterval(text)); }

bool acceptsCountKey(QChar key)
{
    // Character 8 is backspace.
    return key == QChar(8) || (key >= QLatin1Char('0') && key <= QLatin1Char('9'));
}

bool acceptsIntervalKey(QChar key, const QString &present)
{
    if (key == QLatin1Char('.'))
        return !present.contains(QLatin1Char('.'));
    return acceptsCountKey(key);
}

} // namespace IntervalInputs
