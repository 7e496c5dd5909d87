#include "CatalogueFixtures.h"
#include "CliRunner.h"
#include "PostgresServer.h"
#include "core/catalogue/RunCatalogue.h"
#include "core/catalogue/RunFileRows.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <csignal>

using namespace CliRunner;

// talvo-lcr-cli runs, and fit and validate of run:ID, on a catalogue the test fills through
// RunCatalogue: runs whose rows come from files that real runs of the tool wrote (so an export
// can be held against them byte for byte) and a sweep of several passes with overflows,
// monitor values and clock times to the millisecond across midnight.
class TstCliCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void list_data();
    void list();
    void listAndShowAsText();
    void showAsJson();
    void refusals_data();
    void refusals();
    void csvExportIsTheRunsOwnFile_data();
    void toolRunsAreRecorded();
    void killedRunKeepsEveryWholeRow();
    void csvExportIsTheRunsOwnFile();
    void csvExportRepeatsTheHeaderEachPass();
    void tidyExportReadByPandas();
    void jsonExport();
    void fitAndValidateOfARun();
    void syncToALabServer();
    void deleteRun();

private:
    QStringList withCatalogue(QStringList args) const
    {
        return args << QStringLiteral("--catalogue") << m_catalogueFile;
    }
    qint64 addRun(const RunDescription &description, const QVector<MeasuredReading> &readings,
                  bool end = true);

    QDir m_dir;
    QString m_catalogueFile;
    QString m_toolCatalogueFile; // where the tool's own runs went
    RunCatalogue m_catalogue;    // holds the lock of the run left running
    QString m_sweepFile;
    QString m_intervalFile;
    qint64 m_sweepRun = 0;    // the coil's sweep, from m_sweepFile
    qint64 m_intervalRun = 0; // from m_intervalFile
    qint64 m_passesRun = 0;   // four passes of three values
    qint64 m_liveRun = 0;     // still running
};

namespace {
// What a result file's own lines say of its run: the settings lines before the header, the
// setting column and the parameters.
RunDescription describeFile(const QString &path, RunKind kind, const QString &note,
                            const QDateTime &start)
{
    RunDescription d;
    d.kind = kind;
    d.mode = kind == RunKind::Sweep ? QStringLiteral("frequency") : QStringLiteral("fixed");
    d.model = QStringLiteral("7660");
    d.identity = QStringLiteral("TALVO,7660,0,1.00");
    d.destination = QStringLiteral("file");
    d.note = note;
    d.start = start;
    const QList<QByteArray> lines = readAll(path).split('\n');
    for (const QByteArray &raw : lines) {
        const QString line = QString::fromLatin1(raw).remove(QLatin1Char('\r'));
        const QStringList fields = line.split(QLatin1Char(','));
        if (fields.first() != QLatin1String("Measurement Time") &&
            fields.first() != QLatin1String("Frequency")) {
            d.settingsBlock << QStringList{line.section(QLatin1Char(','), 0, 0),
                                           line.section(QLatin1Char(','), 1)};
            continue;
        }
        d.timeColumn = fields.contains(QLatin1String("Measurement Time"));
        d.monitor = fields.contains(QLatin1String("Vmoni"));
        for (const QString &caption : fields) {
            if (caption == QLatin1String("Frequency"))
                d.settingName = caption;
            else if (caption != QLatin1String("Measurement Time") &&
                     caption != QLatin1String("Vmoni") && caption != QLatin1String("Imoni"))
                d.parameters << caption;
        }
        break;
    }
    for (const QString &p : d.parameters)
        d.units << (p == QLatin1String("Z") ? QStringLiteral("ohm") : QStringLiteral("deg"));
    return d;
}
} // namespace

qint64 TstCliCatalogue::addRun(const RunDescription &description,
                               const QVector<MeasuredReading> &readings, bool end)
{
    const qint64 id = m_catalogue.beginRun(description);
    if (id <= 0 || !m_catalogue.addReadings(id, readings))
        qFatal("cannot fill the catalogue: %s", qPrintable(m_catalogue.errorString()));
    if (end && !m_catalogue.endRun(id, RunStatus::Complete, readings.size()))
        qFatal("cannot end the run: %s", qPrintable(m_catalogue.errorString()));
    return id;
}

