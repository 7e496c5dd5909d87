#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <functional>

// Runs a call from the window thread's event loop, at most once per gap: in the loop's next
// pass when the last run is a gap or more ago, else as soon as the gap is over. Requests made
// while one waits join it. So a burst costs one run, and a lone request is not held back.
class PacedCall
{
public:
    PacedCall(int gapMs, std::function<void()> call);

    void request();
    // In the loop's next pass whatever the gap (the end of a run is not held back).
    void requestNow();
    void cancel() { m_timer.stop(); }

private:
    void run();

    const int m_gapMs;
    std::function<void()> m_call;
    QTimer m_timer;
    QElapsedTimer m_sinceRun;
};
