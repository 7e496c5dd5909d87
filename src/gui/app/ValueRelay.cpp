/*
 * A report stores its text and marks its row under the mutex, and the first one since the last
 * delivery posts deliver. deliver copies and clears the marks under the same mutex, then shows the
 * changed rows. Rows outside 0 to 3 are dropped.
 */
#include "gui/app/ValueRelay.h"

#include "core/instrument/InstrumentThread.h"

ValueRelay::ValueRelay(QObject *context, Show show) : m_context(context), m_show(std::move(show)) {}

void ValueRelay::showValue(int row, const QString &text)
{
    if (row < 0 || row >= Rows)
        return;
    {
        std::lock_guard guard(m_mutex);
        m_latest[size_t(row)] = text;
        m_changed[size_t(row)] = true;
        if (m_queued)
            return;
        m_queued = true;
    }
    InstrumentThread::post(m_context, [self = shared_from_this()] { self->deliver(); });
}

void ValueRelay::deliver()
{
    std::array<QString, Rows> latest;
    std::array<bool, Rows> changed{};
    {
        std::lock_guard guard(m_mutex);
        latest = m_latest;
        changed = m_changed;
        m_changed = {};
        m_queued = false;
    }
    // The mutex is free here, so a slow show function does not hold up the reporting thread.
    for (int row = 0; row < Rows; ++row) {
        if (changed[size_t(row)])
            m_show(row, latest[size_t(row)]);
    }
}
