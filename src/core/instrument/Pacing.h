#pragma once

#include "core/instrument/RunObserver.h"
#include "core/instrument/StopToken.h"

#include <QtGlobal>

#include <functional>

// Pacing of the runs: deadlines on a monotonic clock with the program's rounding rules.
// An interval up to 60 s is one period of its length in milliseconds (rounded half to even);
// a longer one is counted in whole seconds (the interval rounded half to even).
struct PacingPlan {
    int periodMs = 0; // 0: no pacing at all
    int ticks = 1;    // number of periods to wait
    bool isOff() const { return periodMs == 0; }
    qint64 durationMs() const { return qint64(periodMs) * ticks; }
};

// The zero rule: an interval whose thousandfold rounds to 0 counts as 0.
float applyZeroRule(float seconds);
// Step interval of a sweep, interval of an interval run (zero rule applied first).
PacingPlan planInterval(float seconds);
// Repeat interval of a sweep in whole seconds: 0 off, else that many one-second ticks.
PacingPlan planRepeatInterval(int seconds);

class PacingClock
{
public:
    virtual ~PacingClock() = default;
    virtual qint64 nowMs() const = 0;
    virtual void sleepMs(int ms) = 0;
    static PacingClock &steady(); // the real monotonic clock
};

// One armed pacing deadline: start() counts from now, wait() returns when it has passed
// (true) or when stop was requested (false). The countdown callback, when given, is told the
// remaining whole seconds once a second, rounding up.
class PacingTimer
{
public:
    explicit PacingTimer(PacingClock &clock = PacingClock::steady()) : m_clock(clock) {}

    void setPlan(const PacingPlan &plan) { m_plan = plan; }
    const PacingPlan &plan() const { return m_plan; }
    void start();
    bool wait(const StopToken &stop, const std::function<void(int)> &countdown = {});
    void stop() { m_armed = false; }

private:
    PacingClock &m_clock;
    PacingPlan m_plan;
    qint64 m_deadline = 0;
    bool m_armed = false;
};

// Waits out a measurement interval, telling the observer the seconds left once a second when
// the interval is a second or more, and -1 once the wait is over. False when stopped.
bool waitForNextMeasurement(PacingTimer &timer, const StopToken &stop, RunObserver &observer);
