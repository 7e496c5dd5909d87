/*
 * Runs whole sweeps through SweepRun against a scripted instrument channel and checks the commands
 * sent, the rows delivered and the outcome returned. A test usually builds a Fixture, changes its
 * setup, hooks the channel or the clock, and only then calls run(), which returns when the sweep
 * is over. Without a sink, run() writes a text file that is compared byte for byte; a
 * RecordingSink instead logs the calls it gets, so passes and their ends can be counted. Waits are
 * read from the rig's pacing clock, while the time of day printed in rows comes from a separate,
 * fixed clock.
 */
#include "RunRig.h"
#include "core/output/TextResultFile.h"
#include "core/output/WorksheetOutput.h"
#include "core/sweep/SweepRun.h"

#include "NumberedKinds.h"

#include <QTest>

#include <cmath>

namespace {

// A worksheet-like destination that records its calls, for the runs of several passes.
class RecordingSink : public RunSink
{
public:
    // Called once for each pass, so counting the "pass:" entries counts the passes. The time
    // column flag is kept because writeRow() does not get the header.
    bool begin(const RunHeader &header) override
    {
        timeColumn = header.timeColumn;
        log << "pass:" + header.settingName;
        return true;
    }
    // Logs the parts of a row first and "row" last. The counter is not reset by begin(), so
    // failAtRow counts rows over the whole run, and a row that is refused has still been logged
    // and counted here.
    bool writeRow(const MeasuredReading &row) override
    {
        if (timeColumn)
            log << "time:" + row.clockText();
        log << "setting:" + row.settingValue;
        for (int k = 0; k < row.values.size(); ++k)
            log << QStringLiteral("value%1:%2").arg(k).arg(row.values.at(k).text);
        // value() gives an empty entry where at() would assert, so a monitor reply with one field
        // can still be logged.
        if (!row.monitor.isEmpty())
            log << "monitor:" + row.monitor.value(0).text + "," + row.monitor.value(1).text;
        ++rows;
        log << "row";
        // The default of -1 never matches, since `rows` is at least 1 here. With failAtRow 2 the
        // first row returns true and the second false.
        return rows != failAtRow;
    }
    bool end() override
    {
        log << "end";
        return true;
    }
    // Logged apart from "end" so that a test can tell a dropped destination from one that was
    // finished properly.
    void abandon() override { log << "abandon"; }
    RunEnd failureEnd() const override { return RunEnd::FileError; }

    QStringList log;
    int rows = 0;
    int failAtRow = -1;
    bool timeColumn = false;
};

// The names keep their trailing blanks because the settings block is expected to carry them into
// the file unchanged, as in "V       ,1.000V".
QVector<SettingRow> eightRows()
{
    return {{"V       ", "1.000V"}, {"LIM     ", "OFF"}, {"RANGE   ", "AUTO"}, {"OPEN    ", "OFF"},
            {"SHORT   ", "OFF"},    {"DELAY   ", "0s"},  {"AVE     ", "1"},    {"SPEED   ", "MED"}};
}

// The rig plus a ready setup: a two-point frequency sweep with two measured parameters, no
// settings block and a text file as destination. Tests change only the fields they are about,
// before run().
struct Fixture : RunRig {
    SweepRunSetup setup;
    // Shared with the sink, so a test can still ask after the run whether the file was closed.
    std::shared_ptr<TextResultFile> file = std::make_shared<TextResultFile>();

    explicit Fixture(const QString &name, bool defaultInstrument = true)
        : RunRig(QStringLiteral("sweeprun-") + name)
    {
        // Tests that pass false script the replies themselves with a responder or a fixed reply.
        if (defaultInstrument)
            channel.useDefaultInstrument();
        setup.modelIndex = ModelIndex::M7660;
        setup.sweepMode = SweepMode::Frequency;
        setup.settingValues = QStringList{"1E3", "2000"};
        // Goes with the two captions below. It also sets how many reply fields are accepted: a
        // reply with more is a line fault, one with fewer leaves empty fields.
        setup.valueCount = 2;
        setup.captions = QStringList{"Z", "deg"};
        setup.settingRows = eightRows();
        setup.options.sendSettings = false;
    }

    // Runs the sweep to its end and returns the outcome. With no sink given, the file at `path` is
    // replaced and written; a caller's own sink leaves that file untouched.
    RunOutcome run(RunSink *sink = nullptr)
    {
        // Declared outside the branch because `sink` may point to it until run.run() returns.
        TextFileSink textSink(file);
        if (!sink) {
            file->open(path, TextResultFile::OpenMode::Replace);
            sink = &textSink;
        }
        SweepRun run(channel, setup, *sink, observer, stop);
        // Step and repeat waits go by this clock, so a test can read the total as sleptMs().
        run.setPacingClock(clock);
        // A constant time of day makes the time column predictable: each row reads 09:05:07
        // however far the pacing clock has moved.
        run.setClock([] { return QDateTime(QDate(2027, 1, 1), QTime(9, 5, 7)); });
        return run.run();
    }
};

} // namespace

