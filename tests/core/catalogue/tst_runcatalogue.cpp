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
    void writesAheadInTheDataFolder();
    void listsNewestFirstWithFilters_data();
    void listsNewestFirstWithFilters();
    void blockSentAgainAddsNothing();
    void deleteTakesReadingsOutputsAndFits();
    void newerSchemaIsRefused();
};

void TestRunCatalogue::roundTripKeepsEveryField()
{
    const QString dir = freshTestDir(QStringLiteral("catalogue-roundtrip"));
    RunCatalogue catalogue;
    QVERIFY2(catalogue.open(dir + QStringLiteral("/c.sqlite")),
             qPrintable(catalogue.errorString()));
    const RunDescription d = sweepDescription();
    const qint64 id = catalogue.beginRun(d);
    QVERIFY2(id > 0, qPrintable(catalogue.errorString()));
    const QVector<MeasuredReading> sent = sweepReadings(1, 9, d.start);
    QVERIFY(catalogue.addReadings(id, sent.mid(0, 4)));
    QVERIFY(catalogue.addReadings(id, sent.mid(4)));
    QVERIFY(catalogue.addOutput(id, QStringLiteral("file"), QStringLiteral("/data/a.csv")));
    QVERIFY(catalogue.addOutput(id, QStringLiteral("sheet"), QString(), QStringLiteral("Book1"),
                                QStringLiteral("Sweep 2")));
    QVERIFY(catalogue.setRecoveryFile(id, QStringLiteral("/data/runs/a.csv")));
    QCOMPARE(catalogue.run(id)->status, RunStatus::Running);
    QVERIFY(catalogue.endRun(id, RunStatus::Stopped, 9));
    const qint64 fit = catalogue.addFit(id, QStringLiteral("R-(R|C)"), {10.5, 1e3, 1.25e-9},
                                        {0.1, 2, 1e-12}, 0.031, QStringLiteral("valid"));
    QVERIFY(fit > 0);
    catalogue.close();

    QVERIFY(catalogue.open(dir + QStringLiteral("/c.sqlite")));
    const auto run = catalogue.run(id);
    QVERIFY(run);
    QCOMPARE(run->status, RunStatus::Stopped);
    QCOMPARE(run->rows, 9);
    QVERIFY(run->end.isValid());
    QCOMPARE(run->recoveryFile, QStringLiteral("/data/runs/a.csv"));
    const RunDescription &back = run->description;
    QCOMPARE(back.kind, d.kind);
    QCOMPARE(back.mode, d.mode);
    QCOMPARE(back.identity, d.identity);
    QCOMPARE(back.model, d.model);
    QCOMPARE(back.parameters, d.parameters);
    QCOMPARE(back.units, d.units);
    QCOMPARE(back.settingName, d.settingName);
    QCOMPARE(back.settingValues, d.settingValues);
    QCOMPARE(back.settingsBlock, d.settingsBlock);
    QCOMPARE(back.destination, d.destination);
    QCOMPARE(back.note, d.note);
    QCOMPARE(back.start, d.start);
    QCOMPARE(run->outputs.size(), 2);
    QCOMPARE(run->outputs[0].path, QStringLiteral("/data/a.csv"));
    QCOMPARE(run->outputs[1].sheet, QStringLiteral("Sweep 2"));
    QCOMPARE(run->outputs[1].workbook, QStringLiteral("Book1"));

    const QVector<MeasuredReading> readings = catalogue.readings(id);
    QCOMPARE(readings.size(), sent.size());
    for (int i = 0; i < sent.size(); ++i)
        QVERIFY2(sameReading(readings[i], sent[i]), qPrintable(QString::number(i)));
    QVERIFY(readings[6].values[0].overflow);
    QCOMPARE(readings[1].clockText(), sent[1].clockText());

    const QVector<CatalogueFit> fits = catalogue.fits(id);
    QCOMPARE(fits.size(), 1);
    QCOMPARE(fits[0].circuit, QStringLiteral("R-(R|C)"));
    QCOMPARE(fits[0].values, (QVector<double>{10.5, 1e3, 1.25e-9}));
    QCOMPARE(fits[0].errors, (QVector<double>{0.1, 2, 1e-12}));
    QCOMPARE(fits[0].rmse, 0.031);
    QCOMPARE(fits[0].validity, QStringLiteral("valid"));
}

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

void TestRunCatalogue::listsNewestFirstWithFilters_data()
{
    QTest::addColumn<RunFilter>("filter");
    QTest::addColumn<QStringList>("notes");
    QTest::newRow("all") << RunFilter{} << QStringList{"late interval", "Cell B", "cell A"};
    QTest::newRow("since") << RunFilter{QDate(2027, 1, 1), {}, {}, 0}
                           << QStringList{"late interval", "Cell B"};
    QTest::newRow("kind") << RunFilter{{}, RunKind::Interval, {}, 0}
                          << QStringList{"late interval"};
    QTest::newRow("note any case")
        << RunFilter{{}, {}, QStringLiteral("CELL"), 0} << QStringList{"Cell B", "cell A"};
    QTest::newRow("note wildcard is text")
        << RunFilter{{}, {}, QStringLiteral("%"), 0} << QStringList{};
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
    for (const RunDescription &d : {b, a, c})
        QVERIFY(catalogue.beginRun(d) > 0);
    QStringList listed;
    for (const CatalogueRun &run : catalogue.runs(filter))
        listed << run.description.note;
    QCOMPARE(listed, notes);
}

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
