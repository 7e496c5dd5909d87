// Adaptive sweep benchmark on the simulated instrument: (1) the largest error of the curve
// between measured points (|Z| in dB and the phase in degrees, straight lines in log frequency,
// against the circuit's true curve) for an adaptive sweep of at most N points beside log sweeps
// of N, 2N, 3N and 6N points, without and with noise; (2) a paced adaptive sweep of 60 points
// against the wire time of its bytes, and the time its decisions take; (3) that time late in a
// long sweep.

#include "SimulatedLink.h"
#include "WireRecording.h"
#include "analysis/AdaptiveFrequencies.h"
#include "analysis/ImpedancePair.h"
#include "core/output/TextResultFile.h"
#include "core/params/NumberText.h"
#include "core/settings/InstrumentSettings.h"
#include "core/sim/DutModel.h"
#include "core/sweep/AdaptiveSweep.h"
#include "core/sweep/AutoSetup.h"
#include "core/sweep/SweepRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <vector>

namespace {

constexpr ModelIndex Model = ModelIndex::M7660;
constexpr double Fmin = 100;
constexpr double Fmax = 5e6;
constexpr int Budget = 40;

struct Part {
    const char *name;
    const char *dut;
};
const Part Parts[] = {
    {"R-(RC)", "R0-p(R1,C1)=10,100,1e-6"},
    {"inductor", "inductor"},
    {"resonator", "resonator"},
    {"crystal Q 1000", "p(C0,R1-L1-C1)=10e-9,3,10e-3,1e-9"},
};

// Keeps the rows as they are measured.
class RowKeeper : public RunObserver
{
public:
    void rowMeasured(const MeasuredReading &row) override { rows.push_back(row); }
    std::vector<MeasuredReading> rows;
};

struct Sweep {
    std::vector<MeasuredReading> rows;
    QStringList sent;
    double seconds = 0;
    AdaptiveEnd end = AdaptiveEnd::Running;
    std::vector<double> decisionMs; // the adaptive choices' times
};

SweepRunSetup setupOf(const QStringList &values)
{
    SweepRunSetup setup;
    setup.modelIndex = Model;
    setup.sweepMode = SweepMode::Frequency;
    setup.settingValues = values;
    setup.valueCount = 2;
    setup.captions = QStringList{QStringLiteral("Z"), QStringLiteral("deg")};
    return setup;
}

// One sweep through SerialLink on the instrument thread: over `values`, or adaptive with
// `budget` points when values is empty.
Sweep runSweep(const SimOptions &options, const QStringList &values, int budget, double tolerance,
               const QString &path)
{
    InstrumentSettings settings;
    SimulatedLink simulated(options, [&](LineChannel &channel) {
        channel.sendLine(QStringLiteral(":HEAD OFF"));
        return settings.query(channel, Model) == ReadStatus::Line;
    });
    Sweep sweep;
    AdaptiveFrequencies::Band band{Fmin, Fmax, tolerance};
    AdaptiveFrequencies frequencies(band, *findImpedancePair({"Z", "deg"}), [](double hz) {
        return AdaptiveSweep::settableFrequency(Model, hz);
    });
    AdaptiveSweep adaptive(Model, budget, frequencies.first(budget),
                           [&](double hz, const QVector<double> &numbers) {
                               QElapsedTimer clock;
                               clock.start();
                               const AdaptiveStep step =
                                   frequencies.next(hz, std::vector<double>(numbers.begin(),
                                                                            numbers.end()));
                               sweep.decisionMs.push_back(clock.nsecsElapsed() / 1e6);
                               return step;
                           });
    SweepRunSetup setup =
        setupOf(values.isEmpty() ? QStringList{*adaptive.nextValue(nullptr)} : values);
    setup.settingRows = settings.sweepSettingRows(SweepMode::Frequency);
    auto file = std::make_shared<TextResultFile>();
    if (!file->open(path, TextResultFile::OpenMode::Replace))
        std::exit(1);
    TextFileSink sink(file);
    RowKeeper keeper;
    StopToken stop;
    RunOutcome outcome;
    QElapsedTimer clock;
    clock.start();
    simulated.thread().submit([&](InstrumentContext &context) {
        RecordingChannel channel(*context.channel());
        SweepRun run(channel, setup, sink, keeper, stop);
        if (values.isEmpty())
            run.setAdaptive(adaptive);
        outcome = run.run();
        sweep.sent = channel.sent;
    });
    simulated.thread().waitIdle();
    sweep.seconds = clock.nsecsElapsed() / 1e9;
    if (outcome.end != RunEnd::Finished || outcome.stopped) {
        std::fprintf(stderr, "the sweep did not finish\n");
        std::exit(1);
    }
    sweep.rows = keeper.rows;
    sweep.end = adaptive.end();
    return sweep;
}

struct CurveError {
    double db = 0;
    double degrees = 0;
};

// The largest error of straight lines in log frequency between the measured points against
// the true curve, on a fine grid between the first and the last point.
CurveError curveError(const Sweep &sweep, const DutModel &dut)
{
    struct Point {
        double logF, db, degrees;
    };
    std::vector<Point> points;
    for (const MeasuredReading &row : sweep.rows) {
        const double f = leadingNumber(row.settingValue);
        points.push_back({std::log(f), 20 * std::log10(row.number(0)), row.number(1)});
    }
    std::sort(points.begin(), points.end(),
              [](const Point &a, const Point &b) { return a.logF < b.logF; });
    CurveError error;
    constexpr int Grid = 50000;
    std::size_t k = 0;
    for (int i = 0; i <= Grid; ++i) {
        const double logF =
            points.front().logF + (points.back().logF - points.front().logF) * i / Grid;
        while (k + 2 < points.size() && points[k + 1].logF < logF)
            ++k;
        const Point &a = points[k];
        const Point &b = points[k + 1];
        const double t = (logF - a.logF) / (b.logF - a.logF);
        const std::complex<double> z = dut.impedance(std::exp(logF));
        const double db = 20 * std::log10(std::abs(z));
        const double degrees = std::arg(z) * 180 / M_PI;
        error.db = std::max(error.db, std::abs(a.db + t * (b.db - a.db) - db));
        error.degrees =
            std::max(error.degrees, std::abs(a.degrees + t * (b.degrees - a.degrees) - degrees));
    }
    return error;
}

QStringList logGrid(int points)
{
    return AutoSetup::generate({Fmin, Fmax, points, true}, SweepMode::Frequency, Model);
}

const char *endName(AdaptiveEnd end)
{
    static QByteArray text;
    text = AdaptiveSweep::endText(end).toUtf8();
    return text.constData();
}

void benchAccuracy(bool noise, const QString &path)
{
    std::printf("\n(1) %s, %g Hz to %g Hz, N = %d: largest error between points, dB / degrees\n",
                noise ? "with --sim-noise" : "noise-free", Fmin, Fmax, Budget);
    std::printf("%-16s %-28s %-16s %-16s %-16s %-16s\n", "part", "adaptive <= N (used, end)",
                "log N", "log 2N", "log 3N", "log 6N");
    for (const Part &part : Parts) {
        SimOptions options;
        options.dut = QString::fromLatin1(part.dut);
        options.noise = noise;
        const DutModel dut(options.dut);
        const Sweep adaptive = runSweep(options, {}, Budget, 0.005, path);
        const CurveError a = curveError(adaptive, dut);
        std::printf("%-16s %6.3f / %6.2f (%2zu, %s)", part.name, a.db, a.degrees,
                    adaptive.rows.size(), endName(adaptive.end));
        for (int factor : {1, 2, 3, 6}) {
            const CurveError e =
                curveError(runSweep(options, logGrid(factor * Budget), 0, 0, path), dut);
            std::printf("   %6.3f / %6.2f", e.db, e.degrees);
        }
        std::printf("\n");
    }
}

// A tolerance far below the readings' scatter: the sweep ends at the noise, before its budget.
void benchNoiseStop(const QString &path)
{
    SimOptions options;
    options.dut = QStringLiteral("R0-p(R1,C1)=10,100,1e-6");
    options.noise = true;
    const Sweep sweep = runSweep(options, {}, 400, 1e-6, path);
    std::printf("\n(1) R-(RC) with --sim-noise, tolerance 0.0001 %%, budget 400: %zu points, %s\n",
                sweep.rows.size(), endName(sweep.end));
}

void benchPaced(const QString &path)
{
    SimOptions options;
    options.dut = QStringLiteral("p(C0,R1-L1-C1)=10e-9,3,10e-3,1e-9");
    options.pace = true;
    std::vector<double> overruns;
    for (int round = 0; round < 3; ++round) {
        const Sweep sweep = runSweep(options, {}, 60, 1e-6, path);
        const double wire = wireSeconds(wireBytes(sweep.sent, options));
        std::vector<double> decisions = sweep.decisionMs;
        std::sort(decisions.begin(), decisions.end());
        const double total = std::accumulate(decisions.begin(), decisions.end(), 0.0);
        overruns.push_back(sweep.seconds / wire);
        std::printf(
            "(2) paced adaptive sweep of %zu points (%s): %.3f s, wire time %.3f s, "
            "ratio %.3f; decisions %.1f ms in all, median %.2f ms, largest %.2f ms\n",
            sweep.rows.size(), endName(sweep.end), sweep.seconds, wire, overruns.back(), total,
            decisions[decisions.size() / 2], decisions.back());
    }
    std::sort(overruns.begin(), overruns.end());
    std::printf("(2) median ratio to the wire time: %.3f (goal at most 1.05)\n", overruns[1]);
}

// The choice's time as the points grow: a long sweep of a crystal with a tolerance it cannot
// meet (it ends at the readings' five digits), unpaced.
void benchLongSweep(const QString &path)
{
    SimOptions options;
    options.dut = QStringLiteral("p(C0,R1-L1-C1)=10e-9,3,10e-3,1e-9");
    const Sweep sweep = runSweep(options, {}, 2000, 1e-7, path);
    std::vector<double> late(sweep.decisionMs.end() -
                                 std::min<std::ptrdiff_t>(100, sweep.decisionMs.size()),
                             sweep.decisionMs.end());
    std::sort(late.begin(), late.end());
    std::printf(
        "(3) long adaptive sweep (%zu points, %s): the last 100 choices take %.2f ms "
        "(median), %.2f ms at most; a point is 48 ms on the wire\n",
        sweep.rows.size(), endName(sweep.end), late[late.size() / 2], late.back());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sweep.csv"));
    benchAccuracy(false, path);
    benchAccuracy(true, path);
    benchNoiseStop(path);
    std::printf("\n");
    benchPaced(path);
    benchLongSweep(path);
    return 0;
}
