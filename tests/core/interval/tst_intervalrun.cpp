/*
 * Performs interval runs against a scripted instrument on a clock that the test moves, and checks
 * the lines sent, the outcome, the observer's records and the bytes of the result file. A run
 * writes the file's header, sends its start commands, measures and writes row by row, then sends
 * TRIG INT and closes the file. A test sets up a Fixture and calls run(), which returns when the
 * run is over. Whatever has to happen in the middle, such as a stop, a lost reply or passing time,
 * is therefore done in hooks on the channel's sending or the clock's sleeping.
 */
#include "RunRig.h"
#include "core/interval/IntervalRun.h"

#include "NumberedKinds.h"

#include <QTest>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <csignal>
#endif

namespace {

// The names are filled up with blanks to eight characters, and fileLayout expects them in the file
// with those blanks.
QVector<SettingRow> nineRows()
{
    return {{"FREQ    ", "1000Hz"}, {"V       ", "1.000V"}, {"LIM     ", "OFF"},
            {"RANGE   ", "AUTO"},   {"OPEN    ", "OFF"},    {"SHORT   ", "OFF"},
            {"DELAY   ", "0s"},     {"AVE     ", "1"},      {"SPEED   ", "MED"}};
}

// One run against the scripted instrument with a still-standing clock.
struct Fixture : RunRig {
    TextResultFile file;
    IntervalRunSetup setup;

    // The expected texts further down rest on these defaults: three measurements, the captions Z
    // and deg, and the default instrument's replies 1.2345E+04 and 5.6789E-01.
    explicit Fixture(const QString &name) : RunRig(QStringLiteral("intervalrun-") + name)
    {
        channel.useDefaultInstrument();
        setup.modelIndex = ModelIndex::M7660;
        setup.count = 3;
        setup.captions = QStringList{"Z", "deg"};
    }

    RunOutcome run()
    {
        // A test may have opened the file itself, as those on /dev/full do; opening it here again
        // would replace that target.
        if (!file.isOpen())
            file.open(path, TextResultFile::OpenMode::Replace);
        IntervalRun run(channel, setup, &file, stop, observer, clock);
        // This is the time of day written in the rows, fixed so that files can be compared byte by
        // byte. The waits go by the separate clock given to the constructor.
        run.setClock([] { return QDateTime(QDate(2027, 1, 1), QTime(12, 34, 56)); });
        return run.run();
    }
};

} // namespace

// How a run ends decides about TRIG INT: it is sent after a finished, stopped or timed-out run,
// not after a link failure, and after a file error if endCommandsAfterFileError is set.
class TstIntervalRun : public QObject
{
    Q_OBJECT
private slots:
    void commandOrder_data();
    void commandOrder();
    void pacing_data();
    void pacing();
    void stop_data();
    void stop();
    void stopAbandonsSilentRead();
    void replyTimeoutAndShortReply();
    void fileLayout_data();
    void fileLayout();
    void fileErrorAtHeader();
    void fileErrorDuringRows();
    void fileErrorWithEndCommands();
    void readFailureEndsWithoutEndSteps();
    void worksheetDestinationSendsNothing();
};

// The start commands depend on the model: model 1 gets no SCAL OFF and model 4 no COMP OFF. With
// the monitor on, a DISP:MONI? follows each measurement.
void TstIntervalRun::commandOrder_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("monitor");
    QTest::addColumn<QStringList>("expected");
    const QString meas = "*TRG;MEAS?";
    QTest::newRow("model 2, monitor off")
        << 2 << false
        << QStringList{"TRIG EXT", "SCAL OFF", "COMP OFF", meas, meas, meas, "TRIG INT"};
    QTest::newRow("model 1 keeps scaling")
        << 1 << false << QStringList{"TRIG EXT", "COMP OFF", meas, meas, meas, "TRIG INT"};
    QTest::newRow("model 4 keeps the comparator")
        << 4 << false << QStringList{"TRIG EXT", "SCAL OFF", meas, meas, meas, "TRIG INT"};
    QTest::newRow("monitor on") << 0 << true
                                << QStringList{"TRIG EXT",   "SCAL OFF", "COMP OFF",   meas,
                                               "DISP:MONI?", meas,       "DISP:MONI?", meas,
                                               "DISP:MONI?", "TRIG INT"};
}

