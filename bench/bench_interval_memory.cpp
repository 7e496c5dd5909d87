// Interval run memory benchmark: one run of 100,000 measurements (interval 0, monitor on,
// settings lines) through the serial link against the unpaced simulated instrument, written to
// a temporary file. Prints the peak resident memory after 1,000, 10,000 and 100,000
// measurements: a flat figure shows that nothing grows with the number of measurements.

#include "SimulatedInterval.h"
#include "core/instrument/InstrumentThread.h"
#include "core/interval/IntervalRun.h"
#include "core/sim/PtyHost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

#include <sys/resource.h>

namespace {

constexpr qint64 Measurements = 100000;

// Peak resident memory of the process so far, in KiB.
long peakResidentKiB()
{
    // This is a high-water mark that never falls: memory freed between two marks still counts, and
    // equal figures mean that the peak was not exceeded in between. Linux gives it in KiB.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Handed to the run as its observer; it prints as the rows are reported and stores none of them,
// so it adds no growth of its own to the measurement.
class MemoryProbe : public RunObserver
{
public:
    void rowWritten(qint64 done, qint64) override
    {
        // An exact match prints each mark once; the last one follows the constant if that is
        // changed.
        if (done == 1000 || done == 10000 || done == Measurements) {
            std::printf("  after %7lld measurements: peak resident %6ld KiB, %5.1f s\n",
                        static_cast<long long>(done), peakResidentKiB(),
                        m_clock.elapsed() / 1000.0);
            std::fflush(stdout);
        }
    }
    void start() { m_clock.start(); }

private:
    QElapsedTimer m_clock;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    PtyHost host;
    if (!host.start()) {
        std::fprintf(stderr, "no pseudo-terminal\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("interval.csv"));

    InstrumentThread thread;
    IntervalRunSetup setup;
    if (!connectForInterval(thread, host.devicePath(), &setup)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(host.devicePath()));
        return 1;
    }
    setup.count = Measurements;
    setup.monitor = true;

    TextResultFile file;
    if (!file.open(path, TextResultFile::OpenMode::Replace)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    std::printf(
        "interval run, %lld measurements, interval 0, monitor on, unpaced simulated "
        "instrument over a pseudo-terminal\n",
        static_cast<long long>(Measurements));
    std::printf("  before the run:               peak resident %6ld KiB\n", peakResidentKiB());
    StopToken stop;
    MemoryProbe probe;
    RunOutcome outcome;
    thread.submit([&](InstrumentContext &context) {
        probe.start();
        IntervalRun run(*context.channel(), setup, &file, stop, probe);
        outcome = run.run();
    });
    thread.waitIdle();
    std::printf("  rows written %lld, result file %lld bytes\n",
                static_cast<long long>(outcome.rowsWritten),
                static_cast<long long>(QFileInfo(path).size()));
    return outcome.end == RunEnd::Finished ? 0 : 1;
}
