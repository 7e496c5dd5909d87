/*
 * Wraps a run as an instrument-thread job that reports an outcome on both paths, so a window
 * waiting for finished hears it even without an instrument. The job's copy of `reporter` keeps it
 * alive until then.
 */
#include "gui/app/RunJob.h"

#include "core/instrument/InstrumentThread.h"
#include "gui/app/RunReporter.h"

void submitRun(InstrumentThread &instrument, std::shared_ptr<RunReporter> reporter,
               std::function<RunOutcome(LineChannel &channel, RunObserver &observer)> run,
               std::function<void()> abandon)
{
    instrument.submit([reporter, run, abandon](InstrumentContext &context) {
        RunOutcome outcome;
        if (context.channel()) {
            outcome = run(*context.channel(), *reporter);
        } else {
            if (abandon)
                abandon();
            outcome.stopped = true;
        }
        reporter->reportFinished(outcome);
    });
}
