#include "CliRunner.h"
#include "OfficeFixture.h"
#include "OfficeUser.h"
#include "TestPaths.h"
#include "core/Messages.h"
#include "core/sim/PtyHost.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <atomic>
#include <mutex>
#include <thread>

using namespace CliRunner;

// talvo-lcr-cli writing into LibreOffice Calc: a headless office that this suite starts and
// ends, reached by the tool on the office's pipe; each run saves a copy of the workbook, read
// back with read_workbook.py.
namespace {

// A serial line between the tool and a simulated instrument that keeps every byte the tool
// sends: the tool opens a pseudo-terminal of its own, whose far end is joined to the
// instrument's.
class RecordingLine
{
public:
    ~RecordingLine()
    {
        m_done = true;
        if (m_forwarder.joinable())
            m_forwarder.join();
        for (int fd : {m_toolSide, m_toolPort, m_instrument})
            if (fd >= 0)
                ::close(fd);
    }

    bool start()
    {
        if (!m_host.start())
            return false;
        m_instrument = openRaw(m_host.devicePath());
        m_toolSide = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_instrument < 0 || m_toolSide < 0 || ::grantpt(m_toolSide) != 0 ||
            ::unlockpt(m_toolSide) != 0)
            return false;
        m_path = QString::fromLocal8Bit(::ptsname(m_toolSide));
        m_toolPort = openRaw(m_path); // kept open: the tool closing its port is no hang-up
        if (m_toolPort < 0)
            return false;
        m_forwarder = std::thread([this] { forward(); });
        return true;
    }
    QString devicePath() const { return m_path; }
    QByteArray sent() const
    {
        std::lock_guard lock(m_mutex);
        return m_sent;
    }

private:
    static int openRaw(const QString &path)
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY);
        termios mode;
        if (fd >= 0 && ::tcgetattr(fd, &mode) == 0) {
            ::cfmakeraw(&mode);
            ::tcsetattr(fd, TCSANOW, &mode);
        }
        return fd;
    }

    void forward()
    {
        char buffer[4096];
        while (!m_done) {
            pollfd ends[2] = {{m_toolSide, POLLIN, 0}, {m_instrument, POLLIN, 0}};
            if (::poll(ends, 2, 50) <= 0)
                continue;
            if (ends[0].revents & POLLIN) {
                const ssize_t got = ::read(m_toolSide, buffer, sizeof buffer);
                if (got > 0) {
                    std::lock_guard lock(m_mutex);
                    m_sent.append(buffer, got);
                    if (::write(m_instrument, buffer, size_t(got)) < 0)
                        return;
                }
            }
            if (ends[1].revents & POLLIN) {
                const ssize_t got = ::read(m_instrument, buffer, sizeof buffer);
                if (got > 0 && ::write(m_toolSide, buffer, size_t(got)) < 0)
                    return;
            }
        }
    }

    PtyHost m_host;
    int m_instrument = -1;
    int m_toolSide = -1;
    int m_toolPort = -1;
    QString m_path;
    mutable std::mutex m_mutex;
    QByteArray m_sent;
    std::atomic<bool> m_done{false};
    std::thread m_forwarder;
};

} // namespace

class TstCliSheet : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void sweepToNewSheetWithChart();
    void intervalAndAcquireAtTheCursor();
    void officeCannotBeReached_data();
    void officeCannotBeReached();
    void officeThatCannotStartEndsBeforeAnyReading();
    void readingsAreWrittenAsData();
    void everyChartedRunGetsItsChart();
    void twoRunsIntoOneSharedOffice_data();
    void twoRunsIntoOneSharedOffice();
    void officeKilledMidRunLosesNoRow();
    void recoveryCopyThatCannotBeKeptIsSaidAtTheStart();
    void recoveryCopyMarkedKeptOnlyWhenTheSheetOutlivesTheTool_data();
    void recoveryCopyMarkedKeptOnlyWhenTheSheetOutlivesTheTool();
    void officeStartThatFails_data();
    void officeStartThatFails();
    void stopEndsTheWaitForTheOffice();
    void pipelineEndsWithTheTool();
    void secondaryOnlyChartKeepsItsHorizontalAxis();
    void privateOfficeKeepsItsProfile_data();
    void privateOfficeKeepsItsProfile();
    void profileInUseGivesAFreshOne();
    void nextRunGetsTheKeptProfile();
    void killedToolLeavesNoSocket();
    void missingModuleIsReported_data();
    void missingModuleIsReported();
    void cursorRefusesAnotherRunsSheet();
    // Last: these close every workbook of the suite's office.
    void closedWorkbookIsALoss_data();
    void closedWorkbookIsALoss();
    void closedWorkbookDuringAcquisitions();

private:
    Result runAgainstOffice(QStringList args, const QByteArray &input = {});
    static QJsonArray readWorkbook(const QString &path);
    QJsonArray sharedWorkbook(const QString &path);
    // The tool with no office on its pipe and no display, its data folder in `dir`: an
    // office it starts is its own.
    static void startOnItsOwn(QProcess &process, const QString &dir, QStringList args,
                              const QProcessEnvironment &extra = {});
    // The office that the tool started on its own (0 when there is none yet).
    static qint64 officeOf(const QProcess &tool);

    OfficeFixture m_office;
};

namespace {

QJsonObject sheetNamed(const QJsonArray &sheets, const QString &name)
{
    for (const QJsonValue &v : sheets)
        if (v.toObject().value("name").toString() == name)
            return v.toObject();
    return {};
}

QString text(const QJsonObject &cells, const char *cell)
{
    return cells.value(QLatin1String(cell)).toObject().value("value").toString();
}

bool isNumber(const QJsonObject &cells, const char *cell)
{
    return cells.value(QLatin1String(cell)).toObject().value("number").toBool();
}

} // namespace

void TstCliSheet::initTestCase()
{
    QString error;
    QVERIFY2(m_office.start(&error), qPrintable(error));
}

void TstCliSheet::cleanupTestCase() { m_office.stop(); }

