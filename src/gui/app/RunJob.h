#pragma once

#include "core/instrument/RunObserver.h"

#include <functional>

class InstrumentThread;
class LineChannel;
class QObject;

// A run (or one acquisition) as an instrument-thread job: `run` works on the channel and its
// outcome comes back to `ended` on the window thread, unless `receiver` is gone by then.
// Without an instrument nothing runs: `abandon` (if given) lets go of the run's destination
// and the outcome is a stopped run.
void submitRun(InstrumentThread &instrument, QObject *receiver,
               std::function<RunOutcome(LineChannel &channel)> run, std::function<void()> abandon,
               std::function<void(const RunOutcome &outcome)> ended);