class TstSweepRun : public QObject
{
    Q_OBJECT
private slots:
    void commandOrder_data();
    void commandOrder();
    void fileLayout_data();
    void fileLayout();
    void valuesShown();
    void oneValue();
    void noParameters();
    void stepPacing_data();
    void stepPacing();
    void stopDuringStepWait();
    void stopDuringReplyCompletesTheRow();
    void stopWithSilentInstrument();
    void replyTimeoutEndsTheRun();
    void shortRepliesWriteEmptyFields();
    void quotedReplyFields();
    void repliesThatAreNotMeasurements_data();
    void repliesThatAreNotMeasurements();
    void repeatedPasses();
    void readingsAreOneRecord();
    void repeatOnlyForNewSheets_data();
    void repeatOnlyForNewSheets();
    void stopBeforeSecondPass();
    void fileErrorEndsTheRun_data();
    void fileErrorEndsTheRun();
    void fileErrorOnFirstLine();
    void linkFailure();
    void spreadsheetNotReachable();
};

void TstSweepRun::commandOrder_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("expected");

    // The settings are sent once, then each value is set and triggered in turn. The first value is
    // set again before the internal trigger returns, so two values give three FREQ commands. The
    // value texts go out as given: "1E3" is not turned into 1000.
    QTest::newRow("frequency, model 0")
        << 0 << 0 << QStringList{"TRIG EXT",  "SCAL OFF",   "COMP OFF", "FREQ 1E3", "*TRG;MEAS?",
                                 "FREQ 2000", "*TRG;MEAS?", "FREQ 1E3", "TRIG INT"};
    QTest::newRow("model 1: no SCAL OFF")
        << 1 << 0 << QStringList{"TRIG EXT",  "COMP OFF",   "FREQ 1E3", "*TRG;MEAS?",
                                 "FREQ 2000", "*TRG;MEAS?", "FREQ 1E3", "TRIG INT"};
    QTest::newRow("model 4: no COMP OFF")
        << 4 << 0 << QStringList{"TRIG EXT",  "SCAL OFF",   "FREQ 1E3", "*TRG;MEAS?",
                                 "FREQ 2000", "*TRG;MEAS?", "FREQ 1E3", "TRIG INT"};
    // A level sweep sends its level mode once, before the first value; the mode also picks the
    // command that carries the values, here LEV:VOLT.
    QTest::newRow("voltage, V mode")
        << 2 << 1
        << QStringList{"TRIG EXT",   "SCAL OFF",      "COMP OFF",   "LEV V",        "LEV:VOLT 1E3",
                       "*TRG;MEAS?", "LEV:VOLT 2000", "*TRG;MEAS?", "LEV:VOLT 1E3", "TRIG INT"};
    QTest::newRow("voltage, CV mode")
        << 2 << 2 << QStringList{"TRIG EXT",      "SCAL OFF",   "COMP OFF",       "LEV CV",
                                 "LEV:CVOLT 1E3", "*TRG;MEAS?", "LEV:CVOLT 2000", "*TRG;MEAS?",
                                 "LEV:CVOLT 1E3", "TRIG INT"};
    QTest::newRow("current, CC mode")
        << 3 << 3 << QStringList{"TRIG EXT",      "SCAL OFF",   "COMP OFF",       "LEV CC",
                                 "LEV:CCURR 1E3", "*TRG;MEAS?", "LEV:CCURR 2000", "*TRG;MEAS?",
                                 "LEV:CCURR 1E3", "TRIG INT"};
}

void TstSweepRun::commandOrder()
{
    QFETCH(int, model);
    QFETCH(int, mode);
    QFETCH(QStringList, expected);
    Fixture f(QStringLiteral("order"));
    f.setup.modelIndex = modelNo(model);
    f.setup.sweepMode = modeNo(mode);
    const RunOutcome outcome = f.run();
    QCOMPARE(outcome.end, RunEnd::Finished);
    QVERIFY(!outcome.stopped);
    QCOMPARE(outcome.rowsWritten, 2);
    // The whole list is compared, so an extra command or a changed order fails as well as a
    // missing one.
    QCOMPARE(f.channel.sent(), expected);
}

