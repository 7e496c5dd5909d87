#pragma once

#include "core/types/GraphOptions.h"
#include "core/types/SweepMode.h"

#include <QStringList>

// What one run's graph shows, fixed when the run starts.
struct PlotSetup {
    enum class Kind { Sweep, Interval };
    Kind kind = Kind::Sweep;
    SweepMode sweepMode = SweepMode::Frequency;
    int passes = 1;       // passes of a repeated sweep (their number goes into the legend)
    QStringList captions; // parameter names of value rows 0 .. N-1
    QStringList units;    // RowUnits of the same rows
    GraphOptions axes;    // the chart options (Cole-Cole for frequency sweeps only)
};
