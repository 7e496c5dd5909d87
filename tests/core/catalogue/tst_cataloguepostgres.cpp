#include "CatalogueChecks.h"
#include "CatalogueFixtures.h"
#include "PostgresServer.h"
#include "TestPaths.h"
#include "core/catalogue/CatalogueRecorder.h"
#include "core/catalogue/CatalogueSync.h"
#include "core/catalogue/RunCatalogue.h"

#include <QtTest>

// The catalogue on a PostgreSQL server of the test's own; the password reaches libpq through
// PGPASSFILE only.
class TestCataloguePostgres : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void roundTrip();
    void twoProcessesWriteAtOnce();
    void serverStoppedMidRun();
    void serverAwayFromTheStart();
    void wrongPasswordIsNamed();

private:
    PostgresServer m_server;
};

void TestCataloguePostgres::initTestCase()
{
    QVERIFY2(m_server.setUp(), qPrintable(m_server.problem()));
}

void TestCataloguePostgres::roundTrip() { checkRoundTrip(m_server.url()); }

void TestCataloguePostgres::twoProcessesWriteAtOnce() { checkTwoWriters(m_server.url()); }

// The server goes away after the first 40 rows: the recorder says so once, the run's other
// rows land in the local catalogue, and a sync after the server is back completes the run there.
void TestCataloguePostgres::serverStoppedMidRun()
{
    const QString local =
        freshTestDir(QStringLiteral("catalogue-pg-lost")) + QStringLiteral("/local.sqlite");
    const RunDescription d = sweepDescription(QStringLiteral("server lost"));
    constexpr int Rows = 100;
    int reports = 0;
    {
        CatalogueRecorder recorder(m_server.url(), QString(), local);
        recorder.setProblemHandler([&](const QString &) { ++reports; });
        recorder.begin(d);
        recorder.outputWritten(QStringLiteral("file"), QStringLiteral("/data/lost.csv"));
        for (int i = 1; i <= 40; ++i)
            recorder.reading(sweepReading(i, d.start));
        recorder.waitIdle();
        QVERIFY(recorder.problem().isEmpty());
        QVERIFY(m_server.stop());
        for (int i = 41; i <= Rows; ++i) {
            recorder.reading(sweepReading(i, d.start));
            if (i % 10 == 0)
                recorder.waitIdle(); // several blocks after the loss
        }
        recorder.end(RunStatus::Complete, Rows);
        recorder.waitIdle();
        QVERIFY(recorder.fellBackToLocal());
        QVERIFY2(recorder.problem().contains(QStringLiteral("runs sync")),
                 qPrintable(recorder.problem()));
        QVERIFY(recorder.problem().contains(local));
        QVERIFY(!recorder.problem().contains(QLatin1String(PostgresServer::Password)));
    }
    QCOMPARE(reports, 1);

    RunCatalogue localCatalogue;
    QVERIFY(localCatalogue.open(local));
    const QVector<CatalogueRun> kept = localCatalogue.runs();
    QCOMPARE(kept.size(), 1);
    QCOMPARE(kept[0].status, RunStatus::Complete);
    QCOMPARE(kept[0].outputs.size(), 1);
    const QVector<MeasuredReading> keptRows = localCatalogue.readings(kept[0].id);
    QVERIFY(!keptRows.isEmpty());
    QCOMPARE(keptRows.last().index, Rows);
    QVERIFY(keptRows.first().index <= 41);

    QVERIFY2(m_server.start(), qPrintable(m_server.problem()));
    RunCatalogue server;
    QVERIFY2(server.open(m_server.url()), qPrintable(server.errorString()));
    const CatalogueSyncResult sent = syncCatalogue(localCatalogue, server);
    QVERIFY2(sent.error.isEmpty(), qPrintable(sent.error));
    QCOMPARE(sent.runsSent, 1);
    RunFilter filter;
    filter.noteText = QStringLiteral("server lost");
    const QVector<CatalogueRun> onServer = server.runs(filter);
    QCOMPARE(onServer.size(), 1);
    QCOMPARE(onServer[0].status, RunStatus::Complete);
    QCOMPARE(onServer[0].outputs.size(), 1);
    const QVector<MeasuredReading> all = server.readings(onServer[0].id);
    QCOMPARE(all.size(), Rows);
    for (int i = 0; i < Rows; ++i)
        QVERIFY(sameReading(all[i], sweepReading(i + 1, d.start)));
    QVERIFY(localCatalogue.run(kept[0].id)->synced);
    QCOMPARE(syncCatalogue(localCatalogue, server).runsSent, 0);
}

// No server answers at the run's start: the whole run is kept locally, and the sync makes it
// on the server.
void TestCataloguePostgres::serverAwayFromTheStart()
{
    const QString local =
        freshTestDir(QStringLiteral("catalogue-pg-away")) + QStringLiteral("/local.sqlite");
    QString nowhere = m_server.url();
    nowhere.replace(QStringLiteral(":%1/").arg(m_server.port()),
                    QStringLiteral(":%1/").arg(m_server.port() + 1));
    const RunDescription d = sweepDescription(QStringLiteral("server away"));
    {
        CatalogueRecorder recorder(nowhere, QString(), local);
        recorder.begin(d);
        for (int i = 1; i <= 20; ++i)
            recorder.reading(sweepReading(i, d.start));
        recorder.end(RunStatus::Stopped, 20);
        recorder.waitIdle();
        QVERIFY(recorder.fellBackToLocal());
        QVERIFY2(recorder.problem().contains(QStringLiteral("runs sync")),
                 qPrintable(recorder.problem()));
    }
    RunCatalogue localCatalogue;
    QVERIFY(localCatalogue.open(local));
    RunCatalogue server;
    QVERIFY(server.open(m_server.url()));
    const CatalogueSyncResult sent = syncCatalogue(localCatalogue, server);
    QVERIFY2(sent.error.isEmpty(), qPrintable(sent.error));
    QCOMPARE(sent.runsSent, 1);
    QCOMPARE(sent.rowsSent, 20);
    RunFilter filter;
    filter.noteText = QStringLiteral("server away");
    const QVector<CatalogueRun> onServer = server.runs(filter);
    QCOMPARE(onServer.size(), 1);
    QCOMPARE(onServer[0].status, RunStatus::Stopped);
    QCOMPARE(onServer[0].description.start, d.start);
    QCOMPARE(server.readingCount(onServer[0].id), 20);
}

void TestCataloguePostgres::wrongPasswordIsNamed()
{
    RunCatalogue catalogue;
    QVERIFY(!catalogue.open(m_server.url(), QStringLiteral("not-the-password")));
    QVERIFY2(catalogue.errorString().contains(QStringLiteral("password")),
             qPrintable(catalogue.errorString()));
    QVERIFY(!catalogue.errorString().contains(QStringLiteral("not-the-password")));
    QVERIFY(catalogue.errorString().contains(m_server.url()));
}

QTEST_GUILESS_MAIN(TestCataloguePostgres)
#include "tst_cataloguepostgres.moc"