void TstSweepRun::fileLayout_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<float>("stepInterval");
    QTest::addColumn<bool>("monitor");
    QTest::addColumn<bool>("settings");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("plain") << 0 << 0.0f << false << false
                           << QByteArray(
                                  "Frequency,Z,deg\r\n"
                                  "1E3,1.2345E+04,5.6789E-01\r\n"
                                  "2000,1.2345E+04,5.6789E-01\r\n");
    // 0.4 ms adds neither a time column here nor a wait in stepPacing().
    QTest::newRow("0.0004 s is no interval") << 0 << 0.0004f << false << false
                                             << QByteArray(
                                                    "Frequency,Z,deg\r\n"
                                                    "1E3,1.2345E+04,5.6789E-01\r\n"
                                                    "2000,1.2345E+04,5.6789E-01\r\n");
    // The step interval of 2 s is what brings the time column. The monitor option appends its two
    // columns after the measured parameters.
    QTest::newRow("time column and monitor, voltage")
        << 1 << 2.0f << true << false
        << QByteArray(
               "Measurement Time,Voltage,Z,deg,Vmoni,Imoni\r\n"
               "09:05:07,1E3,1.2345E+04,5.6789E-01,1.0000E+00,2.0000E-03\r\n"
               "09:05:07,2000,1.2345E+04,5.6789E-01,1.0000E+00,2.0000E-03\r\n");
    // The settings block comes before the caption line, one name and value per line.
    QTest::newRow("settings block, current")
        << 3 << 0.0f << false << true
        << QByteArray(
               "V       ,1.000V\r\nLIM     ,OFF\r\nRANGE   ,AUTO\r\nOPEN    ,OFF\r\n"
               "SHORT   ,OFF\r\nDELAY   ,0s\r\nAVE     ,1\r\nSPEED   ,MED\r\n"
               "Current,Z,deg\r\n"
               "1E3,1.2345E+04,5.6789E-01\r\n"
               "2000,1.2345E+04,5.6789E-01\r\n");
}

void TstSweepRun::fileLayout()
{
    QFETCH(int, mode);
    QFETCH(float, stepInterval);
    QFETCH(bool, monitor);
    QFETCH(bool, settings);
    QFETCH(QByteArray, expected);
    Fixture f(QStringLiteral("layout"));
    f.setup.sweepMode = modeNo(mode);
    f.setup.options.stepInterval = stepInterval;
    f.setup.options.monitor = monitor;
    f.setup.options.sendSettings = settings;
    QCOMPARE(f.run().end, RunEnd::Finished);
    QCOMPARE(f.written(), expected);
    // "DISP:MONI?" follows each measurement only with the monitor option.
    QCOMPARE(f.channel.sent().count(QStringLiteral("DISP:MONI?")), monitor ? 2 : 0);
}

void TstSweepRun::valuesShown()
{
    Fixture f(QStringLiteral("shown"));
    f.run();
    // Each entry is the parameter's index and its text with a unit prefix: 1.2345E+04 is shown as
    // 12.345k and 5.6789E-01 as 567.89m.
    QCOMPARE(f.observer.values, (QStringList{"0:12.345k", "1:567.89m", "0:12.345k", "1:567.89m"}));
    // The value in progress, then the first value again at the end of the pass.
    QCOMPARE(f.observer.settingValues, (QStringList{"1E3", "2000", "1E3"}));
    // The row number counts up while the total stays at the two values of the sweep.
    QCOMPARE(f.observer.rows, (QList<QPair<qint64, qint64>>{{1, 2}, {2, 2}}));
}

void TstSweepRun::oneValue()
{
    Fixture f(QStringLiteral("one"));
    // Not a valid number, yet it must reach the instrument as it stands: the run passes on the
    // text and does not convert it.
    f.setup.settingValues = QStringList{"5.0.1"};
    f.setup.options.stepInterval = 1;
    QCOMPARE(f.run().rowsWritten, 1);
    QCOMPARE(f.channel.sent(), (QStringList{"TRIG EXT", "SCAL OFF", "COMP OFF", "FREQ 5.0.1",
                                            "*TRG;MEAS?", "FREQ 5.0.1", "TRIG INT"}));
    // The interval lies between two values, so a single value has nothing to wait for even with a
    // step interval of 1 s.
    QCOMPARE(f.clock.sleptMs(), 0); // no step wait
}

void TstSweepRun::noParameters()
{
    Fixture f(QStringLiteral("none"));
    // The captions stay in the setup, but with a count of 0 none reaches the header. The trigger
    // is still sent for both values, and the monitor columns follow the frequency directly.
    f.setup.valueCount = 0;
    f.setup.options.monitor = true;
    f.run();
    QCOMPARE(f.measurements(), 2);
    QCOMPARE(f.written(), QByteArray("Frequency,Vmoni,Imoni\r\n"
                                     "1E3,1.0000E+00,2.0000E-03\r\n"
                                     "2000,1.0000E+00,2.0000E-03\r\n"));
    QVERIFY(f.observer.values.isEmpty());
}

void TstSweepRun::stepPacing_data()
{
    QTest::addColumn<float>("stepInterval");
    QTest::addColumn<int>("measureMs");
    QTest::addColumn<qint64>("slept");

    // Three values: two waits, each from one trigger to the next.
    QTest::newRow("0.25 s") << 0.25f << 0 << qint64(500);
    // The time spent measuring comes off the wait: 250 - 100 = 150 ms, twice. In the next row 400
    // ms is already past the 250 ms, so nothing is left to wait.
    QTest::newRow("0.25 s, measuring takes 100 ms") << 0.25f << 100 << qint64(300);
    QTest::newRow("measuring takes longer than the interval") << 0.25f << 400 << qint64(0);
    QTest::newRow("60 s is one period") << 60.0f << 0 << qint64(120000);
    // The fraction is counted up to a whole second here: 2 x 62 s = 124 s. The 0.25 s rows show
    // that short intervals keep their fraction.
    QTest::newRow("61.5 s counts 62 whole seconds") << 61.5f << 0 << qint64(124000);
    QTest::newRow("0.0004 s is none") << 0.0004f << 0 << qint64(0);
}

