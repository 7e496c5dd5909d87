// Spreadsheet benchmark against a private headless LibreOffice: a 2,000-point unpaced sweep to a
// new sheet beside the same sweep to a text file, a 200-point sweep with 9600-baud pacing to a
// new sheet against the same sweep to a text file, and the sweep chart built over 5,000 rows of
// four parameters. Then whole talvo-lcr-cli runs without a display: a 2,000-point sweep to a
// new sheet with its chart and --workbook-out, the office started by the tool, beside the same
// sweep to a text file.

#include "BareRoundTrips.h"
#include "FrequencySweep.h"
#include "PrivateOffice.h"
#include "SimulatedLink.h"
#include "core/output/TextResultFile.h"
#include "core/settings/InstrumentSettings.h"
#include "core/sweep/SweepRun.h"
#include "sheet/CalcSpreadsheet.h"
#include "sheet/SheetRunOutput.h"
#include "sheet/SheetThread.h"
#include "sheet/SweepChart.h"
#include "sheet/WorksheetSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <vector>

namespace {

constexpr ModelIndex Model = BenchModel;
constexpr SweepMode FrequencyMode = SweepMode::Frequency;
const QString SheetBaseName = QStringLiteral("Frequency Characteristics");

enum class Destination { TextFile, NewSheet, NewSheetWithChart };

const char *nameOf(Destination destination)
{
    switch (destination) {
        case Destination::TextFile:
            return "text file";
        case Destination::NewSheet:
            return "new sheet";
        case Destination::NewSheetWithChart:
            return "new sheet with its chart";
    }
    return "";
}

// Notes when the run handed its last row to the destination.
class LastRowClock : public RunObserver
{
public:
    explicit LastRowClock(const QElapsedTimer &clock) : m_clock(clock) {}
    void rowWritten(qint64 done, qint64 total) override
    {
        if (done == total)
            seconds = m_clock.nsecsElapsed() / 1e9;
    }
    double seconds = 0;

private:
    const QElapsedTimer &m_clock;
};

struct RunFigures {
    double seconds = 0;         // from the start of the run to its end, the destination done
    double measuredSeconds = 0; // from the start of the run to its last row handed over
};

// The spreadsheet side: one CalcSpreadsheet behind its spreadsheet thread, and the sheet
// number that every new sheet of the benchmark counts on.
struct Office {
    explicit Office(const OfficeOptions &options)
        : calc(std::make_shared<CalcSpreadsheet>(options)), thread(calc)
    {
    }
    std::shared_ptr<CalcSpreadsheet> calc;
    SheetThread thread;
    std::shared_ptr<int> sheetNo = std::make_shared<int>(0);
};

// One pass over points frequencies (1 kHz to 1 MHz, Z and deg) through SerialLink on the
// instrument thread, as the sweep window runs it, with the settings block and the header.
RunFigures sweep(const SimOptions &options, int points, Destination destination,
                 const QString &path, Office &office)
{
    InstrumentSettings settings;
    SimulatedLink simulated(options, [&](LineChannel &channel) {
        channel.sendLine(QStringLiteral(":HEAD OFF"));
        return settings.query(channel, Model) == ReadStatus::Line;
    });

    SweepRunSetup setup = frequencySweep(points);
    setup.units = QStringList{QStringLiteral("ohm"), QStringLiteral("deg")};
    setup.settingRows = settings.sweepSettingRows(FrequencyMode);
    setup.destination = destination == Destination::TextFile ? DataDestination::TextFile
                                                             : DataDestination::NewSheet;

    std::unique_ptr<RunSink> sink;
    std::shared_ptr<SheetRunOutput> worksheet;
    if (destination != Destination::TextFile) {
        SheetRunPlan plan;
        plan.destination = DataDestination::NewSheet;
        plan.sheetBaseName = SheetBaseName;
        plan.sheetNo = office.sheetNo;
        if (destination == Destination::NewSheetWithChart) {
            plan.buildChart = buildSweepChart;
            plan.chart.captions = QStringList{"Z", "deg"};
            plan.chart.units = setup.units;
            plan.chart.options.create = true;
            plan.chart.options.xLog = true;
            plan.chart.options.secondary = {false, true, false, false};
            plan.chart.listMinDecade = 1000;
            plan.chart.plannedRows = points;
        }
        worksheet = std::make_shared<SheetRunOutput>(office.thread, plan);
        sink = std::make_unique<WorksheetSink>(worksheet);
    } else {
        auto file = std::make_shared<TextResultFile>();
        if (!file->open(path, TextResultFile::OpenMode::Replace)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            std::exit(1);
        }
        sink = std::make_unique<TextFileSink>(file);
    }

    QElapsedTimer clock;
    LastRowClock observer(clock);
    StopToken stop;
    RunOutcome outcome;
    clock.start();
    simulated.thread().submit([&](InstrumentContext &context) {
        SweepRun run(*context.channel(), setup, *sink, observer, stop);
        outcome = run.run();
    });
    simulated.thread().waitIdle();
    RunFigures figures;
    figures.seconds = clock.nsecsElapsed() / 1e9;
    figures.measuredSeconds = observer.seconds;
    if (outcome.end != RunEnd::Finished || outcome.rowsWritten != points ||
        (worksheet && (worksheet->stoppedAnswering() || worksheet->sheetLost() ||
                       !worksheet->chartFailure().isEmpty()))) {
        std::fprintf(stderr, "the sweep to a %s did not finish\n", nameOf(destination));
        std::exit(1);
    }
    return figures;
}

// Runs a job on the spreadsheet thread and waits for it.
void runOnSheetThread(Office &office, const std::function<void(Spreadsheet &)> &job)
{
    std::promise<void> done;
    office.thread.post([&](Spreadsheet &sheet) {
        job(sheet);
        done.set_value();
    });
    done.get_future().wait();
}

void benchUnpaced(Office &office, const QString &path)
{
    constexpr int Points = 2000;
    constexpr int Rounds = 3;
    std::vector<double> textRates;
    std::vector<double> sheetRates;
    std::vector<double> sheetMeasuredRates;
    for (int round = 0; round < Rounds; ++round) {
        const RunFigures text = sweep(SimOptions(), Points, Destination::TextFile, path, office);
        const RunFigures sheet = sweep(SimOptions(), Points, Destination::NewSheet, path, office);
        textRates.push_back(Points / text.seconds);
        sheetRates.push_back(Points / sheet.seconds);
        sheetMeasuredRates.push_back(Points / sheet.measuredSeconds);
        std::printf(
            "(1) round %d: text file %.0f rows/s; new sheet %.0f rows/s (rows measured "
            "at %.0f rows/s)\n",
            round + 1, textRates.back(), sheetRates.back(), sheetMeasuredRates.back());
    }
    std::printf(
        "(1) %d-point sweep, simulated instrument without pacing, median of %d: text "
        "file %.0f rows/s; new sheet %.0f rows/s in Calc (the instrument side done at "
        "%.0f rows/s, the rest queued for the office)\n",
        Points, Rounds, median(textRates), median(sheetRates), median(sheetMeasuredRates));
}

void benchPaced(Office &office, const QString &path)
{
    constexpr int Points = 200;
    constexpr int Rounds = 3;
    SimOptions paced;
    paced.pace = true;
    std::vector<double> textTimes;
    std::vector<double> sheetTimes;
    for (int round = 0; round < Rounds; ++round) {
        textTimes.push_back(sweep(paced, Points, Destination::TextFile, path, office).seconds);
        const RunFigures sheet = sweep(paced, Points, Destination::NewSheetWithChart, path, office);
        sheetTimes.push_back(sheet.seconds);
        std::printf(
            "(2) round %d: text file %.3f s; new sheet with chart %.3f s (last row measured at "
            "%.3f s); %+.2f %%\n",
            round + 1, textTimes.back(), sheet.seconds, sheet.measuredSeconds,
            100.0 * (sheetTimes.back() - textTimes.back()) / textTimes.back());
    }
    const double text = median(textTimes);
    const double sheet = median(sheetTimes);
    std::printf(
        "(2) %d-point sweep with 9600-baud pacing, median of %d: text file %.3f s; new "
        "sheet with its chart %.3f s; %+.2f %% (goal within 2 %%)\n",
        Points, Rounds, text, sheet, 100.0 * (sheet - text) / text);
}

void benchChart(Office &office)
{
    constexpr int Rows = 5000;
    constexpr int Rounds = 3;
    // A new sheet with the header and 5,000 rows of a frequency and four parameters.
    QString sheetName;
    runOnSheetThread(office, [&](Spreadsheet &sheet) {
        WorksheetSession session(sheet, DataDestination::NewSheet, *office.sheetNo);
        if (!session.attach())
            return;
        session.prepareOutputSheet(SheetBaseName);
        session.writeLine(0, 0,
                          textCells({"Frequency", "Z(ohm)", "deg(deg)", "Rs(ohm)", "X(ohm)"}));
        QVector<CellRow> rows;
        for (int line = 1; line <= Rows; ++line) {
            const double f = 1000.0 * std::pow(1000.0, (line - 1) / double(Rows - 1));
            const double x = -1.0 / (2 * M_PI * f * 1e-8);
            rows.append(
                cellsFromTexts({QString::number(f, 'g', 6), QString::number(std::hypot(10, x)),
                                QString::number(std::atan2(x, 10) * 180 / M_PI),
                                QStringLiteral("10"), QString::number(x)}));
        }
        session.writeLines(1, 0, rows);
        sheetName = session.sheetName();
    });
    if (sheetName.isEmpty()) {
        std::fprintf(stderr, "no sheet for the chart\n");
        std::exit(1);
    }
    ChartInput input;
    input.sheetName = sheetName;
    input.row = Rows + 1;
    input.captions = QStringList{"Z", "deg", "Rs", "X"};
    input.units = QStringList{"ohm", "deg", "ohm", "ohm"};
    input.options.create = true;
    input.options.xLog = true;
    input.options.secondary = {false, true, false, false};
    input.listMinDecade = 1000;
    std::vector<double> times;
    std::vector<double> drawnTimes;
    for (int round = 0; round < Rounds; ++round) {
        bool built = false;
        double drawn = 0;
        QElapsedTimer clock;
        clock.start();
        runOnSheetThread(office, [&](Spreadsheet &sheet) {
            built = buildSweepChart(sheet, input);
            times.push_back(clock.nsecsElapsed() / 1e6);
            // The office draws the chart after the build has returned, and answers nothing
            // meanwhile: drawn is when the last call that had to wait for it came back (a
            // call that answers at once, 100 ms after the last one, ends the wait).
            drawn = times.back();
            for (;;) {
                QElapsedTimer call;
                call.start();
                sheet.sheetCount();
                if (call.elapsed() < 20)
                    break;
                drawn = clock.nsecsElapsed() / 1e6;
                QThread::msleep(100);
            }
        });
        drawnTimes.push_back(drawn);
        if (!built) {
            std::fprintf(stderr, "the chart could not be built\n");
            std::exit(1);
        }
        std::printf("(3) round %d: built in %.0f ms, drawn by the office at %.0f ms\n", round + 1,
                    times.back(), drawn);
        QThread::msleep(3000); // anything the office still draws is not the next round's
    }
    std::printf(
        "(3) sweep chart over %d rows of four parameters (logarithmic X, one series on "
        "the secondary axis): built in %.0f ms, drawn at %.0f ms (medians of %d)\n",
        Rows, median(times), median(drawnTimes), Rounds);
}

} // namespace

