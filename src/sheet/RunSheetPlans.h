#pragma once

#include "core/interval/IntervalRun.h"
#include "core/sweep/SweepRunSetup.h"
#include "core/types/GraphOptions.h"
#include "sheet/SheetRunOutput.h"

// The worksheet of a run as the windows and the command-line tool alike ask for it; each
// front end then adds its own notices (the program's start, a sheet that goes away, Stop).

// A sweep: a new sheet per pass named after the swept quantity, or the cursor; the sweep
// chart at the end of each pass (the time column moves its block one column right).
SheetRunPlan sweepSheetPlan(const SweepRunSetup &setup, const GraphOptions &graph,
                            double listMinDecade);

// An interval run: a new sheet named "time", or the cursor; the interval chart at the end.
SheetRunPlan intervalSheetPlan(const IntervalRunSetup &setup, const GraphOptions &graph);