// The tool on the suite's office (an office it did not start, so it stays open).
Result TstCliSheet::runAgainstOffice(QStringList args, const QByteArray &input)
{
    args << "--office-pipe" << m_office.options().pipeName;
    QProcess process;
    startTool(process, args);
    process.write(input);
    process.closeWriteChannel();
    return finish(process, 120000);
}

QJsonArray TstCliSheet::readWorkbook(const QString &path)
{
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(READ_WORKBOOK_SCRIPT), path});
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0) {
        qWarning() << reader.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(reader.readAllStandardOutput())
        .object()
        .value("sheets")
        .toArray();
}

void TstCliSheet::sweepToNewSheetWithChart()
{
    const QString book = freshTestDir(QStringLiteral("cli-sheet-sweep")) + "/sweep.xlsx";
    const Result r = runAgainstOffice({"sweep", "--mode", "freq", "--auto", "100,100000,7,log",
                                       "--params", "Z,deg,Rs,X", "--sheet", "new", "--graph",
                                       "--x-log", "--secondary", "deg", // by name
                                       "--workbook-out", book});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));

    const QJsonArray sheets = readWorkbook(book);
    QVERIFY(!sheets.isEmpty());
    // The new sheet goes in front of the workbook's own.
    QCOMPARE(sheets.first().toObject().value("name").toString(),
             QStringLiteral("Frequency Characteristics 1"));
    const QJsonObject sheet = sheets.first().toObject();
    const QJsonObject cells = sheet.value("cells").toObject();
    QCOMPARE(text(cells, "A1"), QStringLiteral("Frequency"));
    QCOMPARE(text(cells, "B1"), QStringLiteral("Z(ohm)"));
    QCOMPARE(text(cells, "C1"), QStringLiteral("deg(deg)"));
    QCOMPARE(text(cells, "E1"), QStringLiteral("X(ohm)"));
    // Seven rows of numbers, the first at 100 Hz; nothing below them in the data columns.
    QVERIFY(isNumber(cells, "A2"));
    QCOMPARE(text(cells, "A2").toDouble(), 100.0);
    QCOMPARE(text(cells, "A8").toDouble(), 100000.0);
    for (const char *cell : {"B2", "C2", "D5", "E8"})
        QVERIFY2(isNumber(cells, cell), cell);
    QVERIFY(!cells.contains("A9"));
    // The settings block beside the data: names in column J, values in K.
    QVERIFY(!text(cells, "J2").isEmpty());

    const QJsonArray charts = sheet.value("charts").toArray();
    QCOMPARE(charts.size(), 1);
    const QJsonObject chart = charts.first().toObject();
    QCOMPARE(chart.value("series").toInt(), 4);
    QVERIFY(chart.value("logarithmic").toBool());
    QVERIFY(chart.value("scientificTicks").toBool());
    QVERIFY(chart.value("secondaryRight").toBool()); // deg on the secondary axis
    QVERIFY(chart.value("legend").toBool());         // naming the four series
}

// An interval run writes its header and rows at the active cell; the single acquisitions
// that follow write at the cursor where the interval run left it.
void TstCliSheet::intervalAndAcquireAtTheCursor()
{
    const QString dir = freshTestDir(QStringLiteral("cli-sheet-cursor"));
    Result r = runAgainstOffice({"interval", "--count", "3", "--interval", "0", "--params", "Z,deg",
                                 "--sheet", "cursor", "--workbook-out", dir + "/interval.xlsx"});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QJsonArray sheets = readWorkbook(dir + "/interval.xlsx");
    QVERIFY(!sheets.isEmpty());
    const QString active = sheets.first().toObject().value("name").toString();
    QJsonObject cells = sheets.first().toObject().value("cells").toObject();
    QCOMPARE(text(cells, "A1"), QStringLiteral("Measurement Time"));
    QCOMPARE(text(cells, "B1"), QStringLiteral("Z(ohm)"));
    QCOMPARE(text(cells, "C1"), QStringLiteral("deg(deg)"));
    QVERIFY(isNumber(cells, "B4"));
    QVERIFY(isNumber(cells, "C4"));

    r = runAgainstOffice({"acquire", "--params", "Z,deg", "--sheet", "cursor", "--workbook-out",
                          dir + "/acquire.xlsx"},
                         "\n\n");
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(r.out.size(), 2); // each row's display texts
    sheets = readWorkbook(dir + "/acquire.xlsx");
    cells = sheetNamed(sheets, active).value("cells").toObject();
    QCOMPARE(text(cells, "A1"), QStringLiteral("Z"));
    QCOMPARE(text(cells, "B1"), QStringLiteral("deg"));
    QVERIFY(isNumber(cells, "A2"));
    QVERIFY(isNumber(cells, "B3"));
}

void TstCliSheet::officeCannotBeReached_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("sweep") << QStringList{"sweep",      "--mode",  "freq", "--auto",
                                          "100,1000,3", "--sheet", "new",  "--graph"}
                           << 5;
    // The cursor needs a workbook open for the user: refused, naming the way that works.
    QTest::newRow("interval") << QStringList{"interval", "--count", "2", "--sheet", "cursor"} << 1;
    QTest::newRow("acquire") << QStringList{"acquire", "--sheet", "cursor"} << 1;
}

// No office listens on the pipe and none can be started: exit code 5 and the message, before
// any row is measured.
void TstCliSheet::officeCannotBeReached()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TALVO_LCR_SOFFICE", "/nonexistent/soffice");
    env.remove("DISPLAY");
    process.setProcessEnvironment(env);
    const QString unusedPipe =
        QStringLiteral("talvo_lcr_test_unused_%1").arg(QCoreApplication::applicationPid());
    startTool(process, args << "--office-pipe" << unusedPipe);
    process.write("\n");
    process.closeWriteChannel();
    const Result r = finish(process, 60000);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains("LibreOffice Calc"), qPrintable(r.err));
    if (exitCode == 1)
        QVERIFY2(r.err.contains("--sheet new --workbook-out"), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
}

