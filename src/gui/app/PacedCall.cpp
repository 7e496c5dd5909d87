/*
 * Spaces out calls with one single-shot timer and a clock restarted at each run: with a gap of 40
 * ms and a run 15 ms ago, request waits 25 ms.
 */
#include "gui/app/PacedCall.h"

#include <algorithm>

PacedCall::PacedCall(int gapMs, std::function<void()> call)
    : m_gapMs(gapMs), m_call(std::move(call))
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { run(); });
}

void PacedCall::request()
{
    if (m_timer.isActive())
        return;
    const qint64 left = m_sinceRun.isValid() ? m_gapMs - m_sinceRun.elapsed() : 0;
    m_timer.start(int(std::max<qint64>(0, left)));
}

void PacedCall::requestNow() { m_timer.start(0); }

void PacedCall::run()
{
    m_sinceRun.start();
    m_call();
}
