#include "MemorySpreadsheet.h"
#include "sheet/SheetThread.h"

#include <QElapsedTimer>
#include <QTest>

#include <atomic>
#include <memory>

// The spreadsheet thread: a failing job ends only itself, abandon() frees the thread from a
// program that stopped answering, and the end does not wait for such a program for long.
class TstSheetThread : public QObject
{
    Q_OBJECT

private:
    // A job that writes a cell: held while the program holds writeCells.
    static SheetThread::Job write(std::atomic_int *failed)
    {
        return [failed](Spreadsheet &sheet) {
            try {
                sheet.writeCells(QStringLiteral("a"), {0, 0}, {CellValue::number(1)});
            } catch (const SheetError &) {
                ++*failed;
                throw;
            }
        };
    }

private slots:
    void failureEndsOnlyItsJob()
    {
        SheetThread thread(std::make_shared<MemorySpreadsheet>());
        std::atomic_int ran{0};
        thread.post([](Spreadsheet &) { throw SheetError(QStringLiteral("no such sheet")); });
        thread.post([&](Spreadsheet &) { ++ran; });
        QVERIFY(thread.waitIdle(std::chrono::seconds(10)));
        QCOMPARE(ran.load(), 1);
    }

    void abandonEndsTheHeldCallAndDropsTheQueue()
    {
        auto sheet = std::make_shared<MemorySpreadsheet>();
        sheet->holdOperation(QStringLiteral("writeCells"));
        SheetThread thread(sheet);
        std::atomic_int failed{0};
        std::atomic_int ran{0};
        thread.post(write(&failed));
        thread.post([&](Spreadsheet &) { ++ran; });
        QTRY_COMPARE(sheet->calls().count(QStringLiteral("writeCells")), 1);
        QVERIFY(!thread.waitIdle(std::chrono::milliseconds(100)));
        thread.abandon();
        QVERIFY(thread.waitIdle(std::chrono::seconds(10)));
        QCOMPARE(failed.load(), 1);
        QCOMPARE(ran.load(), 0);
        QVERIFY(!sheet->reachable());
    }

    // The queued jobs are dropped; a held call is given 5 s, then the connection is ended.
    void endGivesUpAHeldCall()
    {
        auto sheet = std::make_shared<MemorySpreadsheet>();
        sheet->holdOperation(QStringLiteral("writeCells"));
        std::atomic_int failed{0};
        std::atomic_int ran{0};
        QElapsedTimer clock;
        {
            SheetThread thread(sheet);
            thread.post(write(&failed));
            thread.post([&](Spreadsheet &) { ++ran; });
            QTRY_COMPARE(sheet->calls().count(QStringLiteral("writeCells")), 1);
            clock.start();
        }
        QVERIFY2(clock.elapsed() >= 4900 && clock.elapsed() < 15000,
                 qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(failed.load(), 1);
        QCOMPARE(ran.load(), 0);
    }
};

QTEST_GUILESS_MAIN(TstSheetThread)
#include "tst_sheetthread.moc"
