#pragma once

#include "core/output/RunDescription.h"

class AppContext;

// What a measurement window adds to the description its run makes of itself (SweepRun::describe,
// IntervalRun::describe): the meter's identity and model, and the operator's note.
void completeRunDescription(const AppContext &ctx, RunDescription &description,
                            const QString &note);