void TstCliCatalogue::initTestCase()
{
    m_dir.setPath(qEnvironmentVariable("LCR_TEST_TMP", QDir::tempPath()) + "/clicatalogue");
    m_dir.removeRecursively();
    QVERIFY(m_dir.mkpath(QStringLiteral(".")));
    m_sweepFile = m_dir.filePath(QStringLiteral("coil.csv"));
    // The tool records its own runs in a catalogue of their own (toolRunsAreRecorded).
    m_toolCatalogueFile = m_dir.filePath(QStringLiteral("tool-runs.sqlite"));
    Result r = runTool({"sweep", "--mode", "freq", "--auto", "1000,5000000,61,log", "--params",
                        "Z,deg", "--sim-dut", "p(R0-L0,C0)=0.5,1e-4,5e-11", "--out", m_sweepFile,
                        "--note", "coil L1", "--catalogue", m_toolCatalogueFile});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    m_intervalFile = m_dir.filePath(QStringLiteral("interval.csv"));
    r = runTool({"interval", "--count", "3", "--interval", "0.5", "--monitor", "--out",
                 m_intervalFile, "--catalogue", m_toolCatalogueFile});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));

    m_catalogueFile = m_dir.filePath(QStringLiteral("catalogue.sqlite"));
    QVERIFY2(m_catalogue.open(m_catalogueFile), qPrintable(m_catalogue.errorString()));
    const QDateTime sweepStart(QDate(2026, 12, 30), QTime(10, 0));
    m_sweepRun = addRun(describeFile(m_sweepFile, RunKind::Sweep, "coil L1", sweepStart),
                        readRunFileRows(m_sweepFile, sweepStart));
    const QDateTime intervalStart(QDate(2026, 12, 31), QTime(9, 0));
    m_intervalRun = addRun(describeFile(m_intervalFile, RunKind::Interval, "Cell B", intervalStart),
                           readRunFileRows(m_intervalFile, intervalStart));
    const RunDescription passes = sweepDescription(QStringLiteral("cell A"));
    m_passesRun = addRun(passes, sweepReadings(1, 12, passes.start));
    RunDescription live = sweepDescription(QStringLiteral("live"));
    live.kind = RunKind::Single;
    live.mode = QStringLiteral("single");
    live.settingName.clear();
    live.start = QDateTime(QDate(2027, 1, 1), QTime(8, 0));
    m_liveRun = addRun(live, {}, false);
}

void TstCliCatalogue::list_data()
{
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<QList<qint64>>("ids");
    const qint64 sweep = m_sweepRun, interval = m_intervalRun, passes = m_passesRun,
                 live = m_liveRun;
    QTest::newRow("all, newest first")
        << QStringList{} << QList<qint64>{live, passes, interval, sweep};
    QTest::newRow("sweeps") << QStringList{"--kind", "sweep"} << QList<qint64>{passes, sweep};
    QTest::newRow("since a day") << QStringList{"--since", "2026-12-31"}
                                 << QList<qint64>{live, passes, interval};
    QTest::newRow("note in any case")
        << QStringList{"--note", "CELL"} << QList<qint64>{passes, interval};
    QTest::newRow("note and kind")
        << QStringList{"--note", "cell", "--kind", "interval"} << QList<qint64>{interval};
    QTest::newRow("none since") << QStringList{"--since", "2027-01-02"} << QList<qint64>{};
}

void TstCliCatalogue::list()
{
    QFETCH(QStringList, filters);
    QFETCH(QList<qint64>, ids);
    const Result r = runTool(withCatalogue(QStringList{"runs", "--json"} + filters));
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QList<qint64> listed;
    for (const QJsonValue &run : QJsonDocument::fromJson(r.out.value(0).toUtf8()).array())
        listed << run.toObject().value("id").toInteger();
    QCOMPARE(listed, ids);
}

