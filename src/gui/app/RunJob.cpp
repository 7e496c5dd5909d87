#include "gui/app/RunJob.h"

#include "core/instrument/InstrumentThread.h"

#include <QCoreApplication>
#include <QPointer>

void submitRun(InstrumentThread &instrument, QObject *receiver,
               std::function<RunOutcome(LineChannel &channel)> run, std::function<void()> abandon,
               std::function<void(const RunOutcome &outcome)> ended)
{
    QPointer<QObject> guard(receiver);
    instrument.submit([guard, run, abandon, ended](InstrumentContext &context) {
        RunOutcome outcome;
        if (context.channel()) {
            outcome = run(*context.channel());
        } else {
            if (abandon)
                abandon();
            outcome.stopped = true;
        }
        InstrumentThread::post(QCoreApplication::instance(), [guard, outcome, ended] {
            if (guard)
                ended(outcome);
        });
    });
}
