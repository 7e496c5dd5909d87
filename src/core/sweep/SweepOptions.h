#pragma once

#include "core/types/SweepMode.h"

#include <QChar>
#include <QString>

class ConfigStore;

// The options of one sweep mode, kept under keys that end in the mode's digit.
struct SweepOptions {
    float stepInterval = 0;   // "ScanMeas Interval " + m, seconds
    bool monitor = false;     // "ScanMeas Monitor " + m: monitor values acquired
    bool repeat = false;      // "ScanMeas Continuous" + m: repeated passes
    int repeatCount = 1;      // "ScanMeas Continuous Count" + m
    int repeatInterval = 0;   // "ScanMeas Continuous Interval" + m, seconds
    bool sendSettings = true; // "TimeMeas Output Setup" + m: settings rows ahead of results

    // The rows begin with the clock time: a step interval that the zero rule keeps.
    bool timeColumn() const;

    static SweepOptions load(const ConfigStore &store, SweepMode mode);
    // In the order interval, monitor, repeat flag, repeat count, repeat interval, settings.
    void save(ConfigStore &store, SweepMode mode) const;
};

// The option dialog's caption: the mode's name, then the designed caption "Option Settings".
QString sweepOptionCaption(SweepMode mode);

// The checks of the option dialog's OK, in their order: CheckRepeatCount (1 to 32000),
// CheckRepeatInterval (0 to 32000), CheckStepInterval (0 to 32000). The two repetition inputs
// are checked whether or not repetition is on.
enum class OptionField { None, RepeatCount, RepeatInterval, StepInterval };

struct OptionCheck {
    OptionField field = OptionField::None; // the first box at fault
    SweepOptions options;                  // the checked values over the flags given
    bool ok() const { return field == OptionField::None; }
};

OptionCheck checkOptionTexts(const SweepOptions &flags, const QString &repeatCountText,
                             const QString &repeatIntervalText, const QString &stepIntervalText);

// Key filters: the step interval box takes digits, backspace and one "."; the repetition
// boxes take digits and backspace only. A refused key is discarded with a beep.
bool acceptsStepIntervalKey(const QString &boxText, QChar key);
bool acceptsWholeNumberKey(QChar key);
