#include "CliRunner.h"
#include "PtyMeter.h"
#include "ScriptedChannel.h"
#include "TestPaths.h"
#include "core/Messages.h"

#include <QtTest>

#include <sys/resource.h>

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
    void stoppedRunsToldFromComplete_data();
    void stoppedRunsToldFromComplete();
    void interruptWhileConnecting();
    void hangUpSaysTheLineClosed();
    void silentInstrumentMidRun_data();
    void silentInstrumentMidRun();
    void shortRepliesWriteEmptyFields_data();
    void shortRepliesWriteEmptyFields();
    void meterOutOfStepIsALineFault_data();
    void meterOutOfStepIsALineFault();
    void resultFileThatCannotGrowEndsWithAWholeRow_data();
    void resultFileThatCannotGrowEndsWithAWholeRow();
    void formulaRepliesStayTextInTheFile();
    void acquireAppendsOneRowPerLine();
    void acquireFileMessages();
    void acquireFromAMeterOutOfStep();
    void acquireStoppedWhileAwaitingReply();
    void overlongReplySetsTheMeterBack_data();
    void overlongReplySetsTheMeterBack();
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
    QTest::addColumn<QString>("range");
    QTest::newRow("count 32001") << QStringList{"--count", "32001"} << "--count takes 0 to 32000";
    QTest::newRow("interval 99999")
        << QStringList{"--interval", "99999"} << "--interval takes seconds from 0 to 32000";
    QTest::newRow("negative count") << QStringList{"--count", "-1"} << "--count takes 0 to 32000";
}

// The instrument program's own text, then a line that names the option and its range.
void TstCliRuns::intervalInputsOutOfRange()
{
    QFETCH(QStringList, options);
    QFETCH(QString, range);
    const Result r = runTool(QStringList{"interval"} + options);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QLatin1String("Numerical value out of range")), qPrintable(r.err));
    QVERIFY2(r.err.contains(range), qPrintable(r.err));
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

// A run that a stop signal ends before its last point says how far it came and ends with
// exit code 7, never "Measurement finished." and 0; SIGHUP (a closed terminal) is a stop as
// SIGINT and SIGTERM are. The rows written are whole.
void TstCliRuns::stoppedRunsToldFromComplete_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("progress");
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("message");
    const QStringList interval{"interval", "--count", "1000", "--interval", "0.05"};
    const QStringList sweep{"sweep", "--auto", "100,1000,200", "--step-interval", "0.05"};
    QTest::newRow("interval, SIGINT")
        << interval << "measurement 3 of 1000" << SIGINT << "of 1000 points.";
    QTest::newRow("interval, SIGHUP")
        << interval << "measurement 3 of 1000" << SIGHUP << "of 1000 points.";
    QTest::newRow("sweep, SIGTERM") << sweep << "value 3 of 200" << SIGTERM << "of 200 points.";
    QTest::newRow("sweep, SIGHUP") << sweep << "value 3 of 200" << SIGHUP << "of 200 points.";
}

void TstCliRuns::stoppedRunsToldFromComplete()
{
    QFETCH(QStringList, args);
    QFETCH(QString, progress);
    QFETCH(int, signal);
    QFETCH(QString, message);
    const QString path = freshTestDir(QStringLiteral("cli-stopped")) + QStringLiteral("/s.csv");
    QProcess process;
    startTool(process, args + QStringList{"--no-settings", "--out", path});
    QVERIFY(waitForError(process, progress));
    ::kill(pid_t(process.processId()), signal);
    const Result r = finish(process);
    QCOMPARE(r.exitCode, 7);
    QVERIFY2(r.err.contains(QLatin1String("Stopped after ")) && r.err.contains(message),
             qPrintable(r.err));
    QVERIFY(!r.err.contains(QLatin1String(Msg::MeasurementFinished)));
    const QByteArray content = readAll(path);
    const QRegularExpression stopped(QStringLiteral("Stopped after (\\d+) of"));
    const qsizetype rows = stopped.match(r.err).captured(1).toInt();
    QVERIFY(rows >= 3);
    QCOMPARE(content.count("\r\n"), 1 + rows); // the header and every row counted, whole
    QVERIFY(content.endsWith("\r\n"));
}

// Ctrl+C while the connection check waits for a silent instrument is a stop, not "no
// response".
void TstCliRuns::interruptWhileConnecting()
{
    QProcess process;
    startTool(process, {"identify", "--sim-fault", "silent"});
    QVERIFY(interruptAfter(process, QStringLiteral("Connecting to")));
    const Result r = finish(process);
    QCOMPARE(r.exitCode, 7);
    QVERIFY2(r.err.contains(QLatin1String("Stopped while connecting")), qPrintable(r.err));
    QVERIFY(!r.err.contains(QLatin1String(Msg::NoResponse)));
}