void TstIntervalRun::commandOrder()
{
    QFETCH(int, model);
    QFETCH(bool, monitor);
    QFETCH(QStringList, expected);
    Fixture f(QTest::currentDataTag());
    f.setup.modelIndex = modelNo(model);
    f.setup.monitor = monitor;
    const RunOutcome outcome = f.run();
    QCOMPARE(f.channel.sent(), expected);
    QCOMPARE(outcome.end, RunEnd::Finished);
    QVERIFY(!outcome.stopped);
    QCOMPARE(outcome.rowsWritten, 3);
    QCOMPARE(f.observer.numbers, (QList<qint64>{1, 2, 3}));
    // The pair is the number of rows so far and the count set up; for a run without a count the
    // second is 0, as stop() checks.
    QCOMPARE(f.observer.rows.last(), qMakePair(qint64(3), qint64(3)));
    // Each row's values reach the value window in their FormatValue text.
    QCOMPARE(f.observer.values.mid(0, 2), (QStringList{"0:12.345k", "1:567.89m"}));
    QVERIFY(!f.file.isOpen());
}

// The starts are the clock's milliseconds at which each measurement command is sent.
void TstIntervalRun::pacing_data()
{
    QTest::addColumn<float>("interval");
    QTest::addColumn<int>("measureMs");
    QTest::addColumn<QList<qint64>>("starts");
    QTest::newRow("0: no wait") << 0.0f << 0 << QList<qint64>{0, 0, 0};
    QTest::newRow("0.0004 counts as 0") << 0.0004f << 0 << QList<qint64>{0, 0, 0};
    QTest::newRow("60: one period of 60000 ms") << 60.0f << 0 << QList<qint64>{0, 60000, 120000};
    // Above 60 s the interval is counted in whole seconds, and a half goes to the even neighbour:
    // 60.5 becomes 60 and 61.5 becomes 62.
    QTest::newRow("60.5: 60 one-second ticks") << 60.5f << 0 << QList<qint64>{0, 60000, 120000};
    QTest::newRow("61.5: 62 one-second ticks") << 61.5f << 0 << QList<qint64>{0, 62000, 124000};
    // The measurement's 300 ms are part of the interval, so 700 ms of waiting remain and the
    // starts stay 1000 ms apart.
    QTest::newRow("counted from the start of a measurement")
        << 1.0f << 300 << QList<qint64>{0, 1000, 2000};
    // After 300 ms the 200 ms are already over, so there is no wait. The delay is not made up
    // later: the starts are 300 ms apart.
    QTest::newRow("a longer measurement is followed at once")
        << 0.2f << 300 << QList<qint64>{0, 300, 600};
}

void TstIntervalRun::pacing()
{
    QFETCH(float, interval);
    QFETCH(int, measureMs);
    QFETCH(QList<qint64>, starts);
    Fixture f(QStringLiteral("pacing"));
    f.setup.interval = interval;
    QList<qint64> seen;
    // The start is noted first, then the clock is moved on by measureMs, which makes the
    // measurement last that long. Other lines sent take no time.
    f.channel.setOnSend([&](const QString &line) {
        if (line == QLatin1String("*TRG;MEAS?")) {
            seen << f.clock.nowMs();
            f.clock.advance(measureMs);
        }
    });
    QCOMPARE(f.run().end, RunEnd::Finished);
    QCOMPARE(seen, starts);
    // The starts would not show a wait after the last measurement; the total time slept does.
    // applyZeroRule turns 0.0004 into 0, so that row is checked here too.
    if (applyZeroRule(interval) == 0.0f)
        QCOMPARE(f.clock.sleptMs(), 0);
}