void TstSweepRun::stepPacing()
{
    QFETCH(float, stepInterval);
    QFETCH(int, measureMs);
    QFETCH(qint64, slept);
    Fixture f(QStringLiteral("pacing"));
    f.setup.settingValues = QStringList{"100", "200", "300"};
    f.setup.options.stepInterval = stepInterval;
    // Moving the clock as the trigger is sent stands for the time the measurement takes. It has to
    // count towards the interval, which runs from trigger to trigger.
    f.channel.setOnSend([&](const QString &line) {
        if (line == QLatin1String("*TRG;MEAS?"))
            f.clock.advance(measureMs);
    });
    QCOMPARE(f.run().rowsWritten, 3);
    QCOMPARE(f.clock.sleptMs(), slept);
}

void TstSweepRun::stopDuringStepWait()
{
    Fixture f(QStringLiteral("stopwait"));
    f.setup.settingValues = QStringList{"100", "200", "300"};
    f.setup.options.stepInterval = 1;
    // The first wait comes after the second value has been set and before its trigger, so Stop
    // arrives with FREQ 200 already sent.
    f.clock.setOnSleep([&](qint64) { f.stop.request(); });
    const RunOutcome outcome = f.run();
    QCOMPARE(outcome.end, RunEnd::Finished);
    QVERIFY(outcome.stopped);
    QCOMPARE(outcome.rowsWritten, 1);
    // The value just set is not measured; the first value is set back.
    QCOMPARE(f.channel.sent(), (QStringList{"TRIG EXT", "SCAL OFF", "COMP OFF", "FREQ 100",
                                            "*TRG;MEAS?", "FREQ 200", "FREQ 100", "TRIG INT"}));
    QCOMPARE(f.written(), QByteArray("Measurement Time,Frequency,Z,deg\r\n"
                                     "09:05:07,100,1.2345E+04,5.6789E-01\r\n"));
}

void TstSweepRun::stopDuringReplyCompletesTheRow()
{
    Fixture f(QStringLiteral("stopreply"));
    f.setup.settingValues = QStringList{"100", "200", "300"};
    f.channel.setOnSend([&](const QString &line) {
        // measurements() already counts the trigger being sent, so this is the second value. Its
        // reply is still read and its row written, which makes two rows; the third value is not
        // measured.
        if (line == QLatin1String("*TRG;MEAS?") && f.measurements() == 2)
            f.stop.request(); // the reply is already on its way
    });
    const RunOutcome outcome = f.run();
    QVERIFY(outcome.stopped);
    QCOMPARE(outcome.rowsWritten, 2);
    QCOMPARE(f.channel.sent().mid(f.channel.sent().size() - 2),
             (QStringList{"FREQ 100", "TRIG INT"}));
}

void TstSweepRun::stopWithSilentInstrument()
{
    // The instrument stops answering at the second value: Stop abandons the read after its
    // grace time, the row in progress is dropped and the run ends as a stopped run does.
    Fixture f(QStringLiteral("silent"), false);
    int triggers = 0;
    // Only the first trigger is answered; an empty result means that no reply comes.
    f.channel.setResponder([&](const QString &line) -> QByteArray {
        if (line == QLatin1String("*TRG;MEAS?") && ++triggers == 1)
            return "1.0000E+00,2.0000E+00\n";
        return {};
    });
    f.channel.setOnSend([&](const QString &line) {
        // The responder raises the count, so this holds only once it has seen the second trigger.
        // Stop then falls in the wait for a reply that will not come.
        if (line == QLatin1String("*TRG;MEAS?") && triggers == 2)
            f.stop.request();
    });
    const RunOutcome outcome = f.run();
    QCOMPARE(outcome.end, RunEnd::Finished);
    QVERIFY(outcome.stopped);
    QVERIFY(outcome.replyAbandoned); // it says so at its end
    // Both flags together tell the cases apart: abandoned alone means Stop cut the read short,
    // abandoned and timed out means that the reply limit did.
    QVERIFY(!outcome.replyTimedOut);
    QCOMPARE(outcome.rowsWritten, 1);
    QCOMPARE(f.written(), QByteArray("Frequency,Z,deg\r\n1E3,1.0000E+00,2.0000E+00\r\n"));
    QCOMPARE(f.channel.sent().mid(f.channel.sent().size() - 2),
             (QStringList{"FREQ 1E3", "TRIG INT"}));
}

