/*
 * Turns intervals in seconds into plans of periods and waits them out. A plan is set on a
 * PacingTimer, start() fixes the deadline, and wait() sleeps in slices until it passes or a stop
 * is requested. A completed wait disarms the timer, so start() must come before the next one.
 */
#include "core/instrument/Pacing.h"

#include "core/params/NumberText.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>

float applyZeroRule(float seconds)
{
    // 0.0004 s gives 0.4, which rounds to 0; 0.0006 s rounds to 1 and is returned unrounded.
    return roundHalfEven(double(seconds) * 1000.0) == 0 ? 0.0f : seconds;
}

PacingPlan planInterval(float seconds)
{
    PacingPlan plan;
    seconds = applyZeroRule(seconds);
    if (seconds == 0.0f) {
        plan.periodMs = 0;
        return plan;
    }
    // 90.5 s becomes 90 ticks of 1000 ms, while 2.5 s is one period of 2500 ms.
    if (seconds > 60.0f) {
        plan.periodMs = 1000;
        plan.ticks = int(roundHalfEven(seconds));
    } else {
        plan.periodMs = int(roundHalfEven(double(seconds) * 1000.0));
        plan.ticks = 1;
    }
    return plan;
}

PacingPlan planRepeatInterval(int seconds)
{
    PacingPlan plan;
    if (seconds <= 0) {
        plan.periodMs = 0;
        return plan;
    }
    plan.periodMs = 1000;
    plan.ticks = seconds;
    return plan;
}

namespace {
class SteadyClock : public PacingClock
{
public:
    SteadyClock() { m_timer.start(); }
    qint64 nowMs() const override { return m_timer.elapsed(); }
    // Clamped because a negative value cast to ulong would become a huge sleep.
    void sleepMs(int ms) override { QThread::msleep(ulong(std::max(ms, 0))); }

private:
    QElapsedTimer m_timer;
};
} // namespace

PacingClock &PacingClock::steady()
{
    static SteadyClock clock;
    return clock;
}

void PacingTimer::start()
{
    if (m_plan.isOff()) {
        m_armed = false;
        return;
    }
    m_deadline = m_clock.nowMs() + m_plan.durationMs();
    m_armed = true;
}

bool PacingTimer::wait(const StopToken &stop, const std::function<void(int)> &countdown)
{
    // With no deadline the wait ends at once, but a pending stop still gives false.
    if (m_plan.isOff() || !m_armed)
        return !stop.requested();
    int lastShown = -1;
    for (;;) {
        if (stop.requested())
            break;
        const qint64 left = m_deadline - m_clock.nowMs();
        if (left <= 0)
            break;
        if (countdown) {
            const int seconds = int((left + 999) / 1000);
            if (seconds != lastShown) {
                countdown(seconds);
                lastShown = seconds;
            }
        }
        // Short slices keep Stop prompt; the remainder of a second keeps the countdown exact.
        const qint64 toNextSecond = left % 1000 == 0 ? 1000 : left % 1000;
        // With 2005 ms left the sleep is 5 ms, so the count changes from 3 to 2 on time.
        m_clock.sleepMs(int(std::min<qint64>({left, 20, toNextSecond})));
    }
    m_armed = false;
    // The closing -1 is sent only if a count was shown.
    if (countdown && lastShown != -1)
        countdown(-1);
    return !stop.requested();
}

bool waitForNextMeasurement(PacingTimer &timer, const StopToken &stop, RunObserver &observer)
{
    if (timer.plan().durationMs() < 1000)
        return timer.wait(stop);
    return timer.wait(stop, [&observer](int seconds) { observer.showNextMeasurementIn(seconds); });
}