void TstIntervalRun::stop_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<float>("interval");
    QTest::addColumn<int>("stopAtMeasurement"); // 0: stop during the wait after 2500 ms
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("stopped");
    QTest::newRow("count 0 runs until Stop, interval 0") << 0 << 0.0f << 5 << 5 << true;
    // Measurements at 0, 1000 and 2000 ms give three rows; the stop in the wait after them keeps
    // the fourth, due at 3000 ms, from starting.
    QTest::newRow("count 0, Stop during a wait") << 0 << 1.0f << 0 << 3 << true;
    QTest::newRow("Stop in the middle of a counted run") << 10 << 0.0f << 4 << 4 << true;
    // All three measurements asked for are done by then, so the run counts as complete and not as
    // stopped.
    QTest::newRow("Stop during the last measurement changes nothing")
        << 3 << 0.0f << 3 << 3 << false;
}

void TstIntervalRun::stop()
{
    QFETCH(int, count);
    QFETCH(float, interval);
    QFETCH(int, stopAtMeasurement);
    QFETCH(int, rows);
    QFETCH(bool, stopped);
    Fixture f(QStringLiteral("stop"));
    f.setup.count = count;
    f.setup.interval = interval;
    if (stopAtMeasurement > 0) {
        // measurements() already counts the line being sent, so the stop arrives while that
        // measurement still waits for its reply.
        f.channel.setOnSend([&](const QString &) {
            if (f.measurements() == stopAtMeasurement)
                f.stop.request();
        });
    } else {
        f.clock.setOnSleep([&](qint64 now) {
            if (now >= 2500)
                f.stop.request();
        });
    }
    const RunOutcome outcome = f.run();
    QCOMPARE(outcome.end, RunEnd::Finished);
    QCOMPARE(outcome.stopped, stopped);
    QCOMPARE(outcome.rowsWritten, rows);
    QCOMPARE(f.measurements(), rows);
    // The measurement in progress is completed and written; the end steps follow.
    QCOMPARE(f.channel.sent().last(), QStringLiteral("TRIG INT"));
    // The header line makes the one more.
    QCOMPARE(fileBytes(f.path).count("\r\n"), rows + 1);
    QCOMPARE(f.observer.rows.last().second, qint64(count));
}

void TstIntervalRun::stopAbandonsSilentRead()
{
    Fixture f(QStringLiteral("silent"));
    f.setup.count = 0;
    f.channel.setOnSend([&](const QString &) {
        if (f.measurements() == 3) {
            // Purging takes away the reply meant for this measurement. With a count of 0 the run
            // would not end by itself, so the stop request must also reach the read that is
            // waiting.
            f.channel.purgeBuffers(); // the instrument falls silent on the third measurement
            f.stop.request();
        }
    });
    const RunOutcome outcome = f.run();
    QCOMPARE(outcome.end, RunEnd::Finished);
    QVERIFY(outcome.stopped);
    QVERIFY(outcome.replyAbandoned);
    QCOMPARE(outcome.rowsWritten, 2); // the row in progress is dropped
    QCOMPARE(f.channel.sent().last(), QStringLiteral("TRIG INT"));
    // The header and two rows; nothing of the third measurement is written.
    QCOMPARE(fileBytes(f.path).count("\r\n"), 3);
}

void TstIntervalRun::replyTimeoutAndShortReply()
{
    // The second reply lacks its second field (written empty, counted); the third never comes
    // and the reply time-out ends the run as a stopped run does.
    Fixture f(QStringLiteral("timeout"));
    f.setup.count = 5;
    f.setup.replyTimeoutMs = 100;
    f.channel.setOnSend([&](const QString &line) {
        // The first measurement and the other commands keep their normal replies.
        if (line != QLatin1String("*TRG;MEAS?") || f.measurements() < 2)
            return;
        f.channel.purgeBuffers();
        // The second measurement gets one field in place of its normal reply, and from the third
        // on there is silence, which lasts until the 100 ms are over.
        if (f.measurements() == 2)
            f.channel.inject("7.0E+00\n");
    });
    const RunOutcome outcome = f.run();
    QCOMPARE(outcome.end, RunEnd::Finished);
    // Nobody requested a stop here: stopped is set by the time-out, and replyTimedOut tells the
    // two cases apart.
    QVERIFY(outcome.stopped && outcome.replyAbandoned && outcome.replyTimedOut);
    QCOMPARE(outcome.rowsWritten, 2);
    // The short row is among the two written. Its last comma stays, so the row has as many columns
    // as the header.
    QCOMPARE(outcome.rowsMissingFields, 1);
    QCOMPARE(f.channel.sent().last(), QStringLiteral("TRIG INT"));
    QCOMPARE(fileBytes(f.path), QByteArray("Measurement Time,Z,deg\r\n"
                                           "12:34:56,1.2345E+04,5.6789E-01\r\n"
                                           "12:34:56,7.0E+00,\r\n"));
}