void TstCliCatalogue::listAndShowAsText()
{
    Result r = runTool(withCatalogue({"runs"}));
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(r.out.size(), 5);
    QVERIFY2(r.out.at(0).contains(
                 QRegularExpression("^id +start +kind +points +status +note +destination$")),
             qPrintable(r.out.at(0)));
    QVERIFY2(r.out.at(2).contains(QRegularExpression(
                 QStringLiteral("^%1 +2026-12-31 23:59:58 +sweep +12 +complete +cell A +file$")
                     .arg(m_passesRun))),
             qPrintable(r.out.join('\n')));
    QVERIFY2(r.out.at(1).contains(QRegularExpression(" single +0 +running +live +file$")),
             qPrintable(r.out.at(1)));

    r = runTool(withCatalogue({"runs", "show", QString::number(m_passesRun)}));
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    for (const char *line :
         {"kind: +sweep \\(frequency\\)", "start: +2026-12-31T23:59:58.125", "status: +complete",
          "points: +12", "note: +cell A", "meter: +7680 \\(MAKER,7680,0,1.02\\)",
          "parameters: +Z \\(ohm\\), deg \\(deg\\)",
          "setting: +Frequency, 3 values: 100 1000 1E\\+04", "settings: +Level 1.000V",
          "settings: +Speed SLOW", "destination: +file"})
        QVERIFY2(r.out.filter(QRegularExpression(QStringLiteral("^") + line + "$")).size() == 1,
                 qPrintable(line + ("\n" + r.out.join('\n'))));
}

void TstCliCatalogue::showAsJson()
{
    const Result r =
        runTool(withCatalogue({"runs", "show", "--json", QString::number(m_passesRun)}));
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QJsonObject run = QJsonDocument::fromJson(r.out.value(0).toUtf8()).object();
    QCOMPARE(run.value("id").toInteger(), m_passesRun);
    QCOMPARE(run.value("kind").toString(), QStringLiteral("sweep"));
    QCOMPARE(run.value("points").toInt(), 12);
    QCOMPARE(run.value("start").toString(), QStringLiteral("2026-12-31T23:59:58.125"));
    QCOMPARE(run.value("settings").toArray().at(0).toObject().value("value").toString(),
             QStringLiteral("1.000V"));
    QCOMPARE(run.value("parameters").toArray().at(1).toObject().value("unit").toString(),
             QStringLiteral("deg"));
    QVERIFY(run.value("fits").toArray().isEmpty());
    QVERIFY(!run.contains("rows"));
}

void TstCliCatalogue::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const QString passes = QString::number(m_passesRun);
    const QString catalogue = m_catalogueFile;
    const auto in = [&catalogue](QStringList args) {
        return args << QStringLiteral("--catalogue") << catalogue;
    };
    QTest::newRow("no such run") << in({"runs", "show", "999"}) << 1 << "holds no run 999.";
    QTest::newRow("no id") << in({"runs", "show"}) << 1 << "name the run by its ID.";
    QTest::newRow("id not a number") << in({"runs", "delete", "x1"}) << 1 << "\"x1\" is no run ID";
    QTest::newRow("unknown action") << in({"runs", "remove", "1"}) << 1
                                    << "\"remove\" is none of list, show, export, delete, sync.";
    QTest::newRow("export without out")
        << in({"runs", "export", passes}) << 1 << "--out FILE is required.";
    QTest::newRow("export format")
        << in({"runs", "export", passes, "--out", m_dir.filePath("x.xml"), "--format", "xml"}) << 1
        << "--format takes csv, tidy or json, not \"xml\".";
    QTest::newRow("export folder missing")
        << in({"runs", "export", passes, "--out", m_dir.filePath("none/x.csv")}) << 4
        << "does not exist";
    QTest::newRow("running run") << in({"runs", "delete", QString::number(m_liveRun)}) << 1
                                 << "is still running";
    QTest::newRow("since") << in({"runs", "--since", "31.12.2026"}) << 1
                           << "--since takes a day as 2026-12-31, not \"31.12.2026\".";
    QTest::newRow("kind") << in({"runs", "--kind", "sweeps"}) << 1
                          << "--kind takes sweep, interval or single, not \"sweeps\".";
    QTest::newRow("sync without server")
        << in({"runs", "sync"}) << 1 << "name the lab's server with --catalogue";
    QTest::newRow("password on the command line")
        << QStringList{"runs", "--catalogue", "postgresql://lab:secret@db.example/runs"} << 1
        << "a password does not belong on the command line";
    QTest::newRow("catalogue cannot be made")
        << QStringList{"runs", "--catalogue", m_sweepFile + "/c.sqlite"} << 4 << "cannot be made";
    QTest::newRow("fit of no such run")
        << in({"fit", "run:999", "--circuit", "inductor"}) << 1 << "run:999: the catalogue";
    QTest::newRow("validate of a bad id")
        << in({"validate", "run:0"}) << 1 << "run:0: a run is named by its number";
}

void TstCliCatalogue::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const Result r = runTool(args);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
}