// One whole run of the command-line tool without a display, its cache (the office's kept
// profile) and data folders in `dir`: its wall time in seconds, 0 when it failed.
double timeTool(const QString &dir, const QStringList &destination)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir + QStringLiteral("/data"));
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.setStandardOutputFile(QProcess::nullDevice());
    tool.setStandardErrorFile(QProcess::nullDevice());
    const QStringList
        sweep{"sweep",    "--port", "sim", "--mode", "freq", "--auto", "100,100000,2000,log",
              "--params", "Z,deg"};
    QElapsedTimer clock;
    clock.start();
    tool.start(QStringLiteral(TALVO_LCR_CLI), sweep + destination);
    if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0)
        return 0;
    return clock.nsecsElapsed() / 1e9;
}

void benchTool()
{
    constexpr int Rounds = 5;
    QTemporaryDir dir;
    const QStringList toText{"--out", dir.filePath(QStringLiteral("sweep.csv"))};
    const QStringList toSheet{"--sheet",
                              "new",
                              "--graph",
                              "--workbook-out",
                              dir.filePath(QStringLiteral("sweep.xlsx")),
                              "--office-pipe",
                              QStringLiteral("talvo_lcr_bench_tool_%1")
                                  .arg(QCoreApplication::applicationPid())};
    // The first sheet run's office makes the profile that the later ones start on.
    const double first = timeTool(dir.path(), toSheet);
    std::vector<double> textTimes;
    std::vector<double> sheetTimes;
    for (int round = 0; round < Rounds; ++round) {
        textTimes.push_back(timeTool(dir.path(), toText));
        sheetTimes.push_back(timeTool(dir.path(), toSheet));
        std::printf(
            "(4) round %d: text file %.3f s, new sheet with its chart and workbook %.3f s\n",
            round + 1, textTimes.back(), sheetTimes.back());
    }
    const double text = median(textTimes);
    const double sheet = median(sheetTimes);
    std::printf(
        "(4) talvo-lcr-cli, 2,000-point sweep without a display, median of %d: text file "
        "%.3f s; new sheet with its chart and --workbook-out, the tool starting its office "
        "%.3f s (%.2f times); the first such run, its office making the profile, %.3f s\n",
        Rounds, text, sheet, text > 0 ? sheet / text : 0.0, first);
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sweep.csv"));
    // The runs' recovery files go to the benchmark's own folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    // The parts to run, by name ("unpaced", "paced", "chart", "tool"); all of them without a
    // name.
    const QStringList parts = app.arguments().mid(1);
    auto runs = [&](const char *part) {
        return parts.isEmpty() || parts.contains(QLatin1String(part));
    };
    if (runs("unpaced") || runs("paced") || runs("chart")) {
        PrivateOffice privateOffice;
        Office office(privateOffice.options());
        if (runs("unpaced"))
            benchUnpaced(office, path);
        if (runs("paced"))
            benchPaced(office, path);
        if (runs("chart"))
            benchChart(office);
    }
    if (runs("tool"))
        benchTool();
    return 0;
}
