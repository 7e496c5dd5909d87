/*
 * Passes questions about setting ranges and their help text to the description of the meter model.
 */
#include "core/sweep/SweepLimits.h"

SweepLimits sweepLimits(ModelIndex model, SweepMode mode) { return meterModel(model).limits(mode); }

QString rangeHelpText(SweepMode mode, ModelIndex model, const QString &levelMode)
{
    return meterModel(model).rangeHelp(mode, levelMode == QLatin1String("CC"));
}
