#pragma once

#include "core/instrument/Pacing.h"
#include "core/instrument/RunObserver.h"
#include "core/instrument/StopToken.h"
#include "core/link/LineChannel.h"
#include "core/output/RunDescription.h"
#include "core/output/RunSink.h"
#include "core/sweep/AdaptiveSweep.h"
#include "core/sweep/SweepRunSetup.h"

#include <QDateTime>

#include <functional>

// StartMeas: one sweep run over the list, in passes (several only with repetition on and a
// new sheet per pass). Runs on the instrument thread; reports through the observer.
class SweepRun
{
public:
    SweepRun(LineChannel &channel, const SweepRunSetup &setup, RunSink &sink, RunObserver &observer,
             const StopToken &stop);

    // Tests give a clock of their own, so that pacing takes no real time.
    void setPacingClock(PacingClock &clock) { m_clock = &clock; }
    // The clock time of each reading, written in the time column (the local time by default).
    void setClock(std::function<QDateTime()> clock) { m_clockTime = std::move(clock); }

    // An adaptive sweep: its frequencies in place of the list, in one pass.
    void setAdaptive(AdaptiveSweep &adaptive) { m_adaptive = &adaptive; }

    // The number of passes the setup asks for.
    static int passCount(const SweepRunSetup &setup);
    // What the run is, for the outputs that keep it whole; the caller adds the meter's
    // identity, the model and the note.
    static RunDescription describe(const SweepRunSetup &setup);

    RunOutcome run();

private:
    enum class PassEnd { Complete, Stopped, SinkFailed, LinkFailed };

    PassEnd measurePass(int pass, PacingTimer &stepTimer, qint64 total, RunOutcome &outcome);
    void sendSetting(const QString &value);
    RunOutcome failed(RunEnd end, const QString &detail, RunOutcome outcome);

    LineChannel &m_channel;
    const SweepRunSetup &m_setup;
    RunSink &m_sink;
    RunObserver &m_observer;
    const StopToken &m_stop;
    PacingClock *m_clock = &PacingClock::steady();
    std::function<QDateTime()> m_clockTime = [] { return QDateTime::currentDateTime(); };
    qint64 m_firstTriggerMs = -1; // pacing clock time of the run's first measurement
    AdaptiveSweep *m_adaptive = nullptr;
};
