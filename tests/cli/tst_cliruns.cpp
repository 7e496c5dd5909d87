#include "CliRunner.h"
#include "TestPaths.h"
#include "core/Messages.h"

#include <QtTest>

using namespace CliRunner;

// talvo-lcr-cli interval and acquire, run as processes against the simulated instrument.
class TstCliRuns : public QObject
{
    Q_OBJECT

private slots:
    void intervalToStandardOutput();
    void intervalToFileReplacesIt();
    void intervalInputsOutOfRange_data();
    void intervalInputsOutOfRange();
    void intervalCountZeroStopsOnInterrupt();
    void silentInstrumentMidRun_data();
    void silentInstrumentMidRun();
    void shortRepliesWriteEmptyFields_data();
    void shortRepliesWriteEmptyFields();
    void leftoverRepliesAreDiscarded();
    void acquireAppendsOneRowPerLine();
    void acquireFileMessages();
};

void TstCliRuns::intervalToStandardOutput()
{
    const Result r = runTool({"interval", "--count", "2", "--monitor"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out.size(), 9 + 1 + 2);
    QVERIFY(r.out.at(0).startsWith(QLatin1String("FREQ    ,")));
    QVERIFY(r.out.at(8).startsWith(QLatin1String("SPEED   ,")));
    QCOMPARE(r.out.at(9), QStringLiteral("Measurement Time,Z,deg,Vmoni,Imoni"));
    const QRegularExpression row(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d(,[^,]+){4}$"));
    QVERIFY2(row.match(r.out.at(11)).hasMatch(), qPrintable(r.out.at(11)));
    QVERIFY2(r.err.contains(QLatin1String("measurement 2 of 2")), qPrintable(r.err));
    QVERIFY(r.err.contains(QLatin1String("Measurement finished.")));
}

void TstCliRuns::intervalToFileReplacesIt()
{
    const QString path = freshTestDir(QStringLiteral("cli-interval")) + QStringLiteral("/i.csv");
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content\r\n");
    }
    const Result r = runTool({"interval", "--count", "3", "--interval", "0.01", "--no-settings",
                              "--params", "Cs,D", "--out", path});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.isEmpty());
    const QList<QByteArray> lines = readAll(path).split('\n');
    QCOMPARE(lines.size(), 5); // header, three rows, nothing after the last line end
    QCOMPARE(lines.at(0), QByteArray("Measurement Time,Cs,D\r"));
    QVERIFY(lines.at(3).endsWith('\r'));
}

void TstCliRuns::intervalInputsOutOfRange_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("count 32001") << QStringList{"--count", "32001"};
    QTest::newRow("interval 99999") << QStringList{"--interval", "99999"};
    QTest::newRow("negative count") << QStringList{"--count", "-1"};
}

void TstCliRuns::intervalInputsOutOfRange()
{
    QFETCH(QStringList, options);
    const Result r = runTool(QStringList{"interval"} + options);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QLatin1String("Numerical value out of range")), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
}

void TstCliRuns::intervalCountZeroStopsOnInterrupt()
{
    const QString path = freshTestDir(QStringLiteral("cli-stop")) + QStringLiteral("/s.csv");
    QProcess process;
    startTool(process,
              {"interval", "--count", "0", "--interval", "0.02", "--no-settings", "--out", path});
    QVERIFY(interruptAfter(process, QStringLiteral("measurement 3"))); // acts as Stop
    const Result r = finish(process);
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.err.contains(QLatin1String("Measurement finished.")));
    const QByteArray content = readAll(path);
    QVERIFY(content.endsWith("\r\n")); // the measurement in progress was completed
    QVERIFY(content.count("\r\n") >= 4);
}

// The instrument falls silent after three measurements. A signal (after the stop grace) or the
// reply time-out ends the run as stopped while waiting for the instrument: exit code 3, the
// message says so, and the three rows written stay whole.
void TstCliRuns::silentInstrumentMidRun_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("signal");
    QTest::addColumn<QString>("message");
    QTest::newRow("interval, SIGINT") << "interval" << true << Msg::StoppedWhileWaiting;
    QTest::newRow("interval, reply time-out") << "interval" << false << Msg::StoppedReplyTimeOut;
    QTest::newRow("sweep, SIGTERM") << "sweep" << true << Msg::StoppedWhileWaiting;
    QTest::newRow("sweep, reply time-out") << "sweep" << false << Msg::StoppedReplyTimeOut;
}

