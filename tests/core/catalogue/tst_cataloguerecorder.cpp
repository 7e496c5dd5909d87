#include "CatalogueFixtures.h"
#include "TestPaths.h"
#include "core/catalogue/CatalogueRecorder.h"
#include "core/catalogue/RunCatalogue.h"

#include <QFile>
#include <QtTest>

class TestCatalogueRecorder : public QObject
{
    Q_OBJECT

private slots:
    void runsOneAfterAnotherKeepTheirOwnRows();
    void recorderGoneMidRunLeavesARunWithoutItsEnd();
    void unwritableCatalogueIsReportedOnce();
};

// Readings handed right after a run's begin and before its end belong to that run, however the
// writer thread's blocks fall; a catalogued run's recovery copy is marked so.
void TestCatalogueRecorder::runsOneAfterAnotherKeepTheirOwnRows()
{
    const QString dir = freshTestDir(QStringLiteral("recorder-order"));
    const QString recovery = dir + QStringLiteral("/copy.csv");
    QFile(recovery).open(QIODevice::WriteOnly);
    const QVector<int> counts{250, 1, 40};
    QVector<qint64> ids;
    {
        CatalogueRecorder recorder(dir + QStringLiteral("/c.sqlite"));
        for (int run = 0; run < counts.size(); ++run) {
            const RunDescription d = sweepDescription(QStringLiteral("run %1").arg(run));
            recorder.begin(d);
            if (run == 0)
                recorder.recoveryFile(recovery);
            recorder.outputWritten(QStringLiteral("file"),
                                   dir + QStringLiteral("/%1.csv").arg(run));
            for (int i = 1; i <= counts[run]; ++i)
                recorder.reading(sweepReading(i, d.start));
            recorder.end(run == 1 ? RunStatus::LineFailure : RunStatus::Complete, counts[run]);
            if (run == 1) {
                recorder.waitIdle();
                ids << recorder.runId();
            }
        }
        recorder.waitIdle();
        QVERIFY(recorder.problem().isEmpty());
    }
    QVERIFY(QFile::exists(recovery + QStringLiteral(".catalogued")));
    RunCatalogue catalogue;
    QVERIFY(catalogue.open(dir + QStringLiteral("/c.sqlite")));
    QVector<CatalogueRun> runs = catalogue.runs();
    std::reverse(runs.begin(), runs.end());
    QCOMPARE(runs.size(), counts.size());
    for (int run = 0; run < counts.size(); ++run) {
        QCOMPARE(runs[run].description.note, QStringLiteral("run %1").arg(run));
        QCOMPARE(catalogue.readingCount(runs[run].id), counts[run]);
        QCOMPARE(catalogue.readings(runs[run].id).last().index, counts[run]);
        QCOMPARE(runs[run].outputs.size(), 1);
    }
    QCOMPARE(runs[1].status, RunStatus::LineFailure);
    QCOMPARE(runs[1].id, ids[0]);
    QCOMPARE(runs[0].recoveryFile, recovery);
}

// The program ends without ending its run: every row handed is kept, and the next opening
// takes the run for one that ended without its end.
void TestCatalogueRecorder::recorderGoneMidRunLeavesARunWithoutItsEnd()
{
    const QString path =
        freshTestDir(QStringLiteral("recorder-gone")) + QStringLiteral("/c.sqlite");
    const RunDescription d = sweepDescription();
    {
        CatalogueRecorder recorder(path);
        recorder.begin(d);
        for (int i = 1; i <= 30; ++i)
            recorder.reading(sweepReading(i, d.start));
    }
    RunCatalogue catalogue;
    QVERIFY(catalogue.open(path));
    const QVector<CatalogueRun> runs = catalogue.runs();
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].status, RunStatus::EndedWithoutEnd);
    QCOMPARE(runs[0].rows, 30);
    QCOMPARE(catalogue.readingCount(runs[0].id), 30);
}

void TestCatalogueRecorder::unwritableCatalogueIsReportedOnce()
{
    const QString recovery =
        freshTestDir(QStringLiteral("recorder-unwritable")) + QStringLiteral("/copy.csv");
    QFile(recovery).open(QIODevice::WriteOnly);
    QStringList reports;
    CatalogueRecorder recorder(QStringLiteral("/proc/no-such-folder/c.sqlite"));
    recorder.setProblemHandler([&](const QString &message) { reports << message; });
    for (int run = 0; run < 2; ++run) {
        const RunDescription d = sweepDescription();
        recorder.begin(d);
        recorder.recoveryFile(recovery);
        for (int i = 1; i <= 5; ++i)
            recorder.reading(sweepReading(i, d.start));
        recorder.end(RunStatus::Complete, 5);
        recorder.waitIdle();
    }
    QCOMPARE(reports.size(), 1);
    QCOMPARE(recorder.problem(), reports[0]);
    QVERIFY2(reports[0].contains(QStringLiteral("/proc/no-such-folder")), qPrintable(reports[0]));
    QVERIFY(reports[0].contains(QStringLiteral("own destination")));
    QCOMPARE(recorder.runId(), 0);
    QVERIFY(!QFile::exists(recovery + QStringLiteral(".catalogued"))); // its copy is kept
}

QTEST_GUILESS_MAIN(TestCatalogueRecorder)
#include "tst_cataloguerecorder.moc"
