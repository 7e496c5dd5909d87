#pragma once

#include "core/sweep/SweepLimits.h"

#include <QString>
#include <QStringList>

// The auto setup: evenly spaced setting values from a start, an end, a count and a type,
// each rounded to a step that suits the model and the sweep mode.
namespace AutoSetup {

inline constexpr int MaxDataCount = 5000;

struct Inputs {
    double start = -1; // StartValue
    double end = -1;   // EndValue
    int count = 1;     // DataCount
    bool logarithmic = false;
};

// Load: a stored start outside the limits becomes the minimum, a stored end the maximum.
Inputs clampToLimits(Inputs stored, const SweepLimits &limits);

enum class Field { None, Start, End, Count };

struct Check {
    Field field = Field::None; // the box at fault
    QString message;
    Inputs inputs; // when ok: the numeric values of the three boxes
    bool ok() const { return field == Field::None; }
};

// CheckStartValue, CheckEndValue and CheckDataCount on the texts of the three boxes (leading
// number rule), in that order; the range test comes before the ceiling test. A logarithmic
// list of more than one value also needs a start and an end above 0.
Check checkInputs(const QString &startText, const QString &endText, const QString &countText,
                  bool logarithmic, const SweepLimits &limits, double settingCeiling);

// RoundSetting: the step of a generated value by sweep mode and, for frequency, by model.
double roundSetting(double x, SweepMode mode, ModelIndex model);

// The generated values in list order, as general number text. A count of 1 gives the start
// value unrounded.
QStringList generate(const Inputs &inputs, SweepMode mode, ModelIndex model);

} // namespace AutoSetup