void TstSweepRun::replyTimeoutEndsTheRun()
{
    // Without any Stop, a reply not come within the reply time-out ends the run as a stopped
    // run does, and no further pass follows.
    Fixture f(QStringLiteral("replytimeout"), false);
    f.setup.settingValues = QStringList{"100", "200", "300"};
    f.setup.replyTimeoutMs = 100;
    // Only a new sheet allows repeats, as repeatOnlyForNewSheets() checks. With another
    // destination the single pass below would prove nothing about the time-out.
    f.setup.destination = DataDestination::NewSheet;
    f.setup.options.repeat = true;
    f.setup.options.repeatCount = 3;
    int triggers = 0;
    f.channel.setResponder([&](const QString &line) -> QByteArray {
        if (line == QLatin1String("*TRG;MEAS?") && ++triggers == 1)
            return "1.0000E+00,2.0000E+00\n";
        return {};
    });
    RecordingSink sink;
    const RunOutcome outcome = f.run(&sink);
    QCOMPARE(outcome.end, RunEnd::Finished);
    // `stopped` is set although nothing requested a stop, so a caller must look at replyTimedOut
    // to learn the cause.
    QVERIFY(outcome.stopped && outcome.replyAbandoned && outcome.replyTimedOut);
    QCOMPARE(outcome.rowsWritten, 1);
    QCOMPARE(sink.log.count(QStringLiteral("row")), 1);
    // One external trigger command means one pass, though three were set up.
    QCOMPARE(f.channel.sent().count(QStringLiteral("TRIG EXT")), 1);
    QCOMPARE(f.channel.sent().mid(f.channel.sent().size() - 2),
             (QStringList{"FREQ 100", "TRIG INT"}));
}

void TstSweepRun::shortRepliesWriteEmptyFields()
{
    // A field that did not come is written empty, never the value of an earlier reply, and the
    // row is counted.
    Fixture f(QStringLiteral("short"), false);
    f.setup.settingValues = QStringList{"100", "200", "300", "400"};
    f.setup.options.monitor = true;
    // The second reply lacks one field, the third both, and the fourth is complete but its monitor
    // reply is short. Earlier values differ from later ones, so a value carried over would show up
    // in the file.
    const QList<QByteArray> replies{"1.0E+00,2.0E+00\n", "3.0E+00\n", "\n", "4.0E+00,5.0E+00\n"};
    const QList<QByteArray> monitors{"1.0E+00,2.0E-03\n", "1.1E+00,2.1E-03\n", "1.2E+00,2.2E-03\n",
                                     "1.3E+00\n"};
    int triggers = 0;
    int monitorReads = 0;
    // Both counters move once per query, so the four replies and four monitor texts just last for
    // the four values; a further query would run past the list.
    f.channel.setResponder([&](const QString &line) -> QByteArray {
        if (line == QLatin1String("*TRG;MEAS?"))
            return replies.at(triggers++);
        if (line == QLatin1String("DISP:MONI?"))
            return monitors.at(monitorReads++);
        return {};
    });
    const RunOutcome outcome = f.run();
    QCOMPARE(outcome.rowsWritten, 4);
    // Counts rows, not fields: the third row lacks two fields but adds one, and the fourth counts
    // for its monitor field alone.
    QCOMPARE(outcome.rowsMissingFields, 3);
    QCOMPARE(f.written(), QByteArray("Frequency,Z,deg,Vmoni,Imoni\r\n"
                                     "100,1.0E+00,2.0E+00,1.0E+00,2.0E-03\r\n"
                                     "200,3.0E+00,,1.1E+00,2.1E-03\r\n"
                                     "300,,,1.2E+00,2.2E-03\r\n"
                                     "400,4.0E+00,5.0E+00,1.3E+00,\r\n"));
}

void TstSweepRun::quotedReplyFields()
{
    // A reply field holding a quote (here the reply "1,2";3 split at its comma and semicolon)
    // is written as one CSV field: quoted, its quotes doubled; plain numbers stay bare.
    Fixture f(QStringLiteral("quoted"), false);
    f.setup.settingValues = QStringList{"100"};
    f.setup.valueCount = 3;
    f.setup.captions = QStringList{"Z", "deg", "Rs"};
    // The separators split the reply without regard to the quotes, giving three fields: "1 then 2"
    // then 3. Hence valueCount is 3. In the file the first becomes """1" and the second "2""",
    // while the 3 needs no quoting.
    f.channel.setReply(QStringLiteral("*TRG;MEAS?"), "\"1,2\";3\n");
    QCOMPARE(f.run().rowsWritten, 1);
    QCOMPARE(f.written(), QByteArray("Frequency,Z,deg,Rs\r\n"
                                     "100,\"\"\"1\",\"2\"\"\",3\r\n"));
}