void TstIntervalRun::fileLayout_data()
{
    QTest::addColumn<bool>("settings");
    QTest::addColumn<bool>("monitor");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray settingLines =
        "FREQ    ,1000Hz\r\nV       ,1.000V\r\nLIM     ,OFF\r\n"
        "RANGE   ,AUTO\r\nOPEN    ,OFF\r\nSHORT   ,OFF\r\n"
        "DELAY   ,0s\r\nAVE     ,1\r\nSPEED   ,MED\r\n";
    // Kept without its line end, so that the monitor's two columns can be put behind it.
    const QByteArray row = "12:34:56,1.2345E+04,5.6789E-01";
    QTest::newRow("plain") << false << false << QStringList{"Z", "deg"}
                           << "Measurement Time,Z,deg\r\n" + row + "\r\n" + row + "\r\n";
    QTest::newRow("settings first")
        << true << false << QStringList{"Z", "deg"}
        << settingLines + "Measurement Time,Z,deg\r\n" + row + "\r\n" + row + "\r\n";
    QTest::newRow("monitor columns")
        << false << true << QStringList{"Z", "D"}
        << "Measurement Time,Z,D,Vmoni,Imoni\r\n" + row + ",1.0000E+00,2.0000E-03\r\n" + row +
               ",1.0000E+00,2.0000E-03\r\n";
    // Without captions the measured values have no columns, and the monitor's follow the time
    // directly.
    QTest::newRow("no parameter selected")
        << false << true << QStringList{}
        << QByteArray(
               "Measurement Time,Vmoni,Imoni\r\n12:34:56,1.0000E+00,2.0000E-03\r\n"
               "12:34:56,1.0000E+00,2.0000E-03\r\n");
}

void TstIntervalRun::fileLayout()
{
    QFETCH(bool, settings);
    QFETCH(bool, monitor);
    QFETCH(QStringList, captions);
    QFETCH(QByteArray, expected);
    Fixture f(QTest::currentDataTag());
    f.setup.count = 2;
    f.setup.settings = settings;
    // The rows are handed over in each case; the settings flag decides whether they are written.
    f.setup.settingRows = nineRows();
    f.setup.monitor = monitor;
    f.setup.captions = captions;
    QCOMPARE(f.run().end, RunEnd::Finished);
    QCOMPARE(fileBytes(f.path), expected);
    QCOMPARE(f.measurements(), 2); // the values are asked for even without a parameter
}

void TstIntervalRun::fileErrorAtHeader()
{
#ifdef Q_OS_LINUX
    Fixture f(QStringLiteral("full"));
    // /dev/full can be opened, but writing to it fails for lack of space, so the run meets the
    // error at its first lines.
    QVERIFY(f.file.open(QStringLiteral("/dev/full"), TextResultFile::OpenMode::Replace));
    f.setup.settings = true;
    f.setup.settingRows = nineRows();
    const RunOutcome outcome = f.run();
    QCOMPARE(outcome.end, RunEnd::FileError);
    // The file's head is written before the first command, so a file that cannot be written leaves
    // the instrument as it was.
    QVERIFY(f.channel.sent().isEmpty());
    QVERIFY(!f.file.isOpen());
#else
    QSKIP("needs /dev/full");
#endif
}