// The office starts beside the meter's connection and the settings query: one that cannot be
// started ends the run with exit code 5 once those are done, before any reading is asked for.
void TstCliSheet::officeThatCannotStartEndsBeforeAnyReading()
{
    RecordingLine line;
    QVERIFY(line.start());
    const QString dir = freshTestDir(QStringLiteral("cli-sheet-no-reading"));
    const QString program = dir + "/failing-soffice";
    QFile file(program);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nsleep 1\nexit 1\n"); // ends while the meter is being asked
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment extra;
    extra.insert("TALVO_LCR_SOFFICE", program);
    QProcess tool;
    startOnItsOwn(tool, dir,
                  {"sweep", "--port", line.devicePath(), "--mode", "freq", "--auto", "100,1000,3",
                   "--sheet", "new", "--graph"},
                  extra);
    const Result r = finish(tool, 60000);
    QCOMPARE(r.exitCode, 5);
    QVERIFY2(r.err.contains("LibreOffice Calc could not be started: "), qPrintable(r.err));
    const QByteArray sent = line.sent();
    QVERIFY2(sent.contains("*IDN?"), sent.constData()); // the meter was connected meanwhile
    QVERIFY2(!sent.contains("*TRG") && !sent.contains("MEAS?") && !sent.contains("TRIG EXT"),
             sent.constData());
}

// Replies that read as formulas are written as text; real readings as numbers; the saved
// workbook holds no formula at all.
void TstCliSheet::readingsAreWrittenAsData()
{
    const QString book = freshTestDir(QStringLiteral("cli-sheet-formula")) + "/formula.xlsx";
    const Result r = runAgainstOffice({"interval", "--count", "3", "--params", "Z,deg,Rs,X",
                                       "--sim-fault", "formula", "--sim-fault-after", "1",
                                       "--sheet", "new", "--workbook-out", book});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QJsonObject sheet = readWorkbook(book).first().toObject();
    QCOMPARE(sheet.value("formulas").toInt(), 0);
    const QJsonObject cells = sheet.value("cells").toObject();
    for (const char *cell : {"B2", "C2", "D2", "E2", "D3", "E4"})
        QVERIFY2(isNumber(cells, cell), cell); // the sound first row, the later real fields
    QCOMPARE(text(cells, "B3"), QStringLiteral("=1+1"));
    QVERIFY(!isNumber(cells, "B3"));
    QCOMPARE(text(cells, "C4"), QStringLiteral("=WEBSERVICE(\"http://127.0.0.1:9/\")"));
    QVERIFY(cells.value("A2").toObject().value("time").toBool()); // the clock time
}

static int chartCount(const QJsonArray &sheets)
{
    int count = 0;
    for (const QJsonValue &s : sheets)
        count += int(s.toObject().value("charts").toArray().size());
    return count;
}

// The workbook that the runs without a copy of their own write into, saved by a cursor run
// (which saves the workbook of its cursor) and read back.
QJsonArray TstCliSheet::sharedWorkbook(const QString &path)
{
    // Acquisitions without a row: nothing written, the cursor's workbook saved.
    const Result r = runAgainstOffice({"acquire", "--sheet", "cursor", "--workbook-out", path});
    if (r.exitCode != 0)
        qWarning() << r.err;
    return readWorkbook(path);
}

// Three charted sweeps and a charted interval into a workbook that already holds a chart
// ("Chart 1" at least): four more charts, every run a success. A run that saves a copy of its
// workbook has a workbook of its own: the copy holds its sheet and chart alone.
void TstCliSheet::everyChartedRunGetsItsChart()
{
    const QString dir = freshTestDir(QStringLiteral("cli-sheet-charts"));
    const QStringList sweep{"sweep",   "--mode", "freq",    "--auto",   "100,10000,5,log",
                            "--sheet", "new",    "--graph", "--params", "Z,deg"};
    Result r = runAgainstOffice(sweep);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const int before = chartCount(sharedWorkbook(dir + "/before.xlsx"));
    QVERIFY(before >= 1);
    for (int i = 0; i < 3; ++i) {
        r = runAgainstOffice(sweep);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    }
    r = runAgainstOffice(
        {"interval", "--count", "4", "--params", "Z,deg", "--sheet", "new", "--graph"});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QJsonArray after = sharedWorkbook(dir + "/after.xlsx");
    QCOMPARE(chartCount(after), before + 4);

    r = runAgainstOffice(sweep + QStringList{"--workbook-out", dir + "/own.xlsx"});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QJsonArray own = readWorkbook(dir + "/own.xlsx");
    QCOMPARE(chartCount(own), 1);
    // The chart was built as the rows came; where the vertical axis crosses the linear
    // horizontal one (its minimum, as the office chose it for all the rows) was set at the end.
    const QJsonArray crossings = own.first()
                                     .toObject()
                                     .value("charts")
                                     .toArray()
                                     .first()
                                     .toObject()
                                     .value("crossesAt")
                                     .toArray();
    QCOMPARE(crossings.size(), 1);
    QVERIFY(crossings.first().toDouble() >= 0 && crossings.first().toDouble() <= 100);
    QStringList withRows;
    for (const QJsonValue &v : own)
        if (v.toObject().value("cells").toObject().contains("A1"))
            withRows << v.toObject().value("name").toString();
    QCOMPARE(withRows, QStringList{"Frequency Characteristics 1"});
    // The shared workbook did not get that run's sheet.
    QCOMPARE(chartCount(sharedWorkbook(dir + "/later.xlsx")), before + 4);
}

static QJsonObject sheetStartingWith(const QJsonArray &sheets, const QString &prefix,
                                     const QString &firstHeader)
{
    for (const QJsonValue &v : sheets) {
        const QJsonObject s = v.toObject();
        if (s.value("name").toString().startsWith(prefix) &&
            text(s.value("cells").toObject(), "A1") == firstHeader)
            return s;
    }
    return {};
}

