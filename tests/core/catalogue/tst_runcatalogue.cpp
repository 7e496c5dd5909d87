/*
 * Writes runs into a catalogue and reads them back within one process, to check what is kept, how
 * the list is sorted and filtered, and what opening does to a run whose writer has closed or to a
 * database with a newer schema. The common path is open, beginRun, then addReadings, addOutput or
 * addFit under the id that beginRun gave, and a read through run, runs, readings or fits. The
 * catalogue is a local object of the test function, so the tests share no connection.
 */
#include "CatalogueChecks.h"
#include "CatalogueFixtures.h"
#include "TestPaths.h"
#include "core/catalogue/RunCatalogue.h"

#include <QSqlQuery>
#include <QtTest>

#include <cmath>

class TestRunCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void roundTripKeepsEveryField();
    void bareRunIsRecorded();
    void writesAheadInTheDataFolder();
    void listsNewestFirstWithFilters_data();
    void listsNewestFirstWithFilters();
    void blockSentAgainAddsNothing();
    void clockKeptAcrossADaylightSavingChange();
    void liveRunIsNotTakenForADeadOne();
    void deleteTakesReadingsOutputsAndFits();
    void newerSchemaIsRefused();
};

// The comparison itself is in checkRoundTrip; this test gives it a database path in a directory of
// its own.
void TestRunCatalogue::roundTripKeepsEveryField()
{
    const QString dir = freshTestDir(QStringLiteral("catalogue-roundtrip"));
    checkRoundTrip(dir + QStringLiteral("/c.sqlite"));
}

// A run that knows nothing but its kind (no setting, no monitor, no note, not even a start
// time) and a reading without values.
void TestRunCatalogue::bareRunIsRecorded()
{
    const QString path =
        freshTestDir(QStringLiteral("catalogue-bare")) + QStringLiteral("/c.sqlite");
    RunCatalogue catalogue;
    QVERIFY(catalogue.open(path));
    RunDescription d;
    d.kind = RunKind::Single;
    const qint64 id = catalogue.beginRun(d);
    QVERIFY2(id > 0, qPrintable(catalogue.errorString()));
    // The two readings differ in how many values they hold, none against one blank, and both must
    // come back as they were sent.
    MeasuredReading empty;
    empty.index = 1;
    MeasuredReading oneBlank;
    oneBlank.index = 2;
    oneBlank.values << MeasuredValue::fromReply(QString());
    QVERIFY2(catalogue.addReadings(id, {empty, oneBlank}), qPrintable(catalogue.errorString()));
    QVERIFY(catalogue.addOutput(id, CatalogueOutput{}));
    QVERIFY(catalogue.endRun(id, RunStatus::Complete, 2));
    // run() gives nothing for an id it does not find, so this is checked before run is
    // dereferenced.
    const auto run = catalogue.run(id);
    QVERIFY(run);
    QCOMPARE(run->description.kind, RunKind::Single);
    QVERIFY(run->description.start.isValid()); // the time it was recorded
    const QVector<MeasuredReading> back = catalogue.readings(id);
    QCOMPARE(back.size(), 2);
    QVERIFY(sameReading(back[0], empty));
    QVERIFY(sameReading(back[1], oneBlank));
}

