/*
 * Compares the texts that ProgressText builds for sweeps, repeated measurements and times with
 * whole expected strings, so that a change of wording, spacing or padding fails.
 */
#include "gui/app/ProgressText.h"

#include <QTest>

class TstProgressText : public QObject
{
    Q_OBJECT
private slots:
    void sweep_data()
    {
        QTest::addColumn<qint64>("done");
        QTest::addColumn<qint64>("points");
        QTest::addColumn<int>("passes");
        QTest::addColumn<QString>("text");
        QTest::newRow("before the first row") << qint64(0) << qint64(31) << 1 << "Point 0 of 31";
        QTest::newRow("one pass") << qint64(3) << qint64(31) << 1 << "Point 3 of 31";
        // Row 31 of 31-point passes is still the last point of pass 1; a plain 31 / 31 + 1 would
        // already say pass 2.
        QTest::newRow("end of a pass")
            << qint64(31) << qint64(31) << 3 << "Pass 1 of 3, point 31 of 31";
        // One row further, 32 - 31 = 1 gives point 1 of pass 2.
        QTest::newRow("into the next pass")
            << qint64(32) << qint64(31) << 3 << "Pass 2 of 3, point 1 of 31";
        QTest::newRow("last row") << qint64(93) << qint64(31) << 3 << "Pass 3 of 3, point 31 of 31";
        QTest::newRow("repeated, not started")
            << qint64(0) << qint64(5) << 2 << "Pass 1 of 2, point 0 of 5";
    }
    void sweep()
    {
        QFETCH(qint64, done);
        QFETCH(qint64, points);
        QFETCH(int, passes);
        QFETCH(QString, text);
        QCOMPARE(ProgressText::sweep(done, points, passes), text);
    }

    void intervalAndTimes()
    {
        QCOMPARE(ProgressText::interval(3, 10), QStringLiteral("Measurement 3 of 10"));
        // A total of 0 leaves out the "of" part.
        QCOMPARE(ProgressText::interval(12, 0), QStringLiteral("Measurement 12"));
        QCOMPARE(ProgressText::elapsed(0), QStringLiteral("Elapsed 0:00:00"));
        // 3723999 ms is 3600 + 2 * 60 + 3 seconds and 999 ms; the remainder is cut off, not
        // rounded up to 1:02:04.
        QCOMPARE(ProgressText::elapsed(3723999), QStringLiteral("Elapsed 1:02:03"));
        QCOMPARE(ProgressText::nextIn(4), QStringLiteral("Next measurement in 4 s"));
    }
};

QTEST_MAIN(TstProgressText)
#include "tst_progresstext.moc"