// A sweep and an interval run of the tool are in the catalogue as they ran: listed newest first
// with their note and status, and exported byte for byte as the files they wrote.
void TstCliCatalogue::toolRunsAreRecorded()
{
    Result r = runTool({"runs", "--catalogue", m_toolCatalogueFile});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(r.out.size(), 3);
    QVERIFY2(r.out.at(1).contains("interval") && r.out.at(1).contains("complete"),
             qPrintable(r.out.at(1)));
    QVERIFY2(r.out.at(2).contains("sweep") && r.out.at(2).contains("61") &&
                 r.out.at(2).contains("coil L1"),
             qPrintable(r.out.at(2)));
    const struct {
        const char *id;
        QString file;
    } runs[] = {{"1", m_sweepFile}, {"2", m_intervalFile}};
    for (const auto &run : runs) {
        const QString out = m_dir.filePath(QStringLiteral("tool-export-%1.csv").arg(run.id));
        r = runTool({"runs", "export", run.id, "--out", out, "--catalogue", m_toolCatalogueFile});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(readAll(out), readAll(run.file));
    }
    r = runTool({"runs", "show", "1", "--catalogue", m_toolCatalogueFile});
    QVERIFY2(r.out.join('\n').contains(QFileInfo(m_sweepFile).absoluteFilePath()),
             qPrintable(r.out.join('\n')));
}

// An interval run killed mid-run: the next look at the catalogue finds it ended without its
// end, with every whole row its file holds (the rows not yet committed come from the file).
void TstCliCatalogue::killedRunKeepsEveryWholeRow()
{
    const QString catalogue = m_dir.filePath(QStringLiteral("killed.sqlite"));
    const QString file = m_dir.filePath(QStringLiteral("killed.csv"));
    QProcess tool;
    startTool(tool, {"interval", "--count", "2000", "--interval", "0.01", "--out", file,
                     "--catalogue", catalogue});
    QVERIFY2(waitForError(tool, "measurement 40 of 2000", 60000), "the run did not start");
    ::kill(pid_t(tool.processId()), SIGKILL);
    QVERIFY(tool.waitForFinished(20000));
    Result r = runTool({"runs", "--json", "--catalogue", catalogue});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QJsonArray list = QJsonDocument::fromJson(r.out.join('\n').toUtf8()).array();
    QCOMPARE(list.size(), 1);
    const QJsonObject run = list.first().toObject();
    QCOMPARE(run.value("status").toString(), QStringLiteral("ended without its end"));
    QVERIFY2(run.value("points").toInt() >= 39, qPrintable(r.out.join('\n')));
    const QString out = m_dir.filePath(QStringLiteral("killed-export.csv"));
    r = runTool({"runs", "export", "1", "--out", out, "--catalogue", catalogue});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(readAll(out), readAll(file));
}

void TstCliCatalogue::csvExportIsTheRunsOwnFile_data()
{
    QTest::addColumn<qint64>("run");
    QTest::addColumn<QString>("file");
    QTest::newRow("sweep") << m_sweepRun << m_sweepFile;
    QTest::newRow("interval with settings and monitor") << m_intervalRun << m_intervalFile;
}

void TstCliCatalogue::csvExportIsTheRunsOwnFile()
{
    QFETCH(qint64, run);
    QFETCH(QString, file);
    const QString out = m_dir.filePath(QStringLiteral("export-%1.csv").arg(run));
    const Result r = runTool(withCatalogue({"runs", "export", QString::number(run), "--out", out}));
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY(readAll(file).size() > 100);
    QCOMPARE(readAll(out), readAll(file));
}

void TstCliCatalogue::csvExportRepeatsTheHeaderEachPass()
{
    const QString out = m_dir.filePath(QStringLiteral("passes.csv"));
    const Result r = runTool(withCatalogue(
        {"runs", "export", QString::number(m_passesRun), "--out", out, "--format", "csv"}));
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QByteArray text = readAll(out);
    QCOMPARE(text.count("Level,1.000V\r\nSpeed,SLOW\r\nFrequency,Z,deg,Vmoni,Imoni\r\n"), 4);
    // The texts as received: an overflow stays the instrument's own; a row without the monitor
    // values ends with empty fields.
    QVERIFY2(text.contains("\r\n100,99999E+99,-8.912E+01,,\r\n"), text.constData());
    QVERIFY2(text.contains("\r\n1000,+1.0002E+03,-8.912E+01,9.98E-01,1.05E-04\r\n"),
             text.constData());
    QVERIFY(text.endsWith("\r\n"));
}