void TstCliSheet::twoRunsIntoOneSharedOffice_data()
{
    // Whether the sweep and the interval save a workbook of their own.
    QTest::addColumn<bool>("sweepOwn");
    QTest::addColumn<bool>("intervalOwn");
    QTest::newRow("each saving its own workbook") << true << true;
    QTest::newRow("into one workbook") << false << false;
    // One run makes its workbook, which becomes the office's current one, while the other
    // adds its sheet to the workbook that was current.
    QTest::newRow("sweep into its own, interval into the shared") << true << false;
    QTest::newRow("interval into its own, sweep into the shared") << false << true;
}

// A sweep and an interval at the same time into the office that every run shares: neither
// ends it under the other, each writes its own sheet whole, whether it makes a workbook of its
// own (to save it) or adds its sheet to the workbook open in the office.
void TstCliSheet::twoRunsIntoOneSharedOffice()
{
    QFETCH(bool, sweepOwn);
    QFETCH(bool, intervalOwn);
    const QString dir = freshTestDir(QStringLiteral("cli-sheet-two-runs"));
    const QString pipe = m_office.options().pipeName;
    QStringList sweepArgs{"sweep",    "--mode", "freq",    "--auto", "100,100000,60,log",
                          "--params", "Z,deg",  "--sheet", "new",    "--office-pipe",
                          pipe};
    QStringList intervalArgs{"interval", "--count",       "40", "--params", "Z,deg", "--sheet",
                             "new",      "--office-pipe", pipe};
    if (sweepOwn)
        sweepArgs << "--workbook-out" << dir + "/sweep.xlsx";
    if (intervalOwn)
        intervalArgs << "--workbook-out" << dir + "/interval.xlsx";
    // A workbook open already, which a run without a copy of its own adds its sheet to.
    const Result before = runAgainstOffice({"interval", "--count", "1", "--sheet", "new"});
    QVERIFY2(before.exitCode == 0, qPrintable(before.err));
    QProcess sweep;
    startTool(sweep, sweepArgs);
    QProcess interval;
    startTool(interval, intervalArgs);
    sweep.closeWriteChannel();
    interval.closeWriteChannel();
    const Result s = finish(sweep, 180000);
    const Result i = finish(interval, 180000);
    // The end of what each printed: the progress lines come first.
    QVERIFY2(s.exitCode == 0, qPrintable(s.err.right(600)));
    QVERIFY2(i.exitCode == 0, qPrintable(i.err.right(600)));
    if (!sweepOwn || !intervalOwn)
        sharedWorkbook(dir + (sweepOwn ? "/interval.xlsx" : "/sweep.xlsx"));
    if (!sweepOwn && !intervalOwn)
        QFile::copy(dir + "/sweep.xlsx", dir + "/interval.xlsx");

    const QJsonObject sweepSheet = sheetStartingWith(readWorkbook(dir + "/sweep.xlsx"),
                                                     "Frequency Characteristics", "Frequency");
    QJsonObject cells = sweepSheet.value("cells").toObject();
    for (int row = 2; row <= 61; ++row)
        QVERIFY2(isNumber(cells, qPrintable(QStringLiteral("B%1").arg(row))),
                 qPrintable(QString::number(row)));
    QVERIFY(!cells.contains("A62"));
    const QJsonObject intervalSheet =
        sheetStartingWith(readWorkbook(dir + "/interval.xlsx"), "time", "Measurement Time");
    cells = intervalSheet.value("cells").toObject();
    for (int row = 2; row <= 41; ++row)
        QVERIFY2(isNumber(cells, qPrintable(QStringLiteral("B%1").arg(row))),
                 qPrintable(QString::number(row)));
    QVERIFY(!cells.contains("A42"));
}

void TstCliSheet::startOnItsOwn(QProcess &process, const QString &dir, QStringList args,
                                const QProcessEnvironment &extra)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.insert("XDG_DATA_HOME", dir + "/data");
    env.insert("XDG_CACHE_HOME", dir + "/cache");
    for (const QString &key : extra.keys())
        env.insert(key, extra.value(key));
    process.setProcessEnvironment(env);
    const QString pipe = QStringLiteral("talvo_lcr_test_own_%1_%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QFileInfo(dir).fileName());
    startTool(process, args << "--office-pipe" << pipe);
    process.closeWriteChannel();
}

// The office of a run is killed mid-run: the run measures to its end, says at once that the
// sheet lacks rows and where they all are, and ends with exit code 5; the recovery file holds
// every row.
void TstCliSheet::officeKilledMidRunLosesNoRow()
{
    const QString dir = freshTestDir(QStringLiteral("cli-sheet-killed"));
    QProcess tool;
    startOnItsOwn(tool, dir,
                  {"interval", "--count", "150", "--interval", "0.05", "--params", "Z,deg",
                   "--sheet", "new"});
    QVERIFY2(waitForError(tool, "measurement 20 of 150", 120000), "the run did not start");
    // The office is the run's own: the only soffice.bin on a pipe named after the tool.
    QProcess find;
    find.start("pgrep", {"-f", QStringLiteral("soffice.bin.*_run_%1_").arg(tool.processId())});
    find.waitForFinished();
    const qint64 office = find.readAllStandardOutput().trimmed().split('\n').first().toLongLong();
    QVERIFY(office > 0);
    ::kill(pid_t(office), SIGKILL);
    const Result r = finish(tool, 120000);
    QCOMPARE(r.exitCode, 5);
    QVERIFY2(r.err.contains("went away during the run"), qPrintable(r.err));
    QVERIFY2(r.err.contains("measurement 150 of 150"), qPrintable(r.err)); // measured to the end
    const QStringList files = QDir(dir + "/data/talvo-lcr/runs").entryList({"*.csv"}, QDir::Files);
    QCOMPARE(files.size(), 1);
    QVERIFY2(r.err.contains(files.first()), qPrintable(r.err)); // the message names it
    const QList<QByteArray> lines =
        readAll(dir + "/data/talvo-lcr/runs/" + files.first()).split('\n');
    int rows = 0;
    for (const QByteArray &line : lines)
        if (QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d,"))
                .match(QString::fromLatin1(line))
                .hasMatch())
            ++rows;
    QCOMPARE(rows, 150);
    // The catalogue of runs has the run as a sheet lost, with every row.
    QProcess runs;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", dir + "/data");
    runs.setProcessEnvironment(env);
    startTool(runs, {"runs", "--json"});
    const Result listed = finish(runs, 60000);
    QVERIFY2(listed.exitCode == 0, qPrintable(listed.err));
    const QJsonArray list = QJsonDocument::fromJson(listed.out.join('\n').toUtf8()).array();
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().toObject().value("status").toString(), QStringLiteral("sheet lost"));
    QCOMPARE(list.first().toObject().value("points").toInt(), 150);
}

