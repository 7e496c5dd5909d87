// Sweep benchmark: the list check of the largest list, the auto setup of the largest count,
// an unpaced 5,000-point sweep to a text file beside the bare round-trip baseline, and a
// 200-point sweep with 9600-baud pacing against its wire time.
// `bench_sweep --points N` runs only one sweep of N points to a text file against an instrument
// that answers at once, for an instruction counter: under valgrind --tool=callgrind, the
// difference between two sizes divided by the difference of points is the run's cost a point.

#include "BareRoundTrips.h"
#include "FrequencySweep.h"
#include "SimulatedLink.h"
#include "WireRecording.h"
#include "core/output/TextResultFile.h"
#include "core/settings/InstrumentSettings.h"
#include "core/sweep/AutoSetup.h"
#include "core/sweep/SettingListCheck.h"
#include "core/sweep/SweepRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr ModelIndex Model = BenchModel;
constexpr SweepMode FrequencyMode = SweepMode::Frequency;

// An instrument that answers at once, without a line: what is left is the run's own work.
class InstantChannel : public LineChannel
{
public:
    bool sendLine(const QString &) override { return true; }
    ReadStatus readLine(QString &text, const ReadLimits &) override
    {
        text = QStringLiteral("1.5915E+04,-9.0000E+01");
        return ReadStatus::Line;
    }
    ReadStatus readFields(ReplyFields &fields, const ReadLimits &) override
    {
        fields = {QStringLiteral("1.5915E+04"), QStringLiteral("-9.0000E+01")};
        return ReadStatus::Line;
    }
    void abortRead() override {}
    void purgeBuffers() override {}
};

double milliseconds(const QElapsedTimer &clock) { return clock.nsecsElapsed() / 1e6; }

void benchListCheck()
{
    QString text;
    for (int i = 0; i < MaxSettingValues; ++i)
        text += QString::number(42 + (i % 5000) * 1000) + QStringLiteral("\r\n");
    text.chop(2); // the last value has no line end: that is what fits
    const SweepLimits limits = sweepLimits(Model, FrequencyMode);
    std::vector<double> times;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer clock;
        clock.start();
        const SettingListCheck check =
            validateSettingList(text, limits.min, limits.max, limits.max);
        times.push_back(milliseconds(clock));
        if (!check.ok || check.settingValues.size() != MaxSettingValues) {
            std::fprintf(stderr, "list check failed: %s\n", qPrintable(check.message));
            std::exit(1);
        }
    }
    std::printf("(1) list check of %d values (%lld characters): %.1f ms (median of 5)\n",
                MaxSettingValues, static_cast<long long>(text.size()), median(times));
}

void benchAutoSetup()
{
    std::vector<double> times;
    for (bool log : {false, true}) {
        times.clear();
        for (int round = 0; round < 5; ++round) {
            QElapsedTimer clock;
            clock.start();
            const QStringList values =
                AutoSetup::generate({42, 5000000, AutoSetup::MaxDataCount, log}, FrequencyMode,
                                    Model);
            const QString list = values.join(QStringLiteral("\r\n"));
            times.push_back(milliseconds(clock));
            if (values.size() != AutoSetup::MaxDataCount || list.isEmpty())
                std::exit(1);
        }
        std::printf("(2) auto setup of %d %s values, as list text: %.2f ms (median of 5)\n",
                    AutoSetup::MaxDataCount, log ? "logarithmic" : "linear", median(times));
    }
}

void benchSoftwarePerPoint(const QString &path)
{
    constexpr int Points = 5000;
    const SweepRunSetup setup = frequencySweep(Points);
    InstantChannel channel;
    RunObserver observer;
    StopToken stop;
    std::vector<double> times;
    for (int round = 0; round < 5; ++round) {
        auto file = std::make_shared<TextResultFile>();
        if (!file->open(path, TextResultFile::OpenMode::Replace))
            std::exit(1);
        TextFileSink sink(file);
        SweepRun run(channel, setup, sink, observer, stop);
        QElapsedTimer clock;
        clock.start();
        run.run();
        times.push_back(clock.nsecsElapsed() / 1e3 / Points);
    }
    std::printf(
        "(3) the run's own work per point (instrument answering at once, row flushed to "
        "the file): %.2f us (median of 5 runs of %d points)\n",
        median(times), Points);
}