void TstCliCatalogue::tidyExportReadByPandas()
{
    const QString out = m_dir.filePath(QStringLiteral("passes-tidy.csv"));
    Result r = runTool(withCatalogue(
        {"runs", "export", QString::number(m_passesRun), "--out", out, "--format", "tidy"}));
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QProcess pandas;
    pandas.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(READ_TIDY_SCRIPT), out});
    QVERIFY(pandas.waitForFinished(60000));
    QVERIFY2(pandas.exitCode() == 0, pandas.readAllStandardError().constData());
    const QJsonObject read = QJsonDocument::fromJson(pandas.readAllStandardOutput()).object();
    QStringList columns;
    for (const QJsonValue &column : read.value("columns").toArray())
        columns << column.toString();
    QCOMPARE(columns, (QStringList{"run", "pass", "index", "time", "elapsed (s)", "Frequency (Hz)",
                                   "Z (ohm)", "deg (deg)", "Vmoni (V)", "Imoni (A)"}));
    const QJsonObject dtypes = read.value("dtypes").toObject();
    for (const char *column :
         {"Frequency (Hz)", "Z (ohm)", "deg (deg)", "Vmoni (V)", "Imoni (A)", "elapsed (s)"})
        QCOMPARE(dtypes.value(column).toString(), QStringLiteral("float64"));
    QCOMPARE(dtypes.value("pass").toString(), QStringLiteral("int64"));
    QCOMPARE(read.value("time_dtype").toString(), QStringLiteral("datetime64[ns]"));
    // 350 ms apart: two readings within one second keep their order and their own times,
    // and the night's end takes the date on.
    const QJsonArray times = read.value("times").toArray();
    QCOMPARE(times.size(), 12);
    QCOMPARE(times.at(0).toString(), QStringLiteral("2026-12-31T23:59:58.132"));
    QCOMPARE(times.at(1).toString(), QStringLiteral("2026-12-31T23:59:58.482"));
    QCOMPARE(times.at(11).toString(), QStringLiteral("2027-01-01T00:00:01.982"));
    // The overflow of reading 7 and the monitor of every odd reading are empty: NaN.
    const QJsonObject missing = read.value("missing").toObject();
    QCOMPARE(missing.value("Z (ohm)").toInt(), 1);
    QCOMPARE(missing.value("Vmoni (V)").toInt(), 6);
    QCOMPARE(missing.value("time").toInt(), 0);
    const QJsonObject first = read.value("first").toObject();
    QCOMPARE(first.value("Frequency (Hz)").toDouble(), 100.0);
    QCOMPARE(first.value("Z (ohm)").toDouble(), 1000.1);
    QCOMPARE(first.value("elapsed (s)").toDouble(), 0.007);
}

