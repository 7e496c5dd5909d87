/*
 * Gathers the parts of a run into one setup, leaving the units, the reply time-out and the file
 * error flag at their defaults.
 */
#include "core/sweep/SweepRunSetup.h"

SweepRunSetup makeSweepRunSetup(ModelIndex model, SweepMode mode, const QStringList &settingValues,
                                const SweepOptions &options, DataDestination destination,
                                const QStringList &captions, const InstrumentSettings &settings)
{
    SweepRunSetup setup;
    setup.modelIndex = model;
    setup.sweepMode = mode;
    setup.settingValues = settingValues;
    setup.options = options;
    setup.destination = destination;
    setup.captions = captions;
    // Five captions mean five values per reply; header and rows are sized by this number.
    setup.valueCount = int(captions.size());
    setup.settingRows = settings.sweepSettingRows(mode);
    return setup;
}
