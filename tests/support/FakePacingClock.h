#pragma once

#include "core/instrument/Pacing.h"

#include <QList>

#include <functional>

// A pacing clock for tests: time stands still until someone sleeps or advances it, so paced
// runs finish at once and their waits can be checked exactly.
class FakePacingClock : public PacingClock
{
public:
    qint64 nowMs() const override { return m_now; }
    void sleepMs(int ms) override
    {
        m_sleptMs += ms;
        m_now += ms;
        if (m_onSleep)
            m_onSleep(m_now);
    }

    // Moves time on without a sleep (for instance the time a measurement takes).
    void advance(qint64 ms) { m_now += ms; }
    // Total time spent sleeping.
    qint64 sleptMs() const { return m_sleptMs; }
    // Called after every sleep with the new time (for instance to request a stop).
    void setOnSleep(std::function<void(qint64)> hook) { m_onSleep = std::move(hook); }

private:
    qint64 m_now = 0;
    qint64 m_sleptMs = 0;
    std::function<void(qint64)> m_onSleep;
};
