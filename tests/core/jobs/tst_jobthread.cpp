#include "core/jobs/JobThread.h"

#include <QtTest>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

// The job-queue thread's waits, its dropped queue and its end. The order of jobs and the short
// jobs are tested through the instrument thread (tst_instrumentthread).
class tst_JobThread : public QObject
{
    Q_OBJECT

private:
    // A job that holds the thread until released.
    struct Gate {
        std::atomic_bool entered{false};
        std::atomic_bool open{false};
        JobThread::Job job()
        {
            return [this] {
                entered = true;
                while (!open.load())
                    QThread::msleep(1);
            };
        }
    };

private slots:
    // The stall bound counts from the last finished job, not from the start of the wait: a
    // queue that keeps moving is waited for however long it takes in all.
    void stallWaitGivesUpOnlyWithoutProgress()
    {
        JobThread thread(QStringLiteral("test"));
        std::atomic_int ran{0};
        for (int i = 0; i < 8; ++i) {
            thread.submit([&] {
                QThread::msleep(60);
                ++ran;
            });
        }
        QVERIFY(thread.waitIdle(std::chrono::milliseconds(250)));
        QCOMPARE(ran.load(), 8);

        Gate gate;
        thread.submit(gate.job());
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!thread.waitIdle(std::chrono::milliseconds(150)));
        QVERIFY(clock.elapsed() >= 140);
        gate.open = true;
        QVERIFY(thread.waitIdle(std::chrono::seconds(10)));
        QCOMPARE(thread.pending(), size_t(0));
    }

    void dropQueuedKeepsTheRunningJob()
    {
        JobThread thread(QStringLiteral("test"));
        Gate gate;
        std::atomic_int ran{0};
        thread.submit(gate.job());
        for (int i = 0; i < 3; ++i)
            thread.submit([&] { ++ran; });
        QTRY_VERIFY(gate.entered.load());
        QCOMPARE(thread.pending(), size_t(4));
        thread.dropQueued();
        QCOMPARE(thread.pending(), size_t(1));
        gate.open = true;
        thread.waitIdle();
        QCOMPARE(ran.load(), 0);
        thread.submit([&] { ++ran; }); // the thread goes on taking jobs
        thread.waitIdle();
        QCOMPARE(ran.load(), 1);
    }

    // The end runs every queued job, those they submit, then the end step, all on the thread.
    void endRunsTheQueueThenTheEndStep()
    {
        std::mutex lock;
        QStringList order;
        QList<Qt::HANDLE> threads;
        const auto note = [&](const QString &name) {
            std::lock_guard guard(lock);
            order << name;
            threads << QThread::currentThreadId();
        };
        Gate gate;
        {
            auto thread = std::make_unique<JobThread>(QStringLiteral("test"),
                                                      [&] { note(QStringLiteral("end")); });
            JobThread *self = thread.get();
            thread->submit(gate.job());
            thread->submit([&, self] {
                note(QStringLiteral("queued"));
                self->submit([&] { note(QStringLiteral("submitted by a job")); });
            });
            QTRY_VERIFY(gate.entered.load());
            // Still queued when the end begins.
            std::thread opener([&] {
                QThread::msleep(100);
                gate.open = true;
            });
            thread.reset();
            opener.join();
        }
        QCOMPARE(order, (QStringList{"queued", "submitted by a job", "end"}));
        QCOMPARE(threads.count(threads.constFirst()), 3);
        QVERIFY(!threads.contains(QThread::currentThreadId()));
    }
};

QTEST_GUILESS_MAIN(tst_JobThread)
#include "tst_jobthread.moc"