void TstSweepRun::repliesThatAreNotMeasurements_data()
{
    // What the meter does at the second value (after "FREQ 200"), and how the run ends: a
    // line fault leaves that row out, ends the run as a failing line and puts the meter back
    // on its internal trigger; bytes before the run's first query are an earlier exchange's.
    QTest::addColumn<QByteArray>("injected");    // put on the line when FREQ 200 is sent
    QTest::addColumn<QByteArray>("secondReply"); // the reply to the second trigger
    QTest::addColumn<bool>("lineFault");
    QTest::addColumn<QByteArray>("rows");
    const QByteArray first = "100,1.0E+00,9.0E+01\r\n";
    // The line is waiting before the second trigger goes out. Read as the reply, it would put a
    // believable but wrong pair of numbers into row 2.
    QTest::newRow("a line came unasked")
        << QByteArray("7.7E+07,-9.0E+01\n") << QByteArray("2.0E+00,9.0E+01\n") << true << first;
    // Here both lines come after the trigger, and nothing in them tells which one is the
    // measurement, so neither is written.
    QTest::newRow("an extra line with the reply")
        << QByteArray() << QByteArray("8.8E+08,-9.0E+01\n2.0E+00,9.0E+01\n") << true << first;
    // Four fields for two parameters cannot be a reading, so the first two are not taken as values
    // either.
    QTest::newRow("more fields than parameters")
        << QByteArray() << QByteArray("TALVO,7660,0,1.00\n") << true << first;
    QTest::newRow("a short reply is written with its field empty")
        << QByteArray() << QByteArray("2.0E+00\n") << false << first + "200,2.0E+00,\r\n";
    // The last comma makes a third field, but an empty one, so it does not count against the two
    // parameters.
    QTest::newRow("a trailing empty field is no extra value")
        << QByteArray() << QByteArray("2.0E+00,9.0E+01,\n") << false
        << first + "200,2.0E+00,9.0E+01\r\n";
}

void TstSweepRun::repliesThatAreNotMeasurements()
{
    QFETCH(QByteArray, injected);
    QFETCH(QByteArray, secondReply);
    QFETCH(bool, lineFault);
    QFETCH(QByteArray, rows);
    Fixture f(QStringLiteral("notmeasured"), false);
    f.setup.settingValues = QStringList{"100", "200"};
    int triggers = 0;
    f.channel.setResponder([&](const QString &line) -> QByteArray {
        if (line != QLatin1String("*TRG;MEAS?"))
            return {};
        // The first reply is good in every case, so row 1 is written and the fault falls on row 2.
        return ++triggers == 1 ? QByteArray("1.0E+00,9.0E+01\n") : secondReply;
    });
    f.channel.setOnSend([&](const QString &line) {
        // Sent before the first trigger, these bytes must not be taken for its reply. The text is
        // 10 characters and a line feed, which gives the 11 discarded bytes checked below.
        if (line == QLatin1String("FREQ 100"))
            f.channel.inject("*TRG,MEAS?\n"); // left from before the run: discarded, counted
        if (line == QLatin1String("FREQ 200"))
            f.channel.inject(injected);
    });
    const RunOutcome outcome = f.run();
    QCOMPARE(f.written(), "Frequency,Z,deg\r\n" + rows);
    QCOMPARE(outcome.discardedBytes, 11);
    // A line fault ends the run with the same code as a broken link; the lineFault text is what
    // tells them apart, and it is repeated in `detail`.
    QCOMPARE(outcome.end, lineFault ? RunEnd::LinkFailure : RunEnd::Finished);
    QCOMPARE(outcome.rowsWritten, lineFault ? 1 : 2);
    if (lineFault) {
        QVERIFY2(outcome.lineFault.contains(QLatin1String("Row 2 was left out; 1 rows were "
                                                          "written before it.")),
                 qPrintable(outcome.lineFault));
        QCOMPARE(outcome.detail, outcome.lineFault);
    }
    // The line still works after such a fault, so the instrument is put back on its internal
    // trigger. linkFailure() covers the case where reads fail and this command is not sent.
    QCOMPARE(f.channel.sent().last(), QStringLiteral("TRIG INT"));
}

void TstSweepRun::repeatedPasses()
{
    Fixture f(QStringLiteral("repeat"));
    f.setup.destination = DataDestination::NewSheet;
    f.setup.options.repeat = true;
    f.setup.options.repeatCount = 3;
    f.setup.options.repeatInterval = 10;
    f.channel.setOnSend([&](const QString &line) {
        // Two triggers of 1.5 s make the 3 s of a pass.
        if (line == QLatin1String("*TRG;MEAS?"))
            f.clock.advance(1500); // each pass takes 3 s of its 10
    });
    RecordingSink sink;
    const RunOutcome outcome = f.run(&sink);
    QCOMPARE(outcome.end, RunEnd::Finished);
    QCOMPARE(outcome.rowsWritten, 6);
    QCOMPARE(f.channel.sent().count(QStringLiteral("TRIG EXT")), 3);
    // The internal trigger is restored once, after the last pass, not between passes.
    QCOMPARE(f.channel.sent().count(QStringLiteral("TRIG INT")), 1);
    QCOMPARE(sink.log.count(QStringLiteral("pass:Frequency")), 3);
    QCOMPARE(sink.log.count(QStringLiteral("end")), 3);
    // Each later pass starts 10 s after the previous one: 7 s of waiting each, counted down.
    QCOMPARE(f.clock.sleptMs(), 14000);
    // The seconds left are reported from 7 down to 1, and -1 closes the countdown. Three passes
    // have two gaps, so the list runs twice.
    QCOMPARE(f.observer.countdown, (QList<int>{7, 6, 5, 4, 3, 2, 1, -1, 7, 6, 5, 4, 3, 2, 1, -1}));
    // Between passes the instrument goes back to the first value and stays in external trigger.
    const QStringList sent = f.channel.sent();
    // The search starts at 1 because the first pass has its own "TRIG EXT" at index 0. The command
    // before the second one must be the return to the first value.
    const qsizetype second = sent.indexOf(QStringLiteral("TRIG EXT"), 1);
    QCOMPARE(sent.at(second - 1), QStringLiteral("FREQ 1E3"));
}

