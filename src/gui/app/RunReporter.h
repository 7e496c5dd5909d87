#pragma once

#include "core/instrument/RunObserver.h"
#include "gui/app/PacedCall.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

// Carries what a run reports on the instrument thread to the window thread as signals. The
// run stores only the latest of each report under a lock; a single-shot timer on the window
// thread hands them on at most 25 times a second, so a fast instrument cannot flood the window
// thread. The end of the run comes last, after the reports that came before it.
// Windows connect with themselves as context: a window that has gone hears nothing more.
// Create it with create(): the window and the running job share it, and it is deleted on the
// window thread when the last of them lets go.
class RunReporter : public QObject, public RunObserver
{
    Q_OBJECT
public:
    static constexpr int ValueRows = 4;
    static constexpr int MinDeliveryGapMs = 40;

    static std::shared_ptr<RunReporter> create();

    // Called on the run's thread.
    bool showsValues() const override { return true; }
    // The reading's values are kept as received; their display texts are made on delivery,
    // for the values still shown then.
    void showReading(const MeasuredReading &reading) override;
    void showValue(int row, const ShownValue &value) override;
    void showSettingValue(const QString &text) override;
    void showCountdown(int secondsLeft) override;
    void showMeasurementNumber(qint64 number) override;
    void showNextMeasurementIn(int secondsLeft) override;
    void rowWritten(qint64 done, qint64 total) override;
    // Every row is kept until delivered: the live graph plots them all.
    void rowMeasured(const MeasuredReading &row) override;
    // The id in the catalogue of runs of run number `run` (MeasurementRun's count); called on
    // any thread. Told only while that run is the current one: a slow catalogue's answer
    // never reaches the next run.
    void reportRecorded(quint64 run, qint64 catalogueRun);
    // On the window thread, as run number `run` starts.
    void setCurrentRun(quint64 run);
    // The run has ended: the reports still waiting are delivered, then finished.
    void reportFinished(const RunOutcome &outcome);

signals:
    void valueChanged(int row, const ShownValue &value);
    void settingValueChanged(const QString &text);
    void countdownChanged(int secondsLeft); // -1 hides the countdown
    void measurementNumberChanged(qint64 number);
    void nextMeasurementInChanged(int secondsLeft);     // -1: no wait
    void rowsWrittenChanged(qint64 done, qint64 total); // total 0: open-ended
    // The rows written since the last delivery, in order, with what the destination received.
    void rowsMeasured(const QVector<MeasuredReading> &rows);
    // Where the run is recorded in the catalogue of runs, once the catalogue has begun it.
    void recorded(qint64 catalogueRun);
    void finished(const RunOutcome &outcome);

private:
    RunReporter();

    // What has been reported since the last delivery.
    struct Pending {
        // A row's value: shown as given, or a reading's value still to be formatted.
        std::array<std::optional<ShownValue>, ValueRows> values;
        std::array<std::optional<MeasuredValue>, ValueRows> readings;
        std::optional<QString> settingValue;
        std::optional<int> countdown;
        std::optional<qint64> measurementNumber;
        std::optional<int> nextMeasurementIn;
        std::optional<std::pair<qint64, qint64>> rowsWritten;
        QVector<MeasuredReading> rows;
        std::optional<std::pair<quint64, qint64>> catalogueRun; // the run's number, its id
        std::optional<RunOutcome> outcome;
    };

    // With the lock held: asks the window thread for a delivery unless one is on its way.
    void requestDeliveryLocked();
    void scheduleDelivery();
    void deliver();

    std::mutex m_mutex;
    Pending m_pending;
    bool m_deliveryRequested = false;
    quint64 m_currentRun = 0; // window thread only

    PacedCall m_delivery{MinDeliveryGapMs, [this] { deliver(); }}; // window thread only
};
