#pragma once

#include "core/types/ModelIndex.h"
#include "core/types/SweepMode.h"

#include <QString>

// MinLimit and MaxLimit: the accepted range of one setting value (Hz, V or A) for a model
// and sweep mode.
struct SweepLimits {
    double min = 0;
    double max = 0;
};

SweepLimits sweepLimits(ModelIndex model, SweepMode mode);

// ShowRangeHelp: the range help text of the sweep window for a mode, model and the level mode
// last reported by the instrument ("CC" or anything else). A two-line text holds its lines
// separated by a CR.
QString rangeHelpText(SweepMode mode, ModelIndex model, const QString &levelMode);
