/*
 * Checks the tool's sweep and interval commands from outside: each test builds arguments, runs the
 * tool and judges exit code, standard output, standard error and written files. Sweeps that read a
 * list have it written to a test folder first, and a result file goes beside it. Most runs use a
 * call that returns the finished Result; the longest list and the interrupt hold the QProcess
 * themselves, to wait longer or to act during the run. Fault and picture cases come from tables.
 */
#include "CliRunner.h"
#include "TestPaths.h"
#include "core/Messages.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>
#include <QtTest>

#include <sys/stat.h>

using namespace CliRunner;

// talvo-lcr-cli sweep, run as a process against the simulated instrument.
class TstCliSweep : public QObject
{
    Q_OBJECT

    static Result runSweep(const QStringList &args) { return runTool(QStringList{"sweep"} + args); }

    // The name goes into the folder's name while the file is list.txt every time, so lists that
    // must exist together, as in faults_data, take different names.
    static QString writeList(const char *name, const QByteArray &content)
    {
        const QString path = freshTestDir(QStringLiteral("cli-sweep-") + QLatin1String(name)) +
                             QStringLiteral("/list.txt");
        // Opened without text mode, so line ends and a byte-order mark reach the disk exactly as
        // given. The file closes when the function returns, before the tool reads it.
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        return path;
    }

private slots:
    // Qt Test takes each private slot as a test, except that a name ending in _data fills the
    // table for the slot without that ending, which then runs once for each row. Renaming one of a
    // pair means renaming the other.
    void autoToStandardOutput();
    void listToFile();
    void faults_data();
    void faults();
    void defaultModeAndMarkedList();
    void longestList();
    void interruptDuringStepWait();
    void plotPictures_data();
    void plotPictures();
    void plotFaults();
    void jsonLines();
};

void TstCliSweep::autoToStandardOutput()
{
    // Four logarithmic points from 100 to 100000 step by a factor of 10: 100, 1000, 10000, 100000.
    // With no --out the result goes to standard output.
    const Result r = runSweep({"--mode", "freq", "--auto", "100,100000,4,log"});
    QCOMPARE(r.exitCode, 0);
    // Eight settings rows, the column header at index 8, then the values at 9 to 12.
    QCOMPARE(r.out.size(), 8 + 1 + 4);
    QVERIFY(r.out.at(0).startsWith(QLatin1String("V       ,"))); // the level row, no frequency row
    QVERIFY(r.out.at(7).startsWith(QLatin1String("SPEED   ,")));
    QCOMPARE(r.out.at(8), QStringLiteral("Frequency,Z,deg"));
    QVERIFY(r.out.at(9).startsWith(QLatin1String("100,")));
    QVERIFY(r.out.at(12).startsWith(QLatin1String("100000,")));
    // Progress and the closing message belong on standard error, which leaves standard output
    // holding the result rows alone.
    QVERIFY2(r.err.contains(QLatin1String("value 4 of 4")), qPrintable(r.err));
    QVERIFY(r.err.contains(QLatin1String(Msg::MeasurementFinished)));
}

void TstCliSweep::listToFile()
{
    // The empty line must be skipped and the blanks around 1 dropped, so the list counts as two
    // values.
    const QString list = writeList("list", "0.5\r\n\r\n 1 \r\n");
    const QString out = QFileInfo(list).absolutePath() + QStringLiteral("/out.csv");
    {
        // The block closes this file before the tool starts; its old line would show up in the row
        // checks if --out appended instead of replacing.
        QFile old(out);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content that must go\r\n");
    }
    const Result r = runSweep({"--mode", "2", "--list", list, "--params", "Cs,D", "--monitor",
                               "--step-interval", "0.05", "--no-settings", "--out", out});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.isEmpty());
    const QList<QByteArray> lines = readAll(out).split('\n');
    // Header, two rows and the empty piece after the last line end. Splitting at \n leaves the \r
    // on each line, which is why the expected texts end with it.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(0), QByteArray("Measurement Time,Voltage,Cs,D,Vmoni,Imoni\r"));
    // The time, the value as it stands in the list (blanks dropped), two values, two monitors.
    const auto row = [](const char *value) {
        // The value is inserted as pattern text, so a dot in it has to be escaped by the caller.
        // The {4} demands exactly four further fields, none of them empty.
        return QRegularExpression(
            QStringLiteral("^\\d\\d:\\d\\d:\\d\\d,%1(,[^,]+){4}\r$").arg(QLatin1String(value)));
    };
    QVERIFY2(row("0\\.5").match(QString::fromLatin1(lines.at(1))).hasMatch(),
             lines.at(1).constData());
    QVERIFY2(row("1").match(QString::fromLatin1(lines.at(2))).hasMatch(), lines.at(2).constData());
    QVERIFY(lines.at(3).isEmpty());
}

