#include "core/sweep/SweepRunSetup.h"

SweepRunSetup makeSweepRunSetup(int modelIndex, int sweepMode, const QStringList &settingValues,
                                const SweepOptions &options, int destination,
                                const QStringList &captions, const InstrumentSettings &settings)
{
    SweepRunSetup setup;
    setup.modelIndex = modelIndex;
    setup.sweepMode = sweepMode;
    setup.settingValues = settingValues;
    setup.options = options;
    setup.destination = destination;
    setup.captions = captions;
    setup.valueCount = int(captions.size());
    setup.settingRows = settings.sweepSettingRows(sweepMode);
    return setup;
}
