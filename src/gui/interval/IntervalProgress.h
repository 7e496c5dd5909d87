#pragma once

#include "core/instrument/RunObserver.h"
#include "gui/app/ValueRelay.h"

#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>

// What an interval run reports, carried from the instrument thread to the window thread:
// the values to the measured-value window (through ValueRelay) and the number of the
// measurement being taken. Only the latest number waits, and at most one delivery is queued,
// so an unpaced run cannot flood the window thread. Deliveries to a window that has gone are
// dropped. Create it with std::make_shared.
class IntervalProgress : public RunObserver, public std::enable_shared_from_this<IntervalProgress>
{
public:
    using ShowValue = std::function<void(int row, const QString &text)>;
    using ShowNumber = std::function<void(qint64 number)>;

    // Both functions run on the window thread while window lives.
    IntervalProgress(QObject *window, ShowValue showValue, ShowNumber showNumber);

    void showValue(int row, const QString &text) override;
    void showMeasurementNumber(qint64 number) override;

private:
    void deliverNumber();

    QPointer<QObject> m_window;
    ShowNumber m_showNumber;
    std::shared_ptr<ValueRelay> m_values;
    std::atomic<qint64> m_latest{0};
    std::atomic_bool m_queued{false};
};