// Exit code 1 stands for arguments or list values that are refused, 4 for a list file that cannot
// be read. Each message is a piece of text that standard error must contain.
void TstCliSweep::faults_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("messages");

    const QString list = writeList("faults", "100\r\n41\r\n");
    QTest::newRow("unknown mode") << QStringList{"--mode", "4", "--auto", "100,1000,3"} << 1
                                  << QStringList{"--mode"};
    // A list over the length limit says the limit.
    QByteArray longList;
    // 32761 values, one more than the limit; longestList covers the limit itself.
    for (int i = 0; i < 32761; ++i)
        longList += "1000\r\n";
    QTest::newRow("list over the length limit")
        << QStringList{"--list", writeList("long", longList)} << 1
        << QStringList{Msg::FatalError, "more than 32760 values"};
    QTest::newRow("no list") << QStringList{} << 1 << QStringList{"--list"};
    QTest::newRow("list and auto") << QStringList{"--mode", "0", "--list", list, "--auto", "1,2,3"}
                                   << 1 << QStringList{"--list"};
    QTest::newRow("value out of range") << QStringList{"--mode", "0", "--list", list} << 1
                                        << QStringList{Msg::OutOfRange, "line 2: 41",
                                                       "--list takes values of 42 to 5000000 Hz "
                                                       "on this model."};
    QTest::newRow("count 0") << QStringList{"--mode", "0", "--auto", "100,1000,0"} << 1
                             << QStringList{Msg::OutOfRange};
    // The start 0.01 is within the limits and only 0.05 exceeds 0.02, so the message must name END
    // and not the start.
    QTest::newRow("end above the range of model 3")
        << QStringList{"--mode", "curr-cc", "--auto", "0.01,0.05,3", "--sim-model", "7680"} << 1
        << QStringList{Msg::OutOfRange,
                       "--auto END takes 0.0002 to 0.02 A on this model, not \"0.05\"."};
    // Logarithmic steps multiply by a fixed ratio, and no ratio leads away from 0.
    QTest::newRow("log from DC") << QStringList{"--mode",       "0",           "--auto",
                                                "0,1000,3,log", "--sim-model", "7610"}
                                 << 1 << QStringList{Msg::LogListNeedsPositive};
    QTest::newRow("step interval out of range")
        << QStringList{"--mode", "0", "--auto", "100,1000,3", "--step-interval", "32000.5"} << 1
        << QStringList{Msg::NumericalValueOutOfRange};
    QTest::newRow("missing list file")
        << QStringList{"--mode", "0", "--list", list + QStringLiteral(".none")} << 4
        << QStringList{Msg::ReadingFileError};
    // Only a regular file of bounded size is read as a list: these end at once with the
    // list-file message instead of blocking or filling the memory.
    const QString fifo = QFileInfo(list).absolutePath() + QStringLiteral("/fifo.txt");
    ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
    const QString big = QFileInfo(list).absolutePath() + QStringLiteral("/big.txt");
    // Setting the length gives a regular file of 52428800 bytes without building the content in
    // memory. The longest valid list in these tests is 32760 lines of 6 bytes, 196560 in all.
    QFile bigFile(big);
    if (bigFile.open(QIODevice::WriteOnly))
        bigFile.resize(50 * 1024 * 1024);
    // The part after the last slash names the row: "list fifo.txt", "list zero", "list big.txt".
    for (const QString &path : {fifo, QStringLiteral("/dev/zero"), big})
        QTest::addRow("list %s", qPrintable(path.section(QLatin1Char('/'), -1)))
            << QStringList{"--mode", "0", "--list", path} << 4
            << QStringList{Msg::ReadingFileError, path, "(" + path + ": "};
}

