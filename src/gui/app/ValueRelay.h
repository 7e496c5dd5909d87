#pragma once

#include "core/instrument/RunObserver.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <mutex>

// Carries the value rows that a run reports on the instrument thread to the window thread.
// Only the latest text of each row waits, and at most one delivery is queued at a time, so a
// fast instrument cannot flood the window thread's event queue.
// Create it with std::make_shared; the job and the queued delivery keep it alive.
class ValueRelay : public RunObserver, public std::enable_shared_from_this<ValueRelay>
{
public:
    using Show = std::function<void(int row, const QString &text)>;

    // show runs on the thread of context; context must outlive the run that reports here.
    ValueRelay(QObject *context, Show show);

    void showValue(int row, const QString &text) override;

private:
    static constexpr int Rows = 4;
    void deliver();

    QObject *m_context;
    Show m_show;
    std::mutex m_mutex;
    std::array<QString, Rows> m_latest;
    std::array<bool, Rows> m_changed{};
    bool m_queued = false;
};