// One sweep of `points` to a text file, the instrument answering at once (for a counter).
int sweepOnce(int points, const QString &path)
{
    const SweepRunSetup setup = frequencySweep(points);
    InstantChannel channel;
    RunObserver observer;
    StopToken stop;
    auto file = std::make_shared<TextResultFile>();
    if (!file->open(path, TextResultFile::OpenMode::Replace))
        return 1;
    TextFileSink sink(file);
    SweepRun run(channel, setup, sink, observer, stop);
    const RunOutcome outcome = run.run();
    std::printf("%lld rows written\n", static_cast<long long>(outcome.rowsWritten));
    return outcome.rowsWritten == points ? 0 : 1;
}

struct SweepFigures {
    int points = 0;
    double seconds = 0;
    qint64 wireBytes = 0;
};

// One pass over points frequencies through SerialLink on the instrument thread, as the sweep
// window runs it, to a text file with the settings block and the header.
SweepFigures sweep(const SimOptions &options, int points, const QString &path)
{
    InstrumentSettings settings;
    SimulatedLink simulated(options, [&](LineChannel &channel) {
        channel.sendLine(QStringLiteral(":HEAD OFF"));
        return settings.query(channel, Model) == ReadStatus::Line;
    });
    InstrumentThread &thread = simulated.thread();

    SweepRunSetup setup = frequencySweep(points);
    setup.settingRows = settings.sweepSettingRows(FrequencyMode);
    auto file = std::make_shared<TextResultFile>();
    if (!file->open(path, TextResultFile::OpenMode::Replace)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    TextFileSink sink(file);
    RunObserver observer;
    StopToken stop;
    SweepFigures figures;
    figures.points = points;
    QStringList sent;
    RunOutcome outcome;
    QElapsedTimer clock;
    clock.start();
    thread.submit([&](InstrumentContext &context) {
        RecordingChannel channel(*context.channel());
        SweepRun run(channel, setup, sink, observer, stop);
        outcome = run.run();
        sent = channel.sent;
    });
    thread.waitIdle();
    figures.seconds = clock.nsecsElapsed() / 1e9;
    if (outcome.end != RunEnd::Finished || outcome.rowsWritten != points) {
        std::fprintf(stderr, "the sweep did not finish\n");
        std::exit(1);
    }
    figures.wireBytes = wireBytes(sent);
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sweep.csv"));
    const QStringList arguments = app.arguments();
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--points"))
        return sweepOnce(arguments.at(2).toInt(), path);

    benchListCheck();
    benchAutoSetup();
    benchSoftwarePerPoint(path);

    // (3) Alternating rounds of the bare loop and the unpaced sweep, medians compared.
    constexpr int Points = 5000;
    constexpr int Rounds = 3;
    std::vector<double> bareRates;
    std::vector<double> sweepRates;
    for (int round = 0; round < Rounds; ++round) {
        bareRates.push_back(bareRoundTrips(Points).perSecond());
        const SweepFigures figures = sweep(SimOptions(), Points, path);
        sweepRates.push_back(figures.points / figures.seconds);
    }
    const double bare = median(bareRates);
    const double points = median(sweepRates);
    std::printf(
        "(3) bare write-and-read loop on a pseudo-terminal: %.0f round trips per second "
        "(median of %d rounds of %d)\n",
        bare, Rounds, Points);
    std::printf(
        "(3) %d-point frequency sweep to a text file, simulated instrument without pacing: "
        "%.0f points per second (median of %d); %.0f %% of the bare loop (goal at least 50 %%)\n",
        Points, points, Rounds, 100.0 * points / bare);

    // (4) A paced sweep against the wire time of every byte it sent and received.
    SimOptions paced;
    paced.pace = true;
    std::vector<double> overruns;
    for (int run = 0; run < 3; ++run) {
        const SweepFigures figures = sweep(paced, 200, path);
        const double wireTime = wireSeconds(figures.wireBytes);
        overruns.push_back(100.0 * (figures.seconds - wireTime) / wireTime);
        std::printf(
            "(4) 200-point sweep with 9600-baud pacing: %.3f s; wire time of its %lld bytes "
            "%.3f s; %+.2f %%\n",
            figures.seconds, static_cast<long long>(figures.wireBytes), wireTime, overruns.back());
    }
    std::printf("(4) median over the wire time: %+.2f %% (goal within 3 %%)\n", median(overruns));
    return 0;
}
