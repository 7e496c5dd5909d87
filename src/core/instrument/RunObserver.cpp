/*
 * Carries the reports of a run to whoever watches it. The base class splits a reading into single
 * showValue() calls, while RunObservers passes each report to its observers in list order, on the
 * caller's thread.
 */
#include "core/instrument/RunObserver.h"

void RunObserver::showReading(const MeasuredReading &reading)
{
    if (!showsValues())
        return;
    for (int k = 0; k < reading.values.size(); ++k) {
        const MeasuredValue &value = reading.values.at(k);
        showValue(k, {formatValue(value.text), value.number});
    }
}

bool RunObservers::showsValues() const
{
    // One observer that shows values is enough; an empty list gives false.
    for (const RunObserver *observer : m_observers)
        if (observer->showsValues())
            return true;
    return false;
}

void RunObservers::showReading(const MeasuredReading &reading)
{
    // The reading is forwarded whole, so that each observer applies its own showReading(): one
    // using the default without showing values formats nothing, and one that batches can keep the
    // record.
    for (RunObserver *observer : m_observers)
        observer->showReading(reading);
}

void RunObservers::showValue(int row, const ShownValue &value)
{
    for (RunObserver *observer : m_observers)
        observer->showValue(row, value);
}

void RunObservers::showSettingValue(const QString &text)
{
    for (RunObserver *observer : m_observers)
        observer->showSettingValue(text);
}

void RunObservers::showCountdown(int secondsLeft)
{
    for (RunObserver *observer : m_observers)
        observer->showCountdown(secondsLeft);
}

void RunObservers::showNextMeasurementIn(int secondsLeft)
{
    for (RunObserver *observer : m_observers)
        observer->showNextMeasurementIn(secondsLeft);
}

void RunObservers::showMeasurementNumber(qint64 number)
{
    for (RunObserver *observer : m_observers)
        observer->showMeasurementNumber(number);
}

void RunObservers::rowWritten(qint64 done, qint64 total)
{
    for (RunObserver *observer : m_observers)
        observer->rowWritten(done, total);
}

void RunObservers::rowMeasured(const MeasuredReading &reading)
{
    for (RunObserver *observer : m_observers)
        observer->rowMeasured(reading);
}