// A data folder that cannot be made: the run says at its start that no recovery copy is kept,
// then measures and writes its sheet as usual.
void TstCliSheet::recoveryCopyThatCannotBeKeptIsSaidAtTheStart()
{
    const QString dir = freshTestDir(QStringLiteral("cli-sheet-no-recovery"));
    QFile blocker(dir + "/data");
    QVERIFY(blocker.open(QIODevice::WriteOnly)); // a plain file where the data folder would be
    blocker.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", blocker.fileName());
    QProcess process;
    process.setProcessEnvironment(env);
    startTool(process, {"interval", "--count", "3", "--interval", "0", "--params", "Z,deg",
                        "--sheet", "new", "--office-pipe", m_office.options().pipeName});
    process.closeWriteChannel();
    const Result r = finish(process, 120000);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const qsizetype warning = r.err.indexOf("The recovery copy of this run cannot be kept");
    QVERIFY2(warning >= 0 && r.err.contains(blocker.fileName()), qPrintable(r.err));
    QVERIFY2(warning < r.err.indexOf("measurement 1 of 3"), qPrintable(r.err));
    QVERIFY(r.err.contains(QLatin1String(Msg::MeasurementFinished)));
}

void TstCliSheet::recoveryCopyMarkedKeptOnlyWhenTheSheetOutlivesTheTool_data()
{
    QTest::addColumn<bool>("ownOffice");
    QTest::newRow("shared office, which stays open") << false;
    QTest::newRow("own office, ended with no copy saved") << true;
}

// After a whole run the recovery copy is unlocked; it is marked as kept elsewhere (and so may
// be pruned) only when the sheet outlives the tool.
void TstCliSheet::recoveryCopyMarkedKeptOnlyWhenTheSheetOutlivesTheTool()
{
    QFETCH(bool, ownOffice);
    const QString dir = freshTestDir(QStringLiteral("cli-sheet-recovery-kept"));
    const QStringList args{"interval", "--count", "2",       "--interval", "0",
                           "--params", "Z",       "--sheet", "new"};
    QProcess process;
    if (ownOffice) {
        startOnItsOwn(process, dir, args);
    } else {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", dir + "/data");
        process.setProcessEnvironment(env);
        startTool(process, args + QStringList{"--office-pipe", m_office.options().pipeName});
        process.closeWriteChannel();
    }
    const Result r = finish(process, 120000);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QStringList files = QDir(dir + "/data/talvo-lcr/runs").entryList(QDir::Files);
    QVERIFY(!files.isEmpty() && files.first().endsWith(QLatin1String(".csv")));
    // Its rows are in the catalogue of runs in either case.
    QStringList expected{files.first(), files.first() + QStringLiteral(".catalogued")};
    if (!ownOffice)
        expected << files.first() + QStringLiteral(".saved");
    QCOMPARE(files, expected);
}

void TstCliSheet::officeStartThatFails_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("message");
    QTest::newRow("hangs") << "echo $$ > \"$PIDFILE\"; exec sleep 600"
                           << "did not answer within 3 s and was ended";
    QTest::newRow("exits at once") << "echo $$ > \"$PIDFILE\"; exit 3"
                                   << "ended at once, with exit code 3";
}

// A start command that hangs is ended after the bound, one that exits is not waited for;
// either is reported as a failed start, not as a missing program.
void TstCliSheet::officeStartThatFails()
{
    QFETCH(QString, script);
    QFETCH(QString, message);
    const QString dir = freshTestDir(QStringLiteral("cli-sheet-start-") + QTest::currentDataTag());
    const QString program = dir + "/fake-soffice";
    QFile file(program);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(("#!/bin/sh\n" + script + "\n").toUtf8());
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment extra;
    extra.insert("TALVO_LCR_SOFFICE", program);
    extra.insert("TALVO_LCR_OFFICE_START_TIMEOUT", "3");
    extra.insert("PIDFILE", dir + "/pid");
    QElapsedTimer clock;
    clock.start();
    QProcess tool;
    startOnItsOwn(tool, dir, {"sweep", "--mode", "freq", "--auto", "100,1000,3", "--sheet", "new"},
                  extra);
    const Result r = finish(tool, 60000);
    QCOMPARE(r.exitCode, 5);
    QVERIFY2(r.err.contains("LibreOffice Calc could not be started: "), qPrintable(r.err));
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(clock.elapsed() < 30000);
    const qint64 started = readAll(dir + "/pid").trimmed().toLongLong();
    QVERIFY(started > 0);
    // Ended (at most a zombie that init reaps).
    QTRY_VERIFY_WITH_TIMEOUT(::kill(pid_t(started), 0) != 0 ||
                                 readAll(QStringLiteral("/proc/%1/stat").arg(started))
                                     .contains(") Z "),
                             10000);
}

// Ctrl+C while the office is starting ends the wait at once, and the start with it.
void TstCliSheet::stopEndsTheWaitForTheOffice()
{
    const QString dir = freshTestDir(QStringLiteral("cli-sheet-stop-start"));
    const QString program = dir + "/fake-soffice";
    QFile file(program);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nexec sleep 600\n");
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment extra;
    extra.insert("TALVO_LCR_SOFFICE", program);
    extra.insert("TALVO_LCR_OFFICE_START_TIMEOUT", "300");
    QProcess tool;
    startOnItsOwn(tool, dir, {"interval", "--count", "3", "--sheet", "new"}, extra);
    QTest::qWait(3000);
    QElapsedTimer clock;
    clock.start();
    ::kill(pid_t(tool.processId()), SIGINT);
    const Result r = finish(tool, 60000);
    QVERIFY(clock.elapsed() < 15000);
    QCOMPARE(r.exitCode, 7);
    QVERIFY2(r.err.contains("the start was cancelled"), qPrintable(r.err));
}

