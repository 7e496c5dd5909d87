#pragma once

#include "core/instrument/RunObserver.h"
#include "gui/app/ValueRelay.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

// What a sweep run reports, carried from the instrument thread to the window thread: the
// values to the measured-value window (through ValueRelay), the setting value in progress and
// the "Later" countdown. Only the latest of each waits and at most one delivery is queued, so
// an unpaced sweep cannot flood the window thread. Deliveries to a window that has gone are
// dropped. Create it with std::make_shared.
class SweepProgress : public RunObserver, public std::enable_shared_from_this<SweepProgress>
{
public:
    using ShowValue = std::function<void(int row, const QString &text)>;
    using ShowText = std::function<void(const QString &text)>;
    using ShowCountdown = std::function<void(int secondsLeft)>;

    // The functions run on the window thread while window lives.
    SweepProgress(QObject *window, ShowValue showValue, ShowText showSettingValue,
                  ShowCountdown showCountdown);

    void showValue(int row, const QString &text) override;
    void showSettingValue(const QString &text) override;
    void showCountdown(int secondsLeft) override;

private:
    void queueDelivery();
    void deliver();

    QPointer<QObject> m_window;
    ShowText m_showSettingValue;
    ShowCountdown m_showCountdown;
    std::shared_ptr<ValueRelay> m_values;

    std::mutex m_mutex;
    QString m_settingValue;
    bool m_settingChanged = false;
    int m_countdown = -1;
    bool m_countdownChanged = false;
    bool m_queued = false;
};
