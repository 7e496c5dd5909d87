/*
 * Loads, saves and checks the options kept for a sweep mode. load and save go through the same six
 * store entries, so a field added to one needs its partner in the other. checkOptionTexts turns
 * the dialog's three texts into numbers, and the key filters limit what can be typed into those
 * boxes.
 */
#include "core/sweep/SweepOptions.h"

#include "core/instrument/Pacing.h"
#include "core/params/NumberText.h"
#include "core/store/ConfigStore.h"
#include "core/sweep/SweepModes.h"

// The test follows the zero rule, so an interval which that rule turns into 0 gives no time
// column.
bool SweepOptions::timeColumn() const { return applyZeroRule(stepInterval) != 0.0f; }

SweepOptions SweepOptions::load(const ConfigStore &store, SweepMode mode)
{
    SweepOptions options;
    options.stepInterval = store.getScanMeasInterval(mode);
    options.monitor = store.getScanMeasMonitor(mode);
    options.repeat = store.getScanMeasContinuous(mode);
    options.repeatCount = store.getScanMeasContinuousCount(mode);
    options.repeatInterval = store.getScanMeasContinuousInterval(mode);
    options.sendSettings = store.getScanOutputSetup(mode);
    return options;
}

void SweepOptions::save(ConfigStore &store, SweepMode mode) const
{
    store.saveScanMeasInterval(mode, stepInterval);
    store.saveScanMeasMonitor(mode, monitor);
    store.saveScanMeasContinuous(mode, repeat);
    store.saveScanMeasContinuousCount(mode, repeatCount);
    store.saveScanMeasContinuousInterval(mode, repeatInterval);
    store.saveScanOutputSetup(mode, sendSettings);
}

QString sweepOptionCaption(SweepMode mode)
{
    return sweepModeCaption(mode) + QStringLiteral(" - Option Settings");
}

namespace {
constexpr double MaxOptionValue = 32000;

// The leading number of text when it lies in low..high.
bool inRange(const QString &text, double low, double &value)
{
    bool converted = true;
    value = leadingNumber(text, &converted);
    return converted && value >= low && value <= MaxOptionValue;
}
} // namespace

OptionCheck checkOptionTexts(const SweepOptions &flags, const QString &repeatCountText,
                             const QString &repeatIntervalText, const QString &stepIntervalText)
{
    OptionCheck check;
    // The flags without a text box pass through from here. After a fault the later numbers are
    // still those of the flags, so the options count only when ok() is true.
    check.options = flags;
    double value = 0;
    if (!inRange(repeatCountText, 1, value)) {
        check.field = OptionField::RepeatCount;
        return check;
    }
    // The range is tested before rounding: 0.6 is refused although it would round to 1. Halves go
    // to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
    check.options.repeatCount = int(roundHalfEven(value));
    if (!inRange(repeatIntervalText, 0, value)) {
        check.field = OptionField::RepeatInterval;
        return check;
    }
    check.options.repeatInterval = int(roundHalfEven(value));
    if (!inRange(stepIntervalText, 0, value)) {
        check.field = OptionField::StepInterval;
        return check;
    }
    // Unlike the two repetition numbers, the step interval keeps its fraction.
    check.options.stepInterval = float(value);
    return check;
}

bool acceptsStepIntervalKey(const QString &boxText, QChar key)
{
    if (key == QLatin1Char('.'))
        return !boxText.contains(QLatin1Char('.'));
    return acceptsWholeNumberKey(key);
}

bool acceptsWholeNumberKey(QChar key)
{
    // Code 8 is backspace, which must pass or typed digits could not be deleted.
    return key.unicode() == 8 || (key >= QLatin1Char('0') && key <= QLatin1Char('9'));
}