// The office never holds the tool's output: `tool | cat` ends when the tool ends, even while
// a process the office left behind still runs, and what the office prints goes to its log.
void TstCliSheet::pipelineEndsWithTheTool()
{
    const QString dir = freshTestDir(QStringLiteral("cli-sheet-pipeline"));
    const QString program = dir + "/noisy-soffice";
    QFile file(program);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        "#!/bin/sh\necho office-noise; echo office-noise >&2\n"
        "setsid sleep 300 & echo $! > \"$PIDFILE\"\nexec soffice \"$@\"\n");
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.insert("XDG_CACHE_HOME", dir + "/cache");
    env.insert("XDG_DATA_HOME", dir + "/data");
    env.insert("TALVO_LCR_SOFFICE", program);
    env.insert("PIDFILE", dir + "/pid");
    QProcess shell;
    shell.setProcessEnvironment(env);
    shell.start("/bin/sh", {"-c", QStringLiteral("'%1' interval --count 2 --params Z --sheet new "
                                                 "--office-pipe talvo_lcr_test_pipeline_%2 | cat")
                                      .arg(TALVO_LCR_CLI)
                                      .arg(QCoreApplication::applicationPid())});
    shell.closeWriteChannel();
    const bool ended = shell.waitForFinished(150000);
    const qint64 stray = readAll(dir + "/pid").trimmed().toLongLong();
    if (stray > 0)
        ::kill(pid_t(stray), SIGKILL);
    if (!ended)
        shell.kill();
    QVERIFY2(ended, "the pipeline waited for the office");
    QVERIFY(!shell.readAllStandardOutput().contains("office-noise"));
    QVERIFY(!shell.readAllStandardError().contains("office-noise"));
    QVERIFY(readAll(dir + "/cache/talvo-lcr/office.log").contains("office-noise"));
}

// Every parameter on the secondary axis: the saved .xlsx still has the horizontal axis with
// its title.
void TstCliSheet::secondaryOnlyChartKeepsItsHorizontalAxis()
{
    const QString book = freshTestDir(QStringLiteral("cli-sheet-secondary")) + "/secondary.xlsx";
    const Result r = runAgainstOffice({"sweep", "--mode", "freq", "--auto", "100,100000,7,log",
                                       "--params", "Z,deg,Rs,X", "--sheet", "new", "--graph",
                                       "--secondary", "1,2,3,4", "--workbook-out", book});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QJsonArray charts = readWorkbook(book).first().toObject().value("charts").toArray();
    QCOMPARE(charts.size(), 1);
    QVERIFY(charts.first().toObject().value("horizontalAxisTitled").toBool());
}

qint64 TstCliSheet::officeOf(const QProcess &tool)
{
    QProcess find;
    find.start("pgrep", {"-f", QStringLiteral("soffice.bin.*_run_%1_").arg(tool.processId())});
    find.waitForFinished();
    return find.readAllStandardOutput().trimmed().split('\n').first().toLongLong();
}

void TstCliSheet::privateOfficeKeepsItsProfile_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("used before") << "";
    QTest::newRow("profile is a file") << "office-profile";
    QTest::newRow("user folder is a file") << "office-profile/user";
    QTest::newRow("settings are garbage") << "office-profile/user/registrymodifications.xcu";
}

// A private office starts on the profile kept in the cache folder, at once on one that an
// office of this program used before; one it cannot start on is made anew, and the run goes
// on. The office's pipe goes with it.
void TstCliSheet::privateOfficeKeepsItsProfile()
{
    QFETCH(QString, damage);
    const QString dir = freshTestDir(QStringLiteral("cli-sheet-profile"));
    const QString kept = dir + "/cache/talvo-lcr/office-profile";
    const QStringList sweep{"sweep", "--mode", "freq", "--auto", "100,1000,3", "--sheet", "new"};
    for (int run = 0; run < 2; ++run) {
        if (run == 1 && !damage.isEmpty()) {
            const QString path = dir + "/cache/talvo-lcr/" + damage;
            QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4000, '\x93'));
        }
        // An office that takes a profile for an older version's runs its graphics self-tests
        // before it answers (and writes this log): the first run's office marked the kept
        // profile as its own, and the next one on it skips them.
        const QString selfTests = kept + "/user/GraphicsRenderTests.log";
        if (run == 1)
            QFile::remove(selfTests);
        QProcess tool;
        startOnItsOwn(tool, dir, sweep);
        const QString pipe = QStringLiteral("/tmp/OSL_PIPE_%1_talvo_lcr_test_own_%2_%3_run_%4_1")
                                 .arg(::getuid())
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QFileInfo(dir).fileName())
                                 .arg(tool.processId());
        const Result r = finish(tool, 120000);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY(QFileInfo(kept + "/user/registrymodifications.xcu").isFile());
        if (run == 1 && damage.isEmpty())
            QVERIFY(!QFileInfo::exists(selfTests));
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(pipe), 15000);
    }
}