void TstIntervalRun::fileErrorDuringRows()
{
#ifdef Q_OS_LINUX
    // The file may grow to the header and two rows; the third row cannot be written.
    Fixture f(QStringLiteral("limit"));
    f.setup.count = 5;
    // The header has 24 bytes and a row 32, so the limit is 24 + 2 * 32 = 88 bytes, and the third
    // row would start just there.
    const QByteArray kept =
        "Measurement Time,Z,deg\r\n12:34:56,1.2345E+04,5.6789E-01\r\n"
        "12:34:56,1.2345E+04,5.6789E-01\r\n";
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Passing the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error that the run can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    // The soft limit alone is lowered; with the hard limit left as it was, the process may raise
    // it again afterwards.
    limited.rlim_cur = rlim_t(kept.size());
    setrlimit(RLIMIT_FSIZE, &limited);
    const RunOutcome outcome = f.run();
    // Put back before the checks, since the limit holds for every file the process writes, its
    // test log included, and a failing check would return with it in force.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(outcome.end, RunEnd::FileError);
    QCOMPARE(outcome.rowsWritten, 2);
    QVERIFY(!f.file.isOpen());
    // The end steps are not performed: the instrument stays in external triggering.
    QCOMPARE(f.channel.sent().last(), QStringLiteral("*TRG;MEAS?"));
    QVERIFY(!f.channel.sent().contains(QStringLiteral("TRIG INT")));
    QCOMPARE(fileBytes(f.path), kept);
#else
    QSKIP("needs RLIMIT_FSIZE");
#endif
}

void TstIntervalRun::fileErrorWithEndCommands()
{
#ifdef Q_OS_LINUX
    // The command-line tool's runs still send "TRIG INT" after a file error.
    Fixture f(QStringLiteral("fullend"));
    QVERIFY(f.file.open(QStringLiteral("/dev/full"), TextResultFile::OpenMode::Replace));
    f.setup.endCommandsAfterFileError = true;
    QCOMPARE(f.run().end, RunEnd::FileError);
    // The run failed at the header, before its start commands, so the end command is the one line
    // sent.
    QCOMPARE(f.channel.sent(), QStringList{QStringLiteral("TRIG INT")});
#else
    QSKIP("needs /dev/full");
#endif
}

void TstIntervalRun::readFailureEndsWithoutEndSteps()
{
    Fixture f(QStringLiteral("readfail"));
    // Reads fail from the second measurement on: the first row is complete, the second has no
    // values and is not written.
    f.channel.setOnSend([&](const QString &) {
        if (f.measurements() == 2)
            f.channel.setFailReads(true);
    });
    const RunOutcome outcome = f.run();
    QCOMPARE(outcome.end, RunEnd::LinkFailure);
    QCOMPARE(outcome.rowsWritten, 1);
    QVERIFY(!f.file.isOpen()); // flushed and closed before the program ends
    QVERIFY(!f.channel.sent().contains(QStringLiteral("TRIG INT")));
    // The header and the first row are in the file in spite of the failure.
    QCOMPARE(fileBytes(f.path).count("\r\n"), 2);
}

void TstIntervalRun::worksheetDestinationSendsNothing()
{
    Fixture f(QStringLiteral("sheet"));
    f.setup.destination = DataDestination::NewSheet;
    // A worksheet whose begin() answers false, as when the spreadsheet cannot be reached; the
    // other two functions have nothing to do then.
    struct Unreachable : WorksheetOutput {
        bool begin(const CellRow &, const QVector<CellRow> &) override { return false; }
        void writeRow(int, const CellRow &) override {}
        void end(int) override {}
    } unreachable;
    // Built here and not through Fixture::run(), which would open a file: this run gets no file
    // and needs the worksheet set before it starts.
    IntervalRun run(f.channel, f.setup, nullptr, f.stop, f.observer, f.clock);
    run.setWorksheet(&unreachable);
    QCOMPARE(run.run().end, RunEnd::SpreadsheetNotFound);
    // The worksheet is asked for before the first command, so the instrument has received nothing
    // when the run gives up.
    QVERIFY(f.channel.sent().isEmpty());
}

QTEST_GUILESS_MAIN(TstIntervalRun)
#include "tst_intervalrun.moc"