void TstCliSweep::faults()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QStringList, messages);
    const Result r = runSweep(args);
    QCOMPARE(r.exitCode, exitCode);
    for (const QString &message : messages)
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // A refused run must not leave even a header on standard output.
    QVERIFY(r.out.isEmpty());
}

// Without --mode the sweep is over frequency; a list saved with a UTF-8 byte-order mark (as
// some editors write it) reads as its values.
void TstCliSweep::defaultModeAndMarkedList()
{
    // The literal is split because a hex escape takes in every hex digit that follows: joined,
    // \xBF and 100 would be read as one number.
    const QString list = writeList("bom",
                                   "\xEF\xBB\xBF"
                                   "100\r\n1000\r\n");
    const Result r = runSweep({"--list", list, "--no-settings"});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(r.out.size(), 3);
    QCOMPARE(r.out.at(0), QStringLiteral("Frequency,Z,deg"));
    QVERIFY(r.out.at(1).startsWith(QLatin1String("100,")));
    QVERIFY(r.out.at(2).startsWith(QLatin1String("1000,")));
}

// A list file of the most values a sweep takes, each line ended as a file's lines are.
void TstCliSweep::longestList()
{
    constexpr int MostValues = 32760;
    QByteArray list;
    for (int i = 0; i < MostValues; ++i)
        list += "1000\r\n";
    const QString path = writeList("longest", list);
    QProcess process;
    // So many values take longer than the other runs, so finish gets a time limit of its own here.
    startTool(process,
              {"sweep", "--list", path, "--out", QFileInfo(path).absolutePath() + "/out.csv"});
    const Result r = finish(process, 180000);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err.right(400)));
    // Both %1 marks are replaced by the one arg call, giving "value 32760 of 32760".
    QVERIFY(r.err.contains(QStringLiteral("value %1 of %1").arg(MostValues)));
}

void TstCliSweep::interruptDuringStepWait()
{
    const QString list = writeList("stop", "100\r\n200\r\n300\r\n");
    const QString out = QFileInfo(list).absolutePath() + QStringLiteral("/stopped.csv");
    QProcess process;
    // The long step interval holds the run in its wait after the first value, so the interrupt
    // arrives before the second is measured.
    startTool(process, {"sweep", "--mode", "0", "--list", list, "--step-interval", "30",
                        "--no-settings", "--out", out});
    QVERIFY(interruptAfter(process, QStringLiteral("value 1 of 3"))); // acts as Stop
    const Result r = finish(process);
    QCOMPARE(r.exitCode, 7); // stopped before its end, not finished
    QVERIFY2(r.err.contains(QLatin1String("Stopped after 1 of 3 points.")), qPrintable(r.err));
    QVERIFY(!r.err.contains(QLatin1String(Msg::MeasurementFinished)));
    const QByteArray content = readAll(out);
    // Values measured before the stop stay in the file, as complete lines.
    QCOMPARE(content.count("\r\n"), 2); // the header and the first value's row
}

// A QCoreApplication is enough, since the pictures are drawn in the tool's own process; the tests
// need no display.
QTEST_GUILESS_MAIN(TstCliSweep)
// --plot draws the run's graph: a PNG that loads, an SVG that parses, for sweeps and
// interval runs, with the chart options or plain axes.
void TstCliSweep::plotPictures_data()
{
    QTest::addColumn<QStringList>("args");
    // The name's ending selects the picture format and also which check plotPictures makes.
    QTest::addColumn<QString>("name");
    QTest::newRow("log sweep, deg on the secondary axis, png")
        << QStringList{"sweep",   "--mode",  "freq",        "--auto", "100,100000,11,log",
                       "--x-log", "--y-log", "--secondary", "deg"}
        << "sweep.png";
    // A Cole-Cole plot sets reactance against resistance, hence Rs and X among the parameters.
    QTest::newRow("Cole-Cole sweep, svg")
        << QStringList{"sweep",    "--mode",     "freq",      "--auto", "100,100000,11,log",
                       "--params", "Z,deg,Rs,X", "--sim-dut", "cell",   "--cole-cole"}
        << "colecole.svg";
    QTest::newRow("interval, plain axes, svg")
        << QStringList{"interval", "--count", "5"} << "interval.svg";
    QTest::newRow("interval, png")
        << QStringList{"interval", "--count", "3", "--y-log"} << "interval.png";
}

