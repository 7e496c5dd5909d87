#pragma once

#include "core/instrument/RunObserver.h"

#include <functional>
#include <memory>

class InstrumentThread;
class LineChannel;
class RunReporter;

// A run (or one acquisition) as an instrument-thread job: `run` works on the channel and
// reports to `reporter`, whose finished signal then carries its outcome on the window thread.
// Without an instrument nothing runs: `abandon` (if given) lets go of the run's destination
// and the outcome is a stopped run.
void submitRun(InstrumentThread &instrument, std::shared_ptr<RunReporter> reporter,
               std::function<RunOutcome(LineChannel &channel, RunObserver &observer)> run,
               std::function<void()> abandon);