// The instrument's end of the line closes mid-run: the message says the line was closed.
void TstCliRuns::hangUpSaysTheLineClosed()
{
    const Result r = runTool({"interval", "--count", "10", "--no-settings", "--sim-fault", "hangup",
                              "--sim-fault-after", "2"});
    QCOMPARE(r.exitCode, 3);
    QVERIFY2(r.err.contains(QLatin1String("LineInput Error!")), qPrintable(r.err));
    QVERIFY2(r.err.contains(QLatin1String("the line was closed")), qPrintable(r.err));
    QVERIFY(!r.err.contains(QLatin1String("Unknown error")));
}

// The instrument falls silent after three measurements. A signal (after the stop grace) or the
// reply time-out ends the run as stopped while waiting for the instrument, the message says
// so, and the three rows written stay whole: exit code 7 for the operator's stop (with how far
// the run came), 3 for the time-out.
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
    QCOMPARE(r.exitCode, signal ? 7 : 3);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(r.err.contains(QLatin1String("Stopped after 3 of 10 points.")), signal);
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

// A meter that falls out of step (from row 11 each reply follows an extra line; every reply
// sent twice) gives no row that answers another query: the run ends at the first such reply
// with exit 3, saying which row was left out, and the rows before it are those of a sound run.
void TstCliRuns::meterOutOfStepIsALineFault_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("fault");
    QTest::addColumn<int>("rowsBefore");
    const QStringList sweep{"sweep", "--mode", "0", "--auto", "100,100000,40,log", "--no-settings"};
    const QStringList interval{"interval", "--count", "40", "--no-settings"};
    const QStringList outOfStep{"--sim-fault", "outofstep", "--sim-fault-after", "10"};
    QTest::newRow("sweep, out of step from row 11") << sweep << outOfStep << 10;
    QTest::newRow("interval, out of step from row 11") << interval << outOfStep << 10;
    QTest::newRow("sweep with monitor, out of step from row 11")
        << sweep + QStringList{"--monitor"} << outOfStep << 10;
    QTest::newRow("sweep, every reply twice") << sweep << QStringList{"--sim-fault", "flood"} << 0;
}

void TstCliRuns::meterOutOfStepIsALineFault()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, fault);
    QFETCH(int, rowsBefore);
    const Result clean = runTool(args);
    QCOMPARE(clean.exitCode, 0);
    QCOMPARE(clean.out.size(), 1 + 40);
    const Result faulty = runTool(args + fault);
    QCOMPARE(faulty.exitCode, 3);
    QVERIFY2(faulty.err.contains(QStringLiteral("Row %1 was left out; %2 rows were written")
                                     .arg(rowsBefore + 1)
                                     .arg(rowsBefore)),
             qPrintable(faulty.err));
    QVERIFY(!faulty.err.contains(QLatin1String(Msg::MeasurementFinished)));
    if (args.first() == QLatin1String("sweep")) // the interval's clock times differ
        QCOMPARE(faulty.out, clean.out.mid(0, 1 + rowsBefore));
    else
        QCOMPARE(faulty.out.size(), 1 + rowsBefore);
}

void TstCliRuns::resultFileThatCannotGrowEndsWithAWholeRow_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("sweep") << QStringList{"sweep",  "--mode",     "0",
                                          "--auto", "100,400,40", "--no-settings"};
    QTest::newRow("interval") << QStringList{"interval", "--count", "40", "--no-settings"};
}

// A result file that may not grow (a full disk; here the file-size limit, 500 bytes, reached
// inside a number) ends the run as a file error, and the file ends with its last whole row.
void TstCliRuns::resultFileThatCannotGrowEndsWithAWholeRow()
{
    QFETCH(QStringList, args);
    const QString path = freshTestDir(QStringLiteral("cli-file-limit")) + QStringLiteral("/a.csv");
    QProcess process;
    process.setChildProcessModifier([] {
        const rlimit size{500, 500};
        setrlimit(RLIMIT_FSIZE, &size);
    });
    startTool(process, args + QStringList{"--out", path});
    const Result r = finish(process);
    QCOMPARE(r.exitCode, 4);
    QVERIFY2(r.err.contains(QLatin1String("too large")), qPrintable(r.err));
    const QByteArray content = readAll(path);
    QVERIFY(content.size() > 300 && content.size() <= 500);
    QVERIFY(content.endsWith("\r\n"));
    QList<QByteArray> lines = content.split('\n');
    lines.removeLast();                         // after the last LF
    for (const QByteArray &line : lines.mid(1)) // every row whole: its fields and its CR
        QVERIFY2(line.count(',') == 2 && line.endsWith('\r'), line.constData());
}

