#pragma once

#include <QString>

// MinLimit and MaxLimit: the accepted range of one setting value (Hz, V or A) for a model
// and sweep mode. A mode outside 0 to 3 gives 0 to 0.
struct SweepLimits {
    double min = 0;
    double max = 0;
};

SweepLimits sweepLimits(int modelIndex, int sweepMode);

// ShowRangeHelp: the range help text of the sweep window for a mode, model and the level mode
// last reported by the instrument ("CC" or anything else). A two-line text holds its lines
// separated by a CR; a mode outside 0 to 3 gives an empty text.
QString rangeHelpText(int sweepMode, int modelIndex, const QString &levelMode);