// The sink and the observer get the same record of each reading: its pass and place in the
// run, the value set, the texts as received with their numbers, the clock time and the time
// since the first trigger.
void TstSweepRun::readingsAreOneRecord()
{
    // Sink and observer in one object, so both copies of each reading can be compared index by
    // index after the run.
    struct Readings : RunSink, RunObserver {
        bool begin(const RunHeader &) override { return true; }
        bool writeRow(const MeasuredReading &reading) override
        {
            written << reading;
            return true;
        }
        bool end() override { return true; }
        void abandon() override {}
        RunEnd failureEnd() const override { return RunEnd::FileError; }
        void rowMeasured(const MeasuredReading &reading) override { measured << reading; }
        QVector<MeasuredReading> written;
        QVector<MeasuredReading> measured;
    };
    Fixture f(QStringLiteral("record"));
    f.channel.useDefaultInstrument(QStringLiteral("1.2345E+04,99999E+99"));
    f.setup.destination = DataDestination::NewSheet;
    f.setup.options.repeat = true;
    f.setup.options.repeatCount = 2;
    f.channel.setOnSend([&](const QString &line) {
        if (line == QLatin1String("*TRG;MEAS?"))
            f.clock.advance(250);
    });
    Readings readings;
    // Built here and not through Fixture::run(), which would pass the rig's observer and a clock
    // without milliseconds.
    SweepRun run(f.channel, f.setup, readings, readings, f.stop);
    run.setPacingClock(f.clock);
    const QDateTime clock(QDate(2027, 1, 1), QTime(9, 5, 7, 250));
    run.setClock([&] { return clock; });
    QCOMPARE(run.run().rowsWritten, 4);
    QCOMPARE(readings.written.size(), 4);
    QCOMPARE(readings.measured.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const MeasuredReading &r = readings.written.at(i);
        // Readings 0 and 1 belong to pass 1, readings 2 and 3 to pass 2. The index does not start
        // again with a pass; it runs from 1 to 4.
        QCOMPARE(r.pass, 1 + i / 2);
        QCOMPARE(r.index, qint64(i + 1));
        QCOMPARE(r.settingValue, i % 2 == 0 ? QStringLiteral("1E3") : QStringLiteral("2000"));
        QCOMPARE(r.valueTexts(), (QStringList{"1.2345E+04", "99999E+99"}));
        QCOMPARE(r.number(0), 12345.0);
        QVERIFY(!r.values.at(0).overflow);
        QVERIFY(r.values.at(1).overflow);
        // An overflow keeps its text as received, but its number is NaN, so it cannot enter a
        // calculation as a huge value.
        QVERIFY(std::isnan(r.values.at(1).valueOrNaN()));
        QVERIFY(r.monitor.isEmpty());
        QCOMPARE(r.clock, clock);
        // The record keeps the 250 ms of the clock time; only the text drops them.
        QCOMPARE(r.clockText(), QStringLiteral("09:05:07"));
        QCOMPARE(r.elapsedMs, qint64(250 * i));
        const MeasuredReading &seen = readings.measured.at(i);
        QCOMPARE(seen.index, r.index);
        QCOMPARE(seen.valueTexts(), r.valueTexts());
        QCOMPARE(seen.elapsedMs, r.elapsedMs);
    }
}

void TstSweepRun::repeatOnlyForNewSheets_data()
{
    QTest::addColumn<DataDestination>("destination");
    QTest::newRow("text file") << DataDestination::TextFile;
    QTest::newRow("at the cursor") << DataDestination::SheetCursor;
}

void TstSweepRun::repeatOnlyForNewSheets()
{
    QFETCH(DataDestination, destination);
    Fixture f(QStringLiteral("repeatonce"));
    f.setup.destination = destination;
    f.setup.options.repeat = true;
    f.setup.options.repeatCount = 3;
    f.setup.options.repeatInterval = 1;
    RecordingSink sink;
    f.run(&sink);
    // The repeat options are ignored without an error: one pass is made, and no repeat interval is
    // waited for after it.
    QCOMPARE(f.channel.sent().count(QStringLiteral("TRIG EXT")), 1);
    QCOMPARE(f.clock.sleptMs(), 0);
}

