#include "gui/app/RunReporter.h"

#include <QThread>
#include <QtTest>

// The reporter between a run's thread and the window thread: only the latest reports arrive,
// at most 25 deliveries a second, and the end of the run after everything reported before it.
class TestRunReporter : public QObject
{
    Q_OBJECT

private slots:
    void floodArrivesCoalescedAndInOrder()
    {
        auto reporter = RunReporter::create();
        QStringList events;
        int valueDeliveries = 0;
        // The context object makes the slots run in this thread, so the list and the counter need
        // no lock.
        connect(reporter.get(), &RunReporter::valueChanged, this,
                [&](int row, const ShownValue &value) {
                    ++valueDeliveries;
                    events << QStringLiteral("value %1 %2").arg(row).arg(value.text);
                });
        connect(reporter.get(), &RunReporter::measurementNumberChanged, this,
                [&](qint64 number) { events << QStringLiteral("number %1").arg(number); });
        connect(reporter.get(), &RunReporter::finished, this, [&](const RunOutcome &outcome) {
            events << QStringLiteral("finished %1").arg(outcome.rowsWritten);
        });

        constexpr int Reports = 20000;
        QElapsedTimer clock;
        clock.start();
        QThread *run = QThread::create([reporter] {
            for (int i = 1; i <= Reports; ++i) {
                reporter->showValue(0, {QString::number(i), double(i)});
                reporter->showMeasurementNumber(i);
            }
            // The last three events compared below leave no room for row 7, so this report must
            // not turn up beside the final values.
            reporter->showValue(7, {QStringLiteral("no such row"), 0});
            RunOutcome outcome;
            outcome.rowsWritten = Reports;
            reporter->reportFinished(outcome);
        });
        run->start();
        // The wait has to run the event loop, or nothing from the other thread would be delivered.
        QTRY_VERIFY(events.contains(QStringLiteral("finished %1").arg(Reports)));
        run->wait();
        delete run;

        QCOMPARE(events.mid(events.size() - 3),
                 (QStringList{QStringLiteral("value 0 %1").arg(Reports),
                              QStringLiteral("number %1").arg(Reports),
                              QStringLiteral("finished %1").arg(Reports)}));
        // No more deliveries than the rate allows over the time the flood took (plus the first).
        QVERIFY(valueDeliveries <= 1 + clock.elapsed() / RunReporter::MinDeliveryGapMs + 1);
    }

    // A reading's values arrive as the value window shows them, their display texts made from
    // the last reading only; a value shown afterwards takes its row.
    void readingsArriveAsDisplayTexts()
    {
        auto reporter = RunReporter::create();
        QStringList shown;
        connect(reporter.get(), &RunReporter::valueChanged, this,
                [&](int row, const ShownValue &value) {
                    shown << QStringLiteral("%1:%2:%3").arg(row).arg(value.text).arg(value.number);
                });
        MeasuredReading reading;
        reading.setValues({QStringLiteral("1.0000E+03"), QStringLiteral("-9.0000E+01")});
        reporter->showReading(reading);
        reading.setValues({QStringLiteral("1.2345E+04"), QStringLiteral("99999E+99")});
        reporter->showReading(reading);
        reporter->showValue(1, {QStringLiteral("shown"), 1});
        QTRY_COMPARE(shown.size(), 2);
        QCOMPARE(shown, (QStringList{"0:12.345k:12345", "1:shown:1"}));
    }

    void windowGoneHearsNothing()
    {
        auto reporter = RunReporter::create();
        int heard = 0;
        auto *window = new QObject;
        // With the window as context object, deleting it ends both connections.
        connect(reporter.get(), &RunReporter::settingValueChanged, window,
                [&](const QString &) { ++heard; });
        connect(reporter.get(), &RunReporter::countdownChanged, window, [&](int) { ++heard; });
        reporter->showSettingValue(QStringLiteral("1000"));
        QTRY_COMPARE(heard, 1);
        delete window;
        reporter->showCountdown(3);
        bool ended = false;
        connect(reporter.get(), &RunReporter::finished, this, [&] { ended = true; });
        reporter->reportFinished({});
        QTRY_VERIFY(ended);
        // The countdown was reported before the end, so once the end is in, a count still at 1
        // shows that it reached nobody.
        QCOMPARE(heard, 1);
    }
};

QTEST_MAIN(TestRunReporter)
#include "tst_runreporter.moc"
