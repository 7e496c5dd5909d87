/*
 * Collects a run's reports in m_pending and hands them on in batches as signals on the window
 * thread. Each report fills its slot under m_mutex and asks for a delivery; scheduleDelivery()
 * passes the request to the paced call, which runs deliver(). That takes the whole batch at once
 * and emits the outcome last.
 */
#include "gui/app/RunReporter.h"

std::shared_ptr<RunReporter> RunReporter::create()
{
    // The last owner may be the job on the instrument thread: the object goes on its own thread.
    return std::shared_ptr<RunReporter>(new RunReporter, [](RunReporter *r) { r->deleteLater(); });
}

RunReporter::RunReporter() = default;

void RunReporter::showReading(const MeasuredReading &reading)
{
    std::lock_guard guard(m_mutex);
    // A reading of two values replaces rows 0 and 1 and leaves whatever waits for rows 2 and 3;
    // values past ValueRows are not shown.
    for (int row = 0; row < ValueRows && row < reading.values.size(); ++row) {
        m_pending.values[size_t(row)].reset();
        m_pending.readings[size_t(row)] = reading.values.at(row);
    }
    requestDeliveryLocked();
}

void RunReporter::showValue(int row, const ShownValue &value)
{
    if (row < 0 || row >= ValueRows)
        return;
    std::lock_guard guard(m_mutex);
    // A row holds either a reading or a ready value. deliver() looks at the reading first, so one
    // left here would hide this newer value.
    m_pending.readings[size_t(row)].reset();
    m_pending.values[size_t(row)] = value;
    requestDeliveryLocked();
}

void RunReporter::showSettingValue(const QString &text)
{
    std::lock_guard guard(m_mutex);
    m_pending.settingValue = text;
    requestDeliveryLocked();
}

void RunReporter::showCountdown(int secondsLeft)
{
    std::lock_guard guard(m_mutex);
    m_pending.countdown = secondsLeft;
    requestDeliveryLocked();
}

void RunReporter::showMeasurementNumber(qint64 number)
{
    std::lock_guard guard(m_mutex);
    m_pending.measurementNumber = number;
    requestDeliveryLocked();
}

void RunReporter::showNextMeasurementIn(int secondsLeft)
{
    std::lock_guard guard(m_mutex);
    m_pending.nextMeasurementIn = secondsLeft;
    requestDeliveryLocked();
}

void RunReporter::rowWritten(qint64 done, qint64 total)
{
    std::lock_guard guard(m_mutex);
    m_pending.rowsWritten = {done, total};
    requestDeliveryLocked();
}

void RunReporter::rowMeasured(const MeasuredReading &row)
{
    std::lock_guard guard(m_mutex);
    m_pending.rows.append(row);
    requestDeliveryLocked();
}

void RunReporter::reportRecorded(quint64 run, qint64 catalogueRun)
{
    std::lock_guard guard(m_mutex);
    // The run's number travels with the id because the check against the current run is made only
    // on delivery.
    m_pending.catalogueRun = {run, catalogueRun};
    requestDeliveryLocked();
}

void RunReporter::setCurrentRun(quint64 run) { m_currentRun = run; }

void RunReporter::reportFinished(const RunOutcome &outcome)
{
    std::lock_guard guard(m_mutex);
    m_pending.outcome = outcome;
    requestDeliveryLocked();
}

void RunReporter::requestDeliveryLocked()
{
    // The flag stays set until deliver() takes the batch, so a hundred reports in one gap queue a
    // single event and share its delivery.
    if (m_deliveryRequested)
        return;
    m_deliveryRequested = true;
    // The timer belongs to the window thread: it is started there.
    QMetaObject::invokeMethod(this, &RunReporter::scheduleDelivery, Qt::QueuedConnection);
}

void RunReporter::scheduleDelivery()
{
    bool ended;
    {
        std::lock_guard guard(m_mutex);
        ended = m_pending.outcome.has_value();
    }
    if (ended)
        m_delivery.requestNow(); // the end of a run is not held back
    else
        m_delivery.request();
}

void RunReporter::deliver()
{
    Pending pending;
    {
        std::lock_guard guard(m_mutex);
        // Taken under the lock but emitted without it: the mutex is not recursive, so a slot that
        // led to another report on this thread would otherwise lock up.
        pending = std::move(m_pending);
        // A moved-from optional still counts as holding a value, so without this reset old reports
        // would be emitted again. Clearing the flag under the same lock lets the next report ask
        // for its own delivery.
        m_pending = {};
        m_deliveryRequested = false;
    }
    for (int row = 0; row < ValueRows; ++row) {
        if (const std::optional<MeasuredValue> &value = pending.readings[size_t(row)])
            emit valueChanged(row, {formatValue(value->text), value->number});
        else if (pending.values[size_t(row)])
            emit valueChanged(row, *pending.values[size_t(row)]);
    }
    if (pending.settingValue)
        emit settingValueChanged(*pending.settingValue);
    if (pending.countdown)
        emit countdownChanged(*pending.countdown);
    if (pending.measurementNumber)
        emit measurementNumberChanged(*pending.measurementNumber);
    if (pending.nextMeasurementIn)
        emit nextMeasurementInChanged(*pending.nextMeasurementIn);
    if (pending.rowsWritten)
        emit rowsWrittenChanged(pending.rowsWritten->first, pending.rowsWritten->second);
    if (!pending.rows.isEmpty())
        emit rowsMeasured(pending.rows);
    // An id for run 2 that is delivered once run 3 is current is dropped here.
    if (pending.catalogueRun && pending.catalogueRun->first == m_currentRun)
        emit recorded(pending.catalogueRun->second);
    if (pending.outcome)
        emit finished(*pending.outcome);
}