void TstCliCatalogue::jsonExport()
{
    const QString out = m_dir.filePath(QStringLiteral("passes.json"));
    const Result r = runTool(withCatalogue(
        {"runs", "export", QString::number(m_passesRun), "--out", out, "--format", "json"}));
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QJsonParseError error;
    const QJsonObject run = QJsonDocument::fromJson(readAll(out), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(run.value("note").toString(), QStringLiteral("cell A"));
    const QJsonArray settings = run.value("settings").toArray();
    QCOMPARE(settings.size(), 2);
    QCOMPARE(settings.at(1).toObject().value("name").toString(), QStringLiteral("Speed"));
    const QJsonArray rows = run.value("rows").toArray();
    QCOMPARE(rows.size(), 12);
    const QJsonObject overflow = rows.at(6).toObject();
    QCOMPARE(overflow.value("pass").toInt(), 3);
    QCOMPARE(overflow.value("setting").toString(), QStringLiteral("100"));
    QVERIFY(overflow.value("values").toArray().at(0).isNull());
    QCOMPARE(overflow.value("texts").toArray().at(0).toString(), QStringLiteral("99999E+99"));
    QCOMPARE(overflow.value("values").toArray().at(1).toDouble(), -89.12);
    const QJsonObject second = rows.at(1).toObject();
    QCOMPARE(second.value("time").toString(), QStringLiteral("2026-12-31T23:59:58.482"));
    QCOMPARE(second.value("monitor").toArray().at(1).toDouble(), 1.05e-4);
    QVERIFY(!rows.at(0).toObject().contains("monitor"));
}

// A run gives what its file gives: the same fit, the same check, row by row in a batch.
void TstCliCatalogue::fitAndValidateOfARun()
{
    const QString run = QStringLiteral("run:%1").arg(m_sweepRun);
    for (const QStringList &command :
         {QStringList{"fit", "--circuit", "inductor", "--json"},
          QStringList{"fit", "--circuit", "inductor"}, QStringList{"validate", "--json"},
          QStringList{"validate"}}) {
        const Result fromFile = runTool(command + QStringList{m_sweepFile});
        const Result fromRun = runTool(withCatalogue(command + QStringList{run}));
        QVERIFY2(fromFile.exitCode == 0, qPrintable(fromFile.err));
        QCOMPARE(fromRun.exitCode, 0);
        QVERIFY(!fromFile.out.isEmpty());
        QCOMPARE(fromRun.out, fromFile.out);
    }
    const Result batch =
        runTool(withCatalogue({"fit", run, m_sweepFile, "--circuit", "inductor", "--json"}));
    QCOMPARE(batch.exitCode, 0);
    const QJsonArray list = QJsonDocument::fromJson(batch.out.value(0).toUtf8()).array();
    QCOMPARE(list.size(), 2);
    QJsonObject a = list.at(0).toObject();
    QJsonObject b = list.at(1).toObject();
    QCOMPARE(a.take("data").toString(), run);
    QCOMPARE(b.take("data").toString(), m_sweepFile);
    QCOMPARE(a, b);
}

// runs sync sends the local file's ended runs to the server of --catalogue, once; the server's
// copy exports as the local one does.
void TstCliCatalogue::syncToALabServer()
{
    PostgresServer server;
    QVERIFY2(server.setUp(), qPrintable(server.problem()));
    {
        RunCatalogue local; // the default file, where runs go while the server is away
        QVERIFY2(local.open(), qPrintable(local.errorString()));
        const RunDescription d = sweepDescription(QStringLiteral("kept while away"));
        const qint64 id = local.beginRun(d);
        QVERIFY(id > 0 && local.addReadings(id, sweepReadings(1, 9, d.start)));
        QVERIFY(local.endRun(id, RunStatus::Complete, 9));
    }
    Result r = runTool({"runs", "sync", "--catalogue", server.url()});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(r.out, QStringList{"sent: 1 runs, 9 rows"});
    r = runTool({"runs", "sync", "--catalogue", server.url()});
    QCOMPARE(r.out, QStringList{"sent: 0 runs, 0 rows"});

    r = runTool({"runs", "--json", "--catalogue", server.url()});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QJsonArray runs = QJsonDocument::fromJson(r.out.value(0).toUtf8()).array();
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs.at(0).toObject().value("note").toString(), QStringLiteral("kept while away"));
    QCOMPARE(runs.at(0).toObject().value("points").toInt(), 9);
    const QString onServer = m_dir.filePath(QStringLiteral("server.csv"));
    const QString kept = m_dir.filePath(QStringLiteral("local.csv"));
    r = runTool({"runs", "export", QString::number(runs.at(0).toObject().value("id").toInteger()),
                 "--out", onServer, "--catalogue", server.url()});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    RunCatalogue local;
    QVERIFY(local.open());
    const qint64 localId = local.runs().value(0).id;
    r = runTool({"runs", "export", QString::number(localId), "--out", kept});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY(readAll(kept).contains("\r\n100,+1.0004E+03,"));
    QCOMPARE(readAll(onServer), readAll(kept));

    // A server that is not there: the catalogue cannot be opened (exit code 4).
    QVERIFY(server.stop());
    r = runTool({"runs", "--catalogue", server.url()});
    QCOMPARE(r.exitCode, 4);
    QVERIFY2(r.err.contains(QLatin1String("cannot be opened")), qPrintable(r.err));
}

void TstCliCatalogue::deleteRun()
{
    const QString id = QString::number(m_intervalRun);
    Result r = runTool(withCatalogue({"runs", "delete", id}));
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY(r.err.contains(QStringLiteral("Run %1 deleted.").arg(id)));
    r = runTool(withCatalogue({"runs", "show", id}));
    QCOMPARE(r.exitCode, 1);
    QVERIFY(!m_catalogue.run(m_intervalRun));
    QCOMPARE(m_catalogue.readingCount(m_intervalRun), 0);
    QVERIFY(m_catalogue.run(m_passesRun));
}

QTEST_MAIN(TstCliCatalogue)
#include "tst_clicatalogue.moc"