void TstCliSweep::plotPictures()
{
    QFETCH(QStringList, args);
    QFETCH(QString, name);
    const QString dir = freshTestDir(QStringLiteral("cli-plot-") + QString::number(qHash(name)));
    const QString picture = dir + QLatin1Char('/') + name;
    const Result r = runTool(args + QStringList{"--out", dir + "/out.csv", "--plot", picture});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QFile file(picture);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.size() > 1000);
    if (name.endsWith(QLatin1String(".png"))) {
        QVERIFY(bytes.startsWith("\x89PNG"));
    } else {
        QXmlStreamReader xml(bytes);
        QVERIFY(xml.readNextStartElement());
        QCOMPARE(xml.name(), QStringLiteral("svg"));
        // The reader finds malformed XML only on reaching it, so the whole picture is read before
        // hasError is asked. An error also makes atEnd true, which ends the loop.
        while (!xml.atEnd())
            xml.readNext();
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    }
}

void TstCliSweep::plotFaults()
{
    // A picture name that is neither .png nor .svg is refused before anything is measured.
    Result r = runTool({"sweep", "--mode", "freq", "--auto", "100,1000,2", "--plot", "g.bmp"});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.err.contains(QLatin1String(".png or .svg")));
    QVERIFY(r.out.isEmpty());
    // 7 is not the name of a measured parameter, so it counts as a wrong argument.
    r = runTool({"interval", "--count", "1", "--secondary", "7", "--plot", "g.png"});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.err.contains(QLatin1String("--secondary")));
    // A folder that does not exist: a file error before anything is measured, so the run's
    // file is not even started.
    const QString dir = freshTestDir(QStringLiteral("cli-plot-fault"));
    r = runTool(
        {"interval", "--count", "2", "--out", dir + "/out.csv", "--plot", dir + "/missing/g.png"});
    QCOMPARE(r.exitCode, 4);
    QVERIFY2(r.err.contains(QStringLiteral("the folder %1/missing does not exist.").arg(dir)),
             qPrintable(r.err));
    QVERIFY(!QFile::exists(dir + "/out.csv"));
}

#include "tst_clisweep.moc"

// --jsonl: one JSON object a reading, in place of the result file, for the sweep and the
// interval run alike; it goes to one destination only.
void TstCliSweep::jsonLines()
{
    const QString dir = freshTestDir(QStringLiteral("cli-sweep-jsonl"));
    const QString path = dir + QStringLiteral("/run.jsonl");
    Result r = runSweep(
        {"--mode", "freq", "--auto", "100,1000,3,log", "--jsonl", path, "--note", "cell 4"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.isEmpty());
    QList<QByteArray> lines = readAll(path).split('\n');
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines.at(3).isEmpty());
    // The middle point is the square root of 100 times 1000, 316.23, given to four digits.
    const QStringList sets{"100", "316.2", "1000"};
    for (int i = 0; i < 3; ++i) {
        // A line that is not valid JSON yields an empty object, and the comparison of "set" then
        // fails.
        const QJsonObject o = QJsonDocument::fromJson(lines.at(i)).object();
        QCOMPARE(o.value("set").toString(), sets.at(i));
        QVERIFY2(QDateTime::fromString(o.value("time").toString(), Qt::ISODateWithMs).isValid(),
                 lines.at(i).constData());
        const QJsonObject z = o.value("values").toObject().value("Z").toObject();
        QCOMPARE(z.value("number").toDouble(), z.value("text").toString().toDouble());
        QVERIFY(o.value("values").toObject().contains("deg"));
    }

    r = runTool({"interval", "--count", "2", "--monitor", "--jsonl", path});
    QCOMPARE(r.exitCode, 0);
    lines = readAll(path).split('\n');
    // Two readings and the empty end piece. The path is the sweep's, so this also shows that a new
    // run replaces the earlier lines.
    QCOMPARE(lines.size(), 3);
    const QJsonObject o = QJsonDocument::fromJson(lines.at(1)).object();
    // An interval run steps no value, so its objects carry no "set".
    QVERIFY(!o.contains("set"));
    QVERIFY(o.value("monitor").toObject().contains("Vmoni"));

    r = runSweep({"--auto", "100,1000,3", "--jsonl", path, "--out", dir + "/out.csv"});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QLatin1String("--out and --jsonl cannot be given together")),
             qPrintable(r.err));
}