// While one run's office holds the kept profile, a second run at the same time starts its own
// office on a fresh one: each run has its own office, and both end well.
void TstCliSheet::profileInUseGivesAFreshOne()
{
    const QString dir = freshTestDir(QStringLiteral("cli-sheet-profile-busy"));
    QProcess first;
    // The first run lasts as long as the second may take to start its office; it is stopped
    // once the second has ended.
    startOnItsOwn(first, dir,
                  {"interval", "--count", "4000", "--interval", "0.05", "--sheet", "new"});
    QVERIFY2(waitForError(first, "measurement 2 of 4000", 120000), "the first run did not start");
    QProcess second;
    startOnItsOwn(second, dir, {"interval", "--count", "3", "--sheet", "new"});
    // A fresh profile takes the office a while to make, the longer on a loaded machine; an office
    // on a fresh profile restarts itself once: its command line is read while it is there, from the
    // pid found at that moment.
    QByteArray command;
    QDeadlineTimer deadline(150000);
    while (command.isEmpty() && second.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        if (const qint64 office = officeOf(second); office > 0)
            command = readAll(QStringLiteral("/proc/%1/cmdline").arg(office));
        if (command.isEmpty())
            QTest::qWait(50);
    }
    // Without an office seen, what the second run said tells why.
    QVERIFY2(!command.isEmpty(), second.readAllStandardError().constData());
    const Result secondRun = finish(second, 120000);
    QVERIFY2(secondRun.exitCode == 0, qPrintable(secondRun.err));
    QVERIFY2(!command.contains("office-profile"), command.constData());
    QVERIFY(first.state() == QProcess::Running); // its office was not the second run's
    ::kill(pid_t(first.processId()), SIGINT);
    const Result r = finish(first, 120000);
    QVERIFY2(r.exitCode == 7, qPrintable(r.err)); // stopped, and its sheet still answered
    QVERIFY2(!r.err.contains("went away"), qPrintable(r.err));
}

// A run ends without waiting for its office's shutdown; a run started right after it still
// gets the kept profile, once that office has let it go.
void TstCliSheet::nextRunGetsTheKeptProfile()
{
    const QString dir = freshTestDir(QStringLiteral("cli-sheet-profile-next"));
    for (int run = 0; run < 2; ++run) {
        QProcess tool;
        startOnItsOwn(tool, dir,
                      {"sweep", "--mode", "freq", "--auto", "100,1000,3", "--sheet", "new"});
        const Result r = finish(tool, 120000);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    }
    QProcess next;
    startOnItsOwn(next, dir,
                  {"interval", "--count", "400", "--interval", "0.05", "--sheet", "new"});
    QVERIFY2(waitForError(next, "measurement 2 of 400", 120000), "the run did not start");
    const QByteArray command = readAll(QStringLiteral("/proc/%1/cmdline").arg(officeOf(next)));
    ::kill(pid_t(next.processId()), SIGINT);
    const Result r = finish(next, 120000);
    QCOMPARE(r.exitCode, 7);
    QVERIFY2(command.contains(QFile::encodeName(dir + "/cache/talvo-lcr/office-profile")),
             command.constData());
}

// A tool killed mid-run takes its office with it, and the office's two pipes in /tmp: the one
// of the run and the one of its profile (named after the MD5 of the profile's URL in UTF-16).
void TstCliSheet::killedToolLeavesNoSocket()
{
    const QString dir = freshTestDir(QStringLiteral("cli-sheet-killed-tool"));
    QProcess tool;
    startOnItsOwn(tool, dir,
                  {"interval", "--count", "400", "--interval", "0.05", "--sheet", "new"});
    QVERIFY2(waitForError(tool, "measurement 2 of 400", 120000), "the run did not start");
    const qint64 office = officeOf(tool);
    QVERIFY(office > 0);
    const QString url = "file://" + dir + "/cache/talvo-lcr/office-profile";
    QString hash;
    for (const char byte :
         QCryptographicHash::hash(QByteArray(reinterpret_cast<const char *>(url.utf16()),
                                             url.size() * 2),
                                  QCryptographicHash::Md5))
        hash += QString::number(uchar(byte), 16);
    const QString prefix = QStringLiteral("/tmp/OSL_PIPE_%1_").arg(::getuid());
    const QStringList sockets{prefix + QStringLiteral("talvo_lcr_test_own_%1_%2_run_%3_1")
                                           .arg(QCoreApplication::applicationPid())
                                           .arg(QFileInfo(dir).fileName())
                                           .arg(tool.processId()),
                              prefix + "SingleOfficeIPC_" + hash};
    for (const QString &socket : sockets)
        QVERIFY2(QFileInfo::exists(socket), qPrintable(socket));
    ::kill(pid_t(tool.processId()), SIGKILL);
    tool.waitForFinished();
    QTRY_VERIFY_WITH_TIMEOUT(::kill(pid_t(office), 0) != 0, 30000);
    for (const QString &socket : sockets)
        QTRY_VERIFY2_WITH_TIMEOUT(!QFileInfo::exists(socket), qPrintable(socket), 15000);
}
void TstCliSheet::missingModuleIsReported_data()
{
    QTest::addColumn<QStringList>("destination");
    QTest::addColumn<QString>("module");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("sheet") << QStringList{"--sheet", "new"} << "talvo-lcr-calc.so" << 5;
    QTest::newRow("picture") << QStringList{"--plot", "sweep.png"} << "talvo-lcr-plot.so" << 4;
}

// The tool loads its Calc and picture modules only for the runs that use them: without the
// modules a text-file run still works, and a run to a sheet ends like a missing office (exit
// code 5), one with a picture like a file error (4), naming the module, before anything is
// measured.
void TstCliSheet::missingModuleIsReported()
{
    QFETCH(QStringList, destination);
    QFETCH(QString, module);
    QFETCH(int, exitCode);
    const QString dir = freshTestDir(QStringLiteral("cli-no-module-") + QTest::currentDataTag());
    const QString tool = dir + "/talvo-lcr-cli";
    QVERIFY(QFile::copy(QStringLiteral(TALVO_LCR_CLI), tool));
    const QStringList sweep{"sweep", "--port", "sim", "--mode", "freq", "--auto", "100,1000,3"};
    QProcess text;
    text.setWorkingDirectory(dir);
    text.start(tool, sweep);
    QVERIFY(text.waitForFinished(60000));
    QCOMPARE(text.exitCode(), 0);
    QProcess run;
    run.setWorkingDirectory(dir);
    run.start(tool, sweep + destination);
    QVERIFY(run.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(run.readAllStandardError());
    QCOMPARE(run.exitCode(), exitCode);
    QVERIFY2(err.contains("module") && err.contains(module), qPrintable(err));
    QVERIFY2(!err.contains("value 1 of"), qPrintable(err)); // nothing measured
}

namespace {

// The recovery file that a message names, and the number of data rows in it (lines that begin
// with a clock time or a setting value).
int recoveryRows(const QString &message, QString *path)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Every row measured is in (\\S+)")).match(message);
    if (!m.hasMatch())
        return -1;
    *path = m.captured(1);
    int rows = 0;
    for (const QByteArray &line : readAll(*path).split('\n'))
        if (!line.isEmpty() && std::isdigit(static_cast<unsigned char>(line.at(0))))
            ++rows;
    return rows;
}

} // namespace

