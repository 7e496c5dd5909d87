#pragma once

#include "core/output/DataDestination.h"
#include "core/settings/InstrumentSettings.h"
#include "core/sweep/SweepOptions.h"
#include "core/types/ModelIndex.h"
#include "core/types/SweepMode.h"

#include <QStringList>
#include <QVector>

// Everything a sweep run needs, prepared on the window thread (or by the command-line tool).
struct SweepRunSetup {
    ModelIndex modelIndex = ModelIndex::Other;
    SweepMode sweepMode = SweepMode::Frequency;
    QStringList settingValues; // the checked list, each entry as typed
    SweepOptions options;      // read from the store once, when the run starts
    DataDestination destination = DataDestination::TextFile; // FlagOutputMethod
    int valueCount = 0;                                      // N: values in one measurement reply
    QStringList captions;            // header captions of value rows 0 .. N-1
    QStringList units;               // RowUnits of the same rows (worksheet headers)
    QVector<SettingRow> settingRows; // the eight rows written when settings are sent
    int replyTimeoutMs = -1;         // a reply not come by then ends the run; -1 waits for Stop
    // The command-line tool still sends the end commands (the first value, "TRIG INT") after
    // a file error, so that the instrument is not left in external triggering.
    bool endCommandsAfterFileError = false;
};

// Start Measuring's setup of a run over a checked list, for the window and the command-line
// tool alike: the eight setting rows come from the instrument's present settings (SetOutputStr)
// and valueCount from the captions, one per value of a reply.
SweepRunSetup makeSweepRunSetup(ModelIndex model, SweepMode mode, const QStringList &settingValues,
                                const SweepOptions &options, DataDestination destination,
                                const QStringList &captions, const InstrumentSettings &settings);