void TstCliRuns::silentInstrumentMidRun()
{
    QFETCH(QString, command);
    QFETCH(bool, signal);
    QFETCH(QString, message);
    const QString path = freshTestDir(QStringLiteral("cli-silent")) + QStringLiteral("/s.csv");
    QStringList args{command, "--sim-fault",   "silent", "--sim-fault-after",
                     "3",     "--no-settings", "--out",  path};
    args += command == QLatin1String("sweep") ? QStringList{"--mode", "0", "--auto", "100,1000,10"}
                                              : QStringList{"--count", "10"};
    if (!signal)
        args += QStringList{"--reply-timeout", "0.3"};
    QProcess process;
    startTool(process, args);
    if (signal) {
        QVERIFY(waitForError(process, command == QLatin1String("sweep") ? "value 3 of 10"
                                                                        : "measurement 3 of 10"));
        QTest::qWait(200); // the fourth reply is awaited
        ::kill(pid_t(process.processId()), command == QLatin1String("sweep") ? SIGTERM : SIGINT);
    }
    const Result r = finish(process);
    QCOMPARE(r.exitCode, 3);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(!r.err.contains(QLatin1String(Msg::MeasurementFinished)));
    const QByteArray content = readAll(path);
    QCOMPARE(content.count("\r\n"), 1 + 3);
    QVERIFY(content.endsWith("\r\n"));
}

// Replies from the second measurement on lack their last field: it is written empty, never the
// earlier reading, the rows are counted in the end message, and the exit code is 3.
void TstCliRuns::shortRepliesWriteEmptyFields_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("interval") << QStringList{"interval", "--count", "4", "--no-settings"}
                              << "3 of 4 rows had missing fields";
    QTest::newRow("sweep") << QStringList{"sweep",  "--mode",    "0",
                                          "--auto", "100,400,4", "--no-settings"}
                           << "3 of 4 rows had missing fields";
    QTest::newRow("measure") << QStringList{"measure", "--sim-fault-after", "0"} << "lacked fields";
}

void TstCliRuns::shortRepliesWriteEmptyFields()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    if (!args.contains(QLatin1String("--sim-fault-after")))
        args += QStringList{"--sim-fault-after", "1"};
    const Result r = runTool(args + QStringList{"--sim-fault", "short"});
    QCOMPARE(r.exitCode, 3);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    if (args.first() == QLatin1String("measure")) {
        QCOMPARE(r.out.size(), 2);
        QVERIFY(r.out.at(1).startsWith(QLatin1String("deg\t\t"))); // nothing, not a stale value
        return;
    }
    QCOMPARE(r.out.size(), 1 + 4);
    QVERIFY(!r.out.at(1).endsWith(QLatin1Char(',')));
    for (int i = 2; i < r.out.size(); ++i)
        QVERIFY2(r.out.at(i).endsWith(QLatin1Char(',')), qPrintable(r.out.at(i)));
}

// Every reply comes twice: the second copy waits on the line at the next query and is
// discarded (and counted), so each row holds its own reading.
void TstCliRuns::leftoverRepliesAreDiscarded()
{
    const QStringList args{"sweep", "--mode", "0", "--auto", "100,100000,6,log", "--no-settings"};
    const Result clean = runTool(args);
    QCOMPARE(clean.exitCode, 0);
    const Result flooded = runTool(args + QStringList{"--sim-fault", "flood"});
    QCOMPARE(flooded.exitCode, 0);
    QCOMPARE(flooded.out, clean.out);
    QVERIFY2(flooded.err.contains(QLatin1String("were discarded")), qPrintable(flooded.err));
    QVERIFY(!clean.err.contains(QLatin1String("were discarded")));
}

void TstCliRuns::acquireAppendsOneRowPerLine()
{
    const QString path = freshTestDir(QStringLiteral("cli-acquire")) + QStringLiteral("/a.csv");
    Result r = runTool({"acquire", "--trigger", "ext", "--monitor", "--out", path}, "\n\n");
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, (QStringList{"1.5915k\t-89.998 ", "1.5915k\t-89.998 "}));
    r = runTool({"acquire", "--params", "Z", "--out", path}, "\n");
    QCOMPARE(r.exitCode, 0);
    const QByteArray first = "1.5915E+03,-8.9998E+01,9.9803E-01,6.2708E-04\r\n";
    QCOMPARE(readAll(path), "Z,deg,Vmoni,Imoni\r\n" + first + first + "Z\r\n1.5915E+03\r\n");
}

void TstCliRuns::acquireFileMessages()
{
    Result r = runTool({"acquire"});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.err.contains(QLatin1String("No file name has been specified.")));
    const QString path =
        freshTestDir(QStringLiteral("cli-acquire-missing")) + QStringLiteral("/no/a.csv");
    r = runTool({"acquire", "--out", path}, "\n");
    QCOMPARE(r.exitCode, 4);
    QVERIFY2(r.err.contains(QStringLiteral("An error occurred when opening file ") + path),
             qPrintable(r.err));
}

QTEST_GUILESS_MAIN(TstCliRuns)
#include "tst_cliruns.moc"