void TstSweepRun::stopBeforeSecondPass()
{
    Fixture f(QStringLiteral("stoprepeat"));
    f.setup.destination = DataDestination::NewSheet;
    f.setup.options.repeat = true;
    f.setup.options.repeatCount = 3;
    f.setup.options.repeatInterval = 1;
    // The setup has no step interval, so the first sleep is the wait between the passes. The
    // second sheet has been started by then, which is why its header stays.
    f.clock.setOnSleep([&](qint64) { f.stop.request(); });
    RecordingSink sink;
    const RunOutcome outcome = f.run(&sink);
    QVERIFY(outcome.stopped);
    QCOMPARE(outcome.rowsWritten, 2);
    // The second sheet keeps its header only, and its pass ends as any pass does.
    QCOMPARE(sink.log.mid(sink.log.size() - 2), (QStringList{"pass:Frequency", "end"}));
    // Stop came before the second pass sent its commands, so there is only the first pass's
    // external trigger.
    QCOMPARE(f.channel.sent().count(QStringLiteral("TRIG EXT")), 1);
    QCOMPARE(f.channel.sent().mid(f.channel.sent().size() - 2),
             (QStringList{"FREQ 1E3", "TRIG INT"}));
    QVERIFY(f.observer.countdown.isEmpty()); // one second: no countdown
}

void TstSweepRun::fileErrorEndsTheRun_data()
{
    QTest::addColumn<bool>("endCommands");
    QTest::addColumn<QStringList>("last");
    // The window: no "TRIG INT", and the first value is not set back.
    QTest::newRow("window") << false << QStringList{"FREQ 200", "*TRG;MEAS?"};
    // The command-line tool still leaves the instrument in internal triggering.
    QTest::newRow("command-line tool") << true << QStringList{"FREQ 100", "TRIG INT"};
}

void TstSweepRun::fileErrorEndsTheRun()
{
    QFETCH(bool, endCommands);
    QFETCH(QStringList, last);
    Fixture f(QStringLiteral("fileerror"));
    f.setup.settingValues = QStringList{"100", "200", "300"};
    f.setup.endCommandsAfterFileError = endCommands;
    RecordingSink sink;
    // The second row is refused after it was measured, so the trigger for 200 has been sent, but
    // rowsWritten stays at 1.
    sink.failAtRow = 2;
    const RunOutcome outcome = f.run(&sink);
    QCOMPARE(outcome.end, RunEnd::FileError);
    QCOMPARE(outcome.rowsWritten, 1);
    // A destination that failed is abandoned and does not get end().
    QCOMPARE(sink.log.last(), QStringLiteral("abandon"));
    QCOMPARE(f.channel.sent().mid(f.channel.sent().size() - 2), last);
}

void TstSweepRun::fileErrorOnFirstLine()
{
#ifdef Q_OS_LINUX
    Fixture f(QStringLiteral("devfull"));
    // On Linux this device can be opened, but writing to it fails for lack of space, so the error
    // comes with the first text written.
    f.path = QStringLiteral("/dev/full");
    // Puts the settings block in front, so the failing line is a settings line and not the
    // captions.
    f.setup.options.sendSettings = true;
    const RunOutcome outcome = f.run();
    QCOMPARE(outcome.end, RunEnd::FileError);
    QVERIFY(!outcome.detail.isEmpty());
    // The destination is started before the instrument is touched, so a failure there leaves the
    // instrument as it was.
    QVERIFY(f.channel.sent().isEmpty());
    QVERIFY(!f.file->isOpen());
#else
    QSKIP("needs /dev/full");
#endif
}

void TstSweepRun::linkFailure()
{
    Fixture f(QStringLiteral("link"));
    // Commands can still be sent, but reading a reply fails, so the first value ends the run
    // before any row is written.
    f.channel.setFailReads(true);
    const RunOutcome outcome = f.run();
    QCOMPARE(outcome.end, RunEnd::LinkFailure);
    // After a failed link no closing command is sent, unlike after a stop or a reply time-out.
    QVERIFY(!f.channel.sent().contains(QStringLiteral("TRIG INT")));
    QVERIFY(!f.file->isOpen()); // closed with what was written
    QCOMPARE(f.written(), QByteArray("Frequency,Z,deg\r\n"));
}

void TstSweepRun::spreadsheetNotReachable()
{
    Fixture f(QStringLiteral("excel"));
    f.setup.destination = DataDestination::NewSheet;
    // A spreadsheet that refuses at begin(). The other two methods only satisfy the interface.
    struct Unreachable : WorksheetOutput {
        bool begin(const CellRow &, const QVector<CellRow> &) override { return false; }
        void writeRow(int, const CellRow &) override {}
        void end(int) override {}
    };
    WorksheetSink sink(std::make_shared<Unreachable>());
    const RunOutcome outcome = f.run(&sink);
    // A worksheet that cannot be started has its own end code, separate from the file error, and
    // again no command reaches the instrument.
    QCOMPARE(outcome.end, RunEnd::SpreadsheetNotFound);
    QVERIFY(f.channel.sent().isEmpty());
}

QTEST_GUILESS_MAIN(TstSweepRun)
#include "tst_sweeprun.moc"
