/*
 * Passes a run's reports to the window thread by two routes. Measured values go straight to the
 * ValueRelay, while the setting value and the countdown are kept in fields under m_mutex, each
 * with a changed flag, until deliver collects them both.
 */
#include "gui/sweep/SweepProgress.h"

#include "core/instrument/InstrumentThread.h"

#include <QCoreApplication>

SweepProgress::SweepProgress(QObject *window, ShowValue showValue, ShowText showSettingValue,
                             ShowCountdown showCountdown)
    : m_window(window),
      m_showSettingValue(std::move(showSettingValue)),
      m_showCountdown(std::move(showCountdown))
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

void SweepProgress::showValue(int row, const QString &text) { m_values->showValue(row, text); }

void SweepProgress::showSettingValue(const QString &text)
{
    {
        // The lock ends before queueDelivery, which takes the same non-recursive mutex and would
        // otherwise deadlock.
        std::lock_guard guard(m_mutex);
        m_settingValue = text;
        m_settingChanged = true;
    }
    queueDelivery();
}

void SweepProgress::showCountdown(int secondsLeft)
{
    {
        std::lock_guard guard(m_mutex);
        m_countdown = secondsLeft;
        m_countdownChanged = true;
    }
    queueDelivery();
}

void SweepProgress::queueDelivery()
{
    {
        std::lock_guard guard(m_mutex);
        // A delivery already waiting will pick up the newest fields: 1.0, 1.1 and 1.2 stored
        // before it runs show only 1.2.
        if (m_queued)
            return;
        m_queued = true;
    }
    // The captured shared pointer keeps this object alive until the delivery has run.
    InstrumentThread::post(QCoreApplication::instance(),
                           [self = shared_from_this()] { self->deliver(); });
}

void SweepProgress::deliver()
{
    QString settingValue;
    int countdown = -1;
    bool settingChanged = false;
    bool countdownChanged = false;
    {
        std::lock_guard guard(m_mutex);
        settingValue = m_settingValue;
        countdown = m_countdown;
        settingChanged = m_settingChanged;
        countdownChanged = m_countdownChanged;
        // Cleared under the same lock as the copies, so a report arriving during the calls below
        // queues a fresh delivery instead of being stranded.
        m_settingChanged = m_countdownChanged = m_queued = false;
    }
    if (!m_window)
        return;
    if (settingChanged)
        m_showSettingValue(settingValue);
    if (countdownChanged)
        m_showCountdown(countdown);
}
