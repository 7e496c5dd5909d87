#pragma once

#include "core/output/DataDestination.h"
#include "core/output/RunDescription.h"

class AppContext;

// What a measurement window adds to the description its run makes of itself (SweepRun::describe,
// IntervalRun::describe): the meter's identity and model, the destination's word and the
// operator's note.
void completeRunDescription(const AppContext &ctx, RunDescription &description,
                            DataDestination destination, const QString &note);
