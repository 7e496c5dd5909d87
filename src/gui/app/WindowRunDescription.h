#pragma once

#include "core/output/DataDestination.h"
#include "core/output/RunDescription.h"
#include "core/types/SweepMode.h"

#include <optional>

class AppContext;

// What a measurement window knows of the run it starts, before the first reading: kind and
// mode, the model, the measured parameters with their units, the destination, the operator's
// note and the start. The window keeps it with the run for the outputs that keep a whole run.
RunDescription windowRunDescription(const AppContext &ctx, RunKind kind, const QString &mode,
                                    DataDestination destination, const QString &note);

// The mode words of a run's description: "frequency", "voltage", "cv", "current", and back.
QString sweepModeWord(SweepMode mode);
std::optional<SweepMode> sweepModeOfWord(const QString &word);
