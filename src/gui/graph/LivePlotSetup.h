#pragma once

#include "plot/PlotSetup.h"

struct AppContext;

// The graph of a run as Graph Settings and the value window stand when the run starts: the
// chart options from the store, the captions and units of the value rows.
PlotSetup livePlotSetup(const AppContext &ctx, PlotSetup::Kind kind, int valueCount,
                        SweepMode sweepMode = SweepMode::Frequency, int passes = 1);