// A cursor run started while a sweep writes its new sheet, the cursor being on that sheet:
// refused with a message naming it, and the sweep's sheet keeps its own rows.
void TstCliSheet::cursorRefusesAnotherRunsSheet()
{
    const QString dir = freshTestDir(QStringLiteral("cli-sheet-cursor-busy"));
    QProcess sweep;
    startTool(sweep,
              {"sweep", "--mode", "freq", "--auto", "100,100000,40,log", "--params", "Z,deg",
               "--sheet", "new", "--sim-pace", "--office-pipe", m_office.options().pipeName});
    sweep.closeWriteChannel();
    QVERIFY2(waitForError(sweep, "value 5 of 40", 120000), "the sweep did not start");
    const Result cursor = runAgainstOffice(
        {"interval", "--count", "3", "--interval", "0", "--params", "Z,deg", "--sheet", "cursor"});
    QCOMPARE(cursor.exitCode, 5);
    QVERIFY2(cursor.err.contains("which another run is writing"), qPrintable(cursor.err));
    const Result s = finish(sweep, 120000);
    QVERIFY2(s.exitCode == 0, qPrintable(s.err.right(600)));
    const QJsonObject sheet = sheetStartingWith(sharedWorkbook(dir + "/shared.xlsx"),
                                                "Frequency Characteristics", "Frequency");
    const QJsonObject cells = sheet.value("cells").toObject();
    QCOMPARE(text(cells, "B1"), QStringLiteral("Z(ohm)"));
    for (int row = 2; row <= 41; ++row)
        QVERIFY2(isNumber(cells, qPrintable(QStringLiteral("A%1").arg(row))),
                 qPrintable(QString::number(row)));
}

void TstCliSheet::closedWorkbookIsALoss_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("progress");
    QTest::addColumn<QString>("last");
    QTest::addColumn<int>("rows");
    QTest::newRow("sweep")
        << QStringList{"sweep",    "--mode", "freq",    "--auto", "100,100000,60,log",
                       "--params", "Z,deg",  "--sheet", "new",    "--sim-pace"}
        << "value 10 of 60"
        << "value 60 of 60" << 60;
    QTest::newRow("interval") << QStringList{"interval", "--count", "40",      "--interval", "0.05",
                                             "--params", "Z,deg",   "--sheet", "new"}
                              << "measurement 10 of 40"
                              << "measurement 40 of 40" << 40;
    QTest::newRow("interval at the cursor")
        << QStringList{"interval", "--count", "40",      "--interval", "0.05",
                       "--params", "Z,deg",   "--sheet", "cursor"}
        << "measurement 10 of 40"
        << "measurement 40 of 40" << 40;
}

// The user closes the workbook of a run ("Don't Save"): said at once, naming the recovery
// file, which holds every row; the run measures to its end and exits with 5.
void TstCliSheet::closedWorkbookIsALoss()
{
    QFETCH(QStringList, args);
    QFETCH(QString, progress);
    QFETCH(QString, last);
    QFETCH(int, rows);
    QProcess tool;
    startTool(tool, args << "--office-pipe" << m_office.options().pipeName);
    tool.closeWriteChannel();
    QVERIFY2(waitForError(tool, progress, 120000), "the run did not start");
    QString error;
    QVERIFY2(OfficeUser::closeEveryWorkbook(m_office.options(), &error), qPrintable(error));
    const Result r = finish(tool, 120000);
    QCOMPARE(r.exitCode, 5);
    QVERIFY2(r.err.contains("The workbook of the run was closed"), qPrintable(r.err));
    QVERIFY2(r.err.contains(last), qPrintable(r.err)); // measured to the end
    // Said at once, before the run's end, and again at the end.
    QVERIFY2(r.err.indexOf("was closed") < r.err.indexOf(last), qPrintable(r.err));
    QString path;
    QCOMPARE(recoveryRows(r.err, &path), rows);
}

// Acquisitions at the cursor of a workbook that the user closes: the loss is said, the rows
// that follow go to the recovery file (no new office or workbook for them), exit 5.
void TstCliSheet::closedWorkbookDuringAcquisitions()
{
    QProcess tool;
    startTool(tool, {"acquire", "--params", "Z,deg", "--sheet", "cursor", "--office-pipe",
                     m_office.options().pipeName});
    if (!waitForError(tool, "Press Enter", 120000)) {
        const Result r = finish(tool, 10000);
        QFAIL(qPrintable(QStringLiteral("the acquisitions did not start: ") + r.err));
    }
    tool.write("\n\n");
    QElapsedTimer clock;
    clock.start();
    QByteArray printed; // each row's display texts, a line each
    while (printed.count('\n') < 2 && clock.elapsed() < 60000) {
        QTest::qWait(50);
        printed += tool.readAllStandardOutput();
    }
    QCOMPARE(printed.count('\n'), 2);
    QString error;
    QVERIFY2(OfficeUser::closeEveryWorkbook(m_office.options(), &error), qPrintable(error));
    tool.write("\n\n");
    tool.closeWriteChannel();
    const Result r = finish(tool, 120000);
    QCOMPARE(r.exitCode, 5);
    QVERIFY2(r.err.contains("The workbook of the run was closed in LibreOffice Calc during the "
                            "run: the rows from data row 3 on"),
             qPrintable(r.err));
    QString path;
    QCOMPARE(recoveryRows(r.err, &path), 4);
    QVERIFY(!OfficeUser::closeEveryWorkbook(m_office.options(), &error)); // none was opened
}

QTEST_GUILESS_MAIN(TstCliSheet)
#include "tst_clisheet.moc"
