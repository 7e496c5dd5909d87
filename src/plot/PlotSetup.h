#pragma once

#include "core/types/SweepMode.h"

#include <QStringList>

#include <array>

// The chart options of Graph Settings as the graph uses them.
struct PlotAxes {
    bool xLog = false;
    bool yLog = false;
    bool y2Log = false;
    bool coleCole = false;           // frequency sweeps only: X against Rs
    bool invert = true;              // the Cole-Cole plot's vertical axis reversed
    std::array<bool, 4> secondary{}; // parameter n on the secondary vertical axis
};

// What one run's graph shows, fixed when the run starts.
struct PlotSetup {
    enum class Kind { Sweep, Interval };
    Kind kind = Kind::Sweep;
    SweepMode sweepMode = SweepMode::Frequency;
    int passes = 1;       // passes of a repeated sweep (their number goes into the legend)
    QStringList captions; // parameter names of value rows 0 .. N-1
    QStringList units;    // RowUnits of the same rows
    PlotAxes axes;
};