// Replies that a spreadsheet's CSV import would take for formulas are written as text; the
// readings around them as received, their minus signs included.
void TstCliRuns::formulaRepliesStayTextInTheFile()
{
    const QString path = freshTestDir(QStringLiteral("cli-formula")) + QStringLiteral("/a.csv");
    const Result r =
        runTool({"sweep", "--mode", "0", "--auto", "100,200,2", "--no-settings", "--params",
                 "Z,deg,Rs", "--sim-fault", "formula", "--sim-fault-after", "1", "--out", path});
    QCOMPARE(r.exitCode, 0);
    const QList<QByteArray> lines = readAll(path).split('\n');
    QVERIFY2(lines.at(1).contains(",-9.0000E+01,"), lines.at(1).constData());
    QVERIFY2(lines.at(2).startsWith("200,'=1+1,\"'=WEBSERVICE(\"\"http://127.0.0.1:9/\"\")\","),
             lines.at(2).constData());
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
    QVERIFY2(r.err.contains(QStringLiteral("--out %1: the folder %2 does not exist.")
                                .arg(path, QFileInfo(path).absolutePath())),
             qPrintable(r.err));
    QVERIFY2(!r.err.contains(QLatin1String("Connecting")), qPrintable(r.err));
}

// The instrument falls silent after the first row: Ctrl+C while the second reply is awaited
// is a stop, as in the other commands (exit code 7), and the meter is set back.
void TstCliRuns::acquireStoppedWhileAwaitingReply()
{
    const QString path =
        freshTestDir(QStringLiteral("cli-acquire-stop")) + QStringLiteral("/a.csv");
    QProcess process;
    startTool(process,
              {"acquire", "--sim-fault", "silent", "--sim-fault-after", "1", "--out", path});
    process.write("\n\n");
    QVERIFY(process.waitForReadyRead(15000)); // the first row's display texts
    QTest::qWait(200);                        // the second reply is awaited
    ::kill(pid_t(process.processId()), SIGINT);
    const Result r = finish(process);
    QCOMPARE(r.exitCode, 7);
    QVERIFY2(r.err.contains(QLatin1String(Msg::StoppedWhileWaiting)), qPrintable(r.err));
    QCOMPARE(readAll(path).count("\r\n"), 1 + 1);
}

// The second reply is a line past the length limit: the run ends as a failing line (exit
// code 3, saying why), and the meter is set back to internal triggering all the same.
void TstCliRuns::overlongReplySetsTheMeterBack_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("sweep") << QStringList{"sweep", "--auto", "100,1000,3"};
    QTest::newRow("interval") << QStringList{"interval", "--count", "3", "--interval", "0"};
}

void TstCliRuns::overlongReplySetsTheMeterBack()
{
    QFETCH(QStringList, args);
    const QHash<QString, QByteArray> replies = ScriptedChannel::defaultReplies();
    int measurements = 0; // counted on the meter's thread alone
    PtyMeter meter([&](const QString &line) {
        if (line.contains(QLatin1String("MEAS?")) && ++measurements == 2)
            return QByteArray(70000, '7') + '\n';
        return replies.value(line);
    });
    const Result r = runTool(args + QStringList{"--no-settings", "--port", meter.path()});
    QCOMPARE(r.exitCode, 3);
    QVERIFY2(r.err.contains(QLatin1String("a reply line longer than 65536 bytes")),
             qPrintable(r.err));
    const QStringList received = meter.received();
    QVERIFY2(received.lastIndexOf(QStringLiteral("TRIG INT")) >
                 received.lastIndexOf(QStringLiteral("TRIG EXT")),
             qPrintable(received.join(QLatin1Char('|'))));
}

// The second acquisition reads a reply that a line more follows: it is left out, and the tool
// ends as for a failing line with the reason; the first row stays in the file.
void TstCliRuns::acquireFromAMeterOutOfStep()
{
    const QString path =
        freshTestDir(QStringLiteral("cli-acquire-step")) + QStringLiteral("/a.csv");
    const Result r = runTool({"acquire", "--params", "Z", "--out", path, "--sim-fault", "outofstep",
                              "--sim-fault-after", "1"},
                             "\n\n\n");
    QCOMPARE(r.exitCode, 3);
    QVERIFY2(r.err.contains(QLatin1String("The reading was left out.")), qPrintable(r.err));
    QCOMPARE(r.out.size(), 1);
    QCOMPARE(readAll(path), QByteArray("Z\r\n1.5915E+03\r\n"));
}

QTEST_GUILESS_MAIN(TstCliRuns)
#include "tst_cliruns.moc"
