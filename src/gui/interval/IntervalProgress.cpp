/*
 * Hands a run's reports on through the application object and checks on delivery that the window
 * still exists.
 */
#include "gui/interval/IntervalProgress.h"

#include "core/instrument/InstrumentThread.h"

#include <QCoreApplication>

IntervalProgress::IntervalProgress(QObject *window, ShowValue showValue, ShowNumber showNumber)
    : m_window(window), m_showNumber(std::move(showNumber))
{
    // The application object outlives every run; the window may not (the session ending).
    QPointer<QObject> guard(window);
    m_values =
        std::make_shared<ValueRelay>(QCoreApplication::instance(),
                                     [guard, show = std::move(showValue)](int row,
                                                                          const QString &text) {
                                         if (guard)
                                             show(row, text);
                                     });
}

void IntervalProgress::showValue(int row, const QString &text) { m_values->showValue(row, text); }

void IntervalProgress::showMeasurementNumber(qint64 number)
{
    // Stored before the flag is tested, so a delivery already queued picks it up: 5, 6 and 7
    // reported before it runs show as 7.
    m_latest.store(number);
    if (m_queued.exchange(true))
        return;
    // The captured shared pointer keeps this object alive until the queued call has run.
    InstrumentThread::post(QCoreApplication::instance(),
                           [self = shared_from_this()] { self->deliverNumber(); });
}

void IntervalProgress::deliverNumber()
{
    // Cleared before the number is read: one stored after the read then queues its own delivery
    // instead of being lost.
    m_queued.store(false);
    if (m_window)
        m_showNumber(m_latest.load());
}
