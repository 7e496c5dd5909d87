#include "ScriptedChannel.h"
#include "core/instrument/InstrumentThread.h"

#include <QtTest>

#include <atomic>
#include <mutex>

// The instrument thread: jobs run one at a time in the order submitted, on a thread of their
// own, and abortRead reaches the read a job is waiting in.
class tst_InstrumentThread : public QObject
{
    Q_OBJECT

private slots:
    void jobsRunInOrderOnTheirThread()
    {
        InstrumentThread thread;
        QStringList order;
        QList<Qt::HANDLE> threads;
        for (int i = 0; i < 20; ++i) {
            thread.submit([&, i](InstrumentContext &) {
                order.append(QString::number(i));
                threads.append(QThread::currentThreadId());
            });
        }
        thread.waitIdle();
        QStringList expected;
        for (int i = 0; i < 20; ++i)
            expected.append(QString::number(i));
        QCOMPARE(order, expected);
        QVERIFY(!threads.contains(QThread::currentThreadId()));
        QCOMPARE(threads.count(threads.constFirst()), 20);
    }

    // A short job keeps its place behind jobs submitted before it; a running job lets in the
    // short jobs at the front of the queue, and only those.
    void shortJobsKeepTheirPlace()
    {
        InstrumentThread thread;
        std::mutex lock;
        QStringList order;
        const auto note = [&](const QString &name) {
            std::lock_guard guard(lock);
            order << name;
        };
        const auto record = [&](const QString &name) {
            return [&note, name](InstrumentContext &) { note(name); };
        };
        std::atomic_bool release{false};
        thread.submit([&](InstrumentContext &) {
            while (!release.load())
                QThread::msleep(1);
            thread.runWaitingShortJobs(); // a normal job stands first: nothing runs here
            note(QStringLiteral("run end"));
        });
        thread.submit(record(QStringLiteral("send")));
        thread.submitShort(record(QStringLiteral("query")));
        release = true;
        thread.waitIdle();
        QCOMPARE(order, (QStringList{"run end", "send", "query"}));

        order.clear();
        release = false;
        thread.submit([&](InstrumentContext &) {
            while (!release.load())
                QThread::msleep(1);
            thread.runWaitingShortJobs(); // between two measurements
            note(QStringLiteral("run end"));
        });
        thread.submitShort(record(QStringLiteral("query")));
        thread.submit(record(QStringLiteral("send")));
        release = true;
        thread.waitIdle();
        QCOMPARE(order, (QStringList{"query", "run end", "send"}));
    }

    void abortReadReachesPendingRead()
    {
        InstrumentThread thread;
        auto *channel = new ScriptedChannel; // owned by the thread's context once installed
        std::atomic_bool waiting{false};
        channel->setOnSend([&](const QString &) { waiting = true; });
        std::atomic_bool done{false};
        ReadStatus status = ReadStatus::Line;
        QString text;
        thread.submit([&](InstrumentContext &context) {
            context.install(std::unique_ptr<LineChannel>(channel));
            context.channel()->sendLine(QStringLiteral("MEAS?")); // the instrument stays silent
            status = context.channel()->readLine(text);
            done = true;
        });
        QTRY_VERIFY(waiting.load());
        // A read clears a pending abort when it starts, so the abort is repeated until the
        // read has seen one.
        while (!done) {
            thread.abortRead();
            QThread::msleep(10);
        }
        thread.waitIdle();
        QCOMPARE(status, ReadStatus::Aborted);
    }

    void channelIsClosedWhenTheThreadEnds()
    {
        struct Watched : ScriptedChannel {
            std::atomic_bool *gone;
            explicit Watched(std::atomic_bool *g) : gone(g) {}
            ~Watched() override { *gone = true; }
        };
        std::atomic_bool gone{false};
        {
            InstrumentThread thread;
            thread.submit([&](InstrumentContext &context) {
                context.install(std::make_unique<Watched>(&gone));
            });
            thread.waitIdle();
            QVERIFY(!gone);
        }
        QVERIFY(gone);
    }
};

QTEST_GUILESS_MAIN(tst_InstrumentThread)
#include "tst_instrumentthread.moc"
