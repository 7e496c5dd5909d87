#include "CatalogueChecks.h"
#include "CatalogueFixtures.h"
#include "TestPaths.h"
#include "core/catalogue/CatalogueRecorder.h"
#include "core/catalogue/RunCatalogue.h"
#include "core/catalogue/RunFileRows.h"
#include "core/output/TextResultFile.h"

#include <QDir>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

// Writers in processes of their own, on one SQLite catalogue: killed in the middle of a run,
// and two at once.
namespace {
// The readings of a killed run: no monitor, as its file has no monitor columns.
MeasuredReading plainReading(qint64 index, const QDateTime &start)
{
    MeasuredReading r = sweepReading(index, start);
    r.monitor.clear();
    return r;
}

// A sweep's text file as the run writes it: the settings lines and the header before each
// pass, then a row per setting value.
void writeFileRow(TextResultFile &file, const RunDescription &d, const MeasuredReading &r)
{
    if ((r.index - 1) % d.settingValues.size() == 0) {
        for (const QStringList &row : d.settingsBlock)
            file.writeFields(row);
        file.writeFields(QStringList{d.settingName} + d.parameters);
    }
    file.writeFields(QStringList{r.settingValue} + r.valueTexts());
}

} // namespace

class TestCatalogueWriters : public QObject
{
    Q_OBJECT

private slots:
    void killedRunKeepsEveryWholeRow();
    void fileRowsAsReadings();
    void twoProcessesWriteAtOnce();
};

// The child commits 50 readings in blocks and writes 57 rows to its file (the last block was
// still on its way), then is killed. The next opening marks the run "ended without its end"
// and takes the 7 rows it lacks from the file.
void TestCatalogueWriters::killedRunKeepsEveryWholeRow()
{
    const QString dir = freshTestDir(QStringLiteral("catalogue-killed"));
    const QString csv = dir + QStringLiteral("/sweep.csv");
    RunDescription d = sweepDescription();
    d.start = QDateTime(QDate(2027, 1, 1), QTime(10, 0, 0));
    constexpr int Committed = 50;
    constexpr int Written = 57;
    int ready[2];
    QCOMPARE(pipe(ready), 0);
    const pid_t child = inChild([&] {
        RunCatalogue catalogue;
        TextResultFile file;
        if (!catalogue.open() || !file.open(csv, TextResultFile::OpenMode::Replace))
            return 1;
        const qint64 id = catalogue.beginRun(d);
        if (id == 0 || !catalogue.addOutput(id, QStringLiteral("file"), csv))
            return 2;
        QVector<MeasuredReading> block;
        for (int i = 1; i <= Written; ++i) {
            const MeasuredReading r = plainReading(i, d.start);
            writeFileRow(file, d, r);
            if (i <= Committed) {
                block << r;
                if (block.size() == 10) {
                    if (!catalogue.addReadings(id, block))
                        return 3;
                    block.clear();
                }
            }
        }
        (void)!write(ready[1], "x", 1);
        pause();
        return 0;
    });
    char done = 0;
    QCOMPARE(read(ready[0], &done, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    kill(child, SIGKILL);
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));

    RunCatalogue catalogue;
    QVERIFY2(catalogue.open(), qPrintable(catalogue.errorString()));
    const QVector<CatalogueRun> runs = catalogue.runs();
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].status, RunStatus::EndedWithoutEnd);
    QCOMPARE(runs[0].rows, Written);
    const QVector<MeasuredReading> readings = catalogue.readings(runs[0].id);
    QCOMPARE(readings.size(), Written);
    for (int i = 0; i < Committed; ++i)
        QVERIFY2(sameReading(readings[i], plainReading(i + 1, d.start)),
                 qPrintable(QString::number(i)));
    for (int i = Committed; i < Written; ++i) {
        const MeasuredReading sent = plainReading(i + 1, d.start);
        QCOMPARE(readings[i].index, sent.index);
        QCOMPARE(readings[i].pass, sent.pass);
        QCOMPARE(readings[i].settingValue, sent.settingValue);
        QCOMPARE(readings[i].valueTexts(), sent.valueTexts());
        QCOMPARE(readings[i].values[0].overflow, sent.values[0].overflow);
    }
    QVERIFY(QDir(RunCatalogue::lockFolder()).isEmpty());
    // A second opening finds nothing more to do.
    catalogue.close();
    QVERIFY(catalogue.open());
    QCOMPARE(catalogue.readingCount(runs[0].id), Written);
}

// A recovery copy of an interval run past midnight, its captions with units, the monitor
// columns, a faulty reply the writer guarded, and a last row cut short by the kill.
void TestCatalogueWriters::fileRowsAsReadings()
{
    const QString path =
        freshTestDir(QStringLiteral("catalogue-filerows")) + QStringLiteral("/copy.csv");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        "LEVEL,1.000V\r\n"
        "Measurement Time,Z(ohm),deg(deg),Vmoni,Imoni\r\n"
        "23:59:59,+1.0E+03,-8.9E+01,9.98E-01,1.0E-04\r\n"
        "00:00:01,99999E+99,'-ERR,9.97E-01,1.1E-04\r\n"
        "00:00:02,+1.2E+03,-8.8E+0");
    file.close();
    const QDateTime start(QDate(2026, 12, 31), QTime(23, 59, 58, 500));
    const QVector<MeasuredReading> rows = readRunFileRows(path, start);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].index, 1);
    QCOMPARE(rows[0].clock, QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
    QCOMPARE(rows[0].elapsedMs, 500);
    QCOMPARE(rows[0].valueTexts(), (QStringList{"+1.0E+03", "-8.9E+01"}));
    QCOMPARE(rows[0].monitorTexts(), (QStringList{"9.98E-01", "1.0E-04"}));
    QCOMPARE(rows[1].index, 2);
    QCOMPARE(rows[1].clock, QDateTime(QDate(2027, 1, 1), QTime(0, 0, 1)));
    QCOMPARE(rows[1].elapsedMs, 2500);
    QVERIFY(rows[1].values[0].overflow);
    QCOMPARE(rows[1].values[1].text, QStringLiteral("-ERR"));
    QVERIFY(std::isnan(rows[1].values[1].number));
}

void TestCatalogueWriters::twoProcessesWriteAtOnce()
{
    const QString dir = freshTestDir(QStringLiteral("catalogue-two"));
    checkTwoWriters(dir + QStringLiteral("/shared.sqlite"));
}

QTEST_GUILESS_MAIN(TestCatalogueWriters)
#include "tst_cataloguewriters.moc"