// Opened without a path, the catalogue lies under XDG_DATA_HOME, which must be set as the expected
// path is built from it. In wal mode other connections can read while one writes.
void TestRunCatalogue::writesAheadInTheDataFolder()
{
    RunCatalogue catalogue;
    QVERIFY2(catalogue.open(), qPrintable(catalogue.errorString()));
    QCOMPARE(catalogue.location(),
             qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/talvo-lcr/catalogue.sqlite"));
    QSqlQuery q(catalogue.database());
    QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
}

// The filter's fields are, in order, the first day, the kind, a text in the note and the limit; an
// empty field or a limit of 0 leaves that filter out.
void TestRunCatalogue::listsNewestFirstWithFilters_data()
{
    QTest::addColumn<RunFilter>("filter");
    QTest::addColumn<QStringList>("notes");
    QTest::newRow("all") << RunFilter{} << QStringList{"late interval", "Cell B", "cell A"};
    // The day given is included: two runs start on 1 January 2027 itself, at 8:00 and 9:00.
    QTest::newRow("since") << RunFilter{QDate(2027, 1, 1), {}, {}, 0}
                           << QStringList{"late interval", "Cell B"};
    QTest::newRow("kind") << RunFilter{{}, RunKind::Interval, {}, 0}
                          << QStringList{"late interval"};
    QTest::newRow("note any case")
        << RunFilter{{}, {}, QStringLiteral("CELL"), 0} << QStringList{"Cell B", "cell A"};
    // No note holds a percent sign, so the list is empty; as a LIKE wildcard it would match all
    // three.
    QTest::newRow("note wildcard is text")
        << RunFilter{{}, {}, QStringLiteral("%"), 0} << QStringList{};
    // The limit counts from the newest run, after sorting.
    QTest::newRow("limit") << RunFilter{{}, {}, {}, 1} << QStringList{"late interval"};
}

void TestRunCatalogue::listsNewestFirstWithFilters()
{
    QFETCH(RunFilter, filter);
    QFETCH(QStringList, notes);
    const QString dir = freshTestDir(QStringLiteral("catalogue-list"));
    RunCatalogue catalogue;
    QVERIFY(catalogue.open(dir + QStringLiteral("/c.sqlite")));
    RunDescription a = sweepDescription(QStringLiteral("cell A"));
    RunDescription b = sweepDescription(QStringLiteral("Cell B"));
    b.start = QDateTime(QDate(2027, 1, 1), QTime(8, 0));
    RunDescription c = sweepDescription(QStringLiteral("late interval"));
    c.kind = RunKind::Interval;
    c.start = QDateTime(QDate(2027, 1, 1), QTime(9, 0));
    // Begun as b, a, c, while the list must read c, b, a: neither the order of insertion nor its
    // reverse would pass, so the start times have to decide.
    for (const RunDescription &d : {b, a, c})
        QVERIFY(catalogue.beginRun(d) > 0);
    QStringList listed;
    for (const CatalogueRun &run : catalogue.runs(filter))
        listed << run.description.note;
    QCOMPARE(listed, notes);
}

// The blocks hold readings 1 to 5 and 4 to 7. Readings 4 and 5 come twice, so the count is 5 + 2 =
// 7, and the second call still succeeds.
void TestRunCatalogue::blockSentAgainAddsNothing()
{
    const QString dir = freshTestDir(QStringLiteral("catalogue-again"));
    RunCatalogue catalogue;
    QVERIFY(catalogue.open(dir + QStringLiteral("/c.sqlite")));
    const RunDescription d = sweepDescription();
    const qint64 id = catalogue.beginRun(d);
    QVERIFY(catalogue.addReadings(id, sweepReadings(1, 5, d.start)));
    QVERIFY(catalogue.addReadings(id, sweepReadings(4, 4, d.start)));
    QCOMPARE(catalogue.readingCount(id), 7);
}

// Readings every 10 minutes through the night the clocks go back (Berlin, 25 October 2026):
// each keeps its instant, in the block that holds both offsets.
void TestRunCatalogue::clockKeptAcrossADaylightSavingChange()
{
    // A null array means that TZ was not set, which is put back by unsetting it and not by an
    // empty value.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    const QString path =
        freshTestDir(QStringLiteral("catalogue-dst")) + QStringLiteral("/c.sqlite");
    RunCatalogue catalogue;
    QVERIFY(catalogue.open(path));
    RunDescription d = sweepDescription();
    d.start = QDateTime(QDate(2026, 10, 25), QTime(1, 0));
    const qint64 id = catalogue.beginRun(d);
    QVector<MeasuredReading> block;
    for (int i = 1; i <= 24; ++i) {
        MeasuredReading r = sweepReading(i, d.start);
        // The step is added to the instant, not to the wall time, which repeats an hour that
        // night. Reading 1 is at 01:10 with offset +2 h, reading 24 four hours after the start, at
        // 04:00 with offset +1 h.
        r.clock = QDateTime::fromMSecsSinceEpoch(d.start.toMSecsSinceEpoch() + i * 600000LL);
        block << r;
    }
    QVERIFY(catalogue.addReadings(id, block));
    const QVector<MeasuredReading> back = catalogue.readings(id);
    // Worked out while TZ still names Berlin, as a local time takes its offset from the zone in
    // force.
    const bool bothOffsets =
        block.first().clock.offsetFromUtc() != block.last().clock.offsetFromUtc();
    // Put back before the checks below: a failing check returns at once, and later tests would run
    // in the wrong zone.
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    QCOMPARE(back.size(), block.size());
    // Without two offsets in the block, the comparison would pass without having met the change.
    QVERIFY(bothOffsets);
    for (int i = 0; i < block.size(); ++i)
        QCOMPARE(back[i].clock.toMSecsSinceEpoch(), block[i].clock.toMSecsSinceEpoch());
}

// A second connection (the runs window beside a run) leaves the live run as it is.
void TestRunCatalogue::liveRunIsNotTakenForADeadOne()
{
    const QString path =
        freshTestDir(QStringLiteral("catalogue-live")) + QStringLiteral("/c.sqlite");
    RunCatalogue writing;
    QVERIFY(writing.open(path));
    const qint64 id = writing.beginRun(sweepDescription());
    RunCatalogue looking;
    QVERIFY(looking.open(path));
    QCOMPARE(looking.run(id)->status, RunStatus::Running);
    writing.close(); // the process goes on, its run without its end
    // Runs left without an end are marked on opening, hence the second open. The writer's close is
    // enough for that, although its process lives on.
    looking.close();
    QVERIFY(looking.open(path));
    QCOMPARE(looking.run(id)->status, RunStatus::EndedWithoutEnd);
}

// Two equal runs are filled alike and one is deleted, so a deletion that reaches too far shows in
// the other.
void TestRunCatalogue::deleteTakesReadingsOutputsAndFits()
{
    const QString dir = freshTestDir(QStringLiteral("catalogue-delete"));
    RunCatalogue catalogue;
    QVERIFY(catalogue.open(dir + QStringLiteral("/c.sqlite")));
    const RunDescription d = sweepDescription();
    const qint64 kept = catalogue.beginRun(d);
    const qint64 gone = catalogue.beginRun(d);
    for (qint64 id : {kept, gone}) {
        QVERIFY(catalogue.addReadings(id, sweepReadings(1, 3, d.start)));
        QVERIFY(catalogue.addOutput(id, QStringLiteral("file"), QStringLiteral("/a.csv")));
        QVERIFY(catalogue.addFit(id, QStringLiteral("R"), {1}, {0}, 0, QString()) > 0);
    }
    QVERIFY(catalogue.deleteRun(gone));
    QVERIFY(!catalogue.run(gone));
    QCOMPARE(catalogue.readingCount(gone), 0);
    QVERIFY(catalogue.fits(gone).isEmpty());
    QCOMPARE(catalogue.readingCount(kept), 3);
    QCOMPARE(catalogue.run(kept)->outputs.size(), 1);
    // Deleting a run that is no longer there fails, and the message names its id.
    QVERIFY(!catalogue.deleteRun(gone));
    QVERIFY(catalogue.errorString().contains(QString::number(gone)));
}

void TestRunCatalogue::newerSchemaIsRefused()
{
    const QString dir = freshTestDir(QStringLiteral("catalogue-newer"));
    const QString path = dir + QStringLiteral("/c.sqlite");
    {
        RunCatalogue catalogue;
        QVERIFY(catalogue.open(path));
        // Declared after the catalogue, the query is destroyed before it, so it does not outlive
        // the connection it uses. The block ends before the file is opened again.
        QSqlQuery q(catalogue.database());
        QVERIFY(
            q.exec(QStringLiteral("UPDATE catalogue_meta SET value = '99' WHERE name = 'schema'")));
    }
    RunCatalogue catalogue;
    QVERIFY(!catalogue.open(path));
    QVERIFY2(catalogue.errorString().contains(QStringLiteral("newer")),
             qPrintable(catalogue.errorString()));
}

QTEST_GUILESS_MAIN(TestRunCatalogue)
#include "tst_runcatalogue.moc"
