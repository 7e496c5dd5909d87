#pragma once

#include "core/models/MeterModel.h"
#include "core/types/ModelIndex.h"
#include "core/types/SweepMode.h"

#include <QString>

// The accepted range of one setting value (Hz, V or A) for a model and sweep mode.
SweepLimits sweepLimits(ModelIndex model, SweepMode mode);

// ShowRangeHelp: the range help text of the sweep window for a mode, model and the level mode
// last reported by the instrument ("CC" or anything else). A two-line text holds its lines
// separated by a CR.
QString rangeHelpText(SweepMode mode, ModelIndex model, const QString &levelMode);
