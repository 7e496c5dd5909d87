// Catalogue benchmark. Prints:
// - rows a second into the catalogue (SQLite, one transaction a block, for several block sizes)
//   beside rows a second into a text result file, and the recorder's hand-over time a reading
//   on the calling (instrument) thread;
// - the CPU time of the catalogue's writer for 100,000 rows against the CPU time of an
//   unpaced 100,000-row interval run (the simulated instrument over a pseudo-terminal), and
//   that run with the catalogue recorder attached;
// - the catalogue's bytes a row beside the text file's.
// Usage: bench_catalogue [rows [--no-run | --server postgresql://...]] (default 100,000 rows;
// --no-run: without the interval runs; --server: only the blocks into that server's
// catalogue, its password from PGPASSFILE).

#include "SimulatedInterval.h"
#include "core/catalogue/CatalogueRecorder.h"
#include "core/catalogue/RunCatalogue.h"
#include "core/instrument/InstrumentThread.h"
#include "core/interval/IntervalRun.h"
#include "core/output/TextResultFile.h"
#include "core/sim/PtyHost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr int Repeats = 3;

// CPU time of the process so far (user and system), in seconds.
double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Spent {
    double wallSeconds = 0;
    double cpuSeconds = 0;
};

template <typename Work>
Spent measure(Work work)
{
    QElapsedTimer wall;
    const double cpu = processCpuSeconds();
    wall.start();
    work();
    return {wall.nsecsElapsed() / 1e9, processCpuSeconds() - cpu};
}

// An interval run's description and readings as the instrument answers them: Z and deg, the
// two monitor values, one reading every millisecond.
RunDescription intervalDescription()
{
    RunDescription d;
    d.kind = RunKind::Interval;
    d.mode = QStringLiteral("fixed");
    d.identity = QStringLiteral("SIM,7660,0,1.00");
    d.model = QStringLiteral("7660");
    d.parameters = {QStringLiteral("Z"), QStringLiteral("deg")};
    d.units = {QStringLiteral("ohm"), QStringLiteral("deg")};
    d.destination = QStringLiteral("file");
    d.start = QDateTime::currentDateTime();
    return d;
}

QVector<MeasuredReading> intervalReadings(qint64 count, const QDateTime &start)
{
    QVector<MeasuredReading> readings;
    readings.reserve(count);
    for (qint64 i = 1; i <= count; ++i) {
        MeasuredReading r;
        r.index = i;
        r.values = {MeasuredValue::fromReply(
                        QStringLiteral("+1.%1E+03").arg(i % 10000, 4, 10, QLatin1Char('0'))),
                    MeasuredValue::fromReply(QStringLiteral("-8.9123E+01"))};
        r.monitor = {MeasuredValue::fromReply(QStringLiteral("+9.980E-01")),
                     MeasuredValue::fromReply(QStringLiteral("+1.052E-04"))};
        r.elapsedMs = i;
        r.clock = start.addMSecs(i);
        readings << r;
    }
    return readings;
}

QStringList fileFields(const MeasuredReading &r)
{
    return QStringList{r.clockText()} + r.valueTexts() + r.monitorTexts();
}

// The catalogue's size once its write-ahead log is folded in.
qint64 catalogueBytes(const QString &path)
{
    RunCatalogue catalogue;
    catalogue.open(path);
    QSqlQuery(catalogue.database()).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    catalogue.close();
    return QFileInfo(path).size();
}

// Hands each row the interval run writes to the recorder, as the output fan-out will.
class RecordingObserver : public RunObserver
{
public:
    explicit RecordingObserver(CatalogueRecorder *recorder) : m_recorder(recorder) {}
    void rowMeasured(const MeasuredReading &reading) override
    {
        if (m_recorder)
            m_recorder->reading(reading);
    }

private:
    CatalogueRecorder *m_recorder;
};

// One unpaced interval run of `count` measurements into a text file; with a recorder, every
// row also into the catalogue.
bool intervalRun(PtyHost &host, const QString &path, qint64 count, CatalogueRecorder *recorder,
                 Spent *spent)
{
    InstrumentThread thread;
    IntervalRunSetup setup;
    if (!connectForInterval(thread, host.devicePath(), &setup))
        return false;
    setup.count = count;
    TextResultFile file;
    if (!file.open(path, TextResultFile::OpenMode::Replace))
        return false;
    StopToken stop;
    RecordingObserver observer(recorder);
    RunOutcome outcome;
    *spent = measure([&] {
        if (recorder)
            recorder->begin(intervalDescription());
        thread.submit([&](InstrumentContext &context) {
            IntervalRun run(*context.channel(), setup, &file, stop, observer);
            outcome = run.run();
        });
        thread.waitIdle();
        if (recorder) {
            recorder->end(RunStatus::Complete, outcome.rowsWritten);
            recorder->waitIdle();
        }
    });
    return outcome.end == RunEnd::Finished && outcome.rowsWritten == count;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const qint64 rows = argc > 1 ? QByteArray(argv[1]).toLongLong() : 100000;
    const QString server =
        argc > 3 && QByteArray(argv[2]) == "--server" ? QString::fromLocal8Bit(argv[3]) : QString();
    QTemporaryDir dir;
    // The runs' locks go to the benchmark's own data folder, never the user's.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    const RunDescription d = intervalDescription();
    const QVector<MeasuredReading> readings = intervalReadings(rows, d.start);
    std::printf("%lld rows of an interval run (Z, deg, the two monitor values)\n\n",
                static_cast<long long>(rows));

    if (!server.isEmpty()) {
        for (int block : {1, 10, 100, 1000}) {
            const qint64 count = block == 1 ? std::min<qint64>(rows, 5000) : rows;
            RunCatalogue catalogue;
            if (!catalogue.open(server)) {
                std::fprintf(stderr, "%s\n", qPrintable(catalogue.errorString()));
                return 1;
            }
            const qint64 id = catalogue.beginRun(d);
            const Spent spent = measure([&] {
                for (qint64 i = 0; i < count; i += block)
                    catalogue.addReadings(id, readings.mid(i, std::min<qint64>(block, count - i)));
            });
            catalogue.endRun(id, RunStatus::Complete, count);
            std::printf("server, %4d rows/block: %9.0f rows/s  (client CPU %.3f s for %lld rows)\n",
                        block, count / spent.wallSeconds, spent.cpuSeconds,
                        static_cast<long long>(count));
        }
        return 0;
    }

    // Text file.
    const QString textPath = dir.filePath(QStringLiteral("rows.csv"));
    TextResultFile text;
    text.open(textPath, TextResultFile::OpenMode::Replace);
    const Spent textSpent = measure([&] {
        for (const MeasuredReading &r : readings)
            text.writeFields(fileFields(r));
    });
    text.close();
    std::printf("text result file:          %9.0f rows/s  (CPU %.3f s)\n",
                rows / textSpent.wallSeconds, textSpent.cpuSeconds);

    // The catalogue, directly, one transaction a block.
    for (int block : {1, 10, 100, 1000}) {
        const qint64 count = block == 1 ? std::min<qint64>(rows, 20000) : rows;
        const QString path = dir.filePath(QStringLiteral("blocks-%1.sqlite").arg(block));
        RunCatalogue catalogue;
        catalogue.open(path);
        const qint64 id = catalogue.beginRun(d);
        const Spent spent = measure([&] {
            for (qint64 i = 0; i < count; i += block)
                catalogue.addReadings(id, readings.mid(i, std::min<qint64>(block, count - i)));
        });
        catalogue.endRun(id, RunStatus::Complete, count);
        std::printf("catalogue, %4d rows/block: %9.0f rows/s  (CPU %.3f s for %lld rows)\n", block,
                    count / spent.wallSeconds, spent.cpuSeconds, static_cast<long long>(count));
    }

    // Through the recorder: the hand-over on the calling thread, then the writer's commits.
    const QString recorderPath = dir.filePath(QStringLiteral("recorder.sqlite"));
    double handOverSeconds = 0;
    Spent recorderSpent;
    {
        CatalogueRecorder recorder(recorderPath);
        recorder.begin(d);
        recorder.waitIdle(); // the opening is no part of the figure
        recorderSpent = measure([&] {
            QElapsedTimer handOver;
            handOver.start();
            for (const MeasuredReading &r : readings)
                recorder.reading(r);
            handOverSeconds = handOver.nsecsElapsed() / 1e9;
            recorder.end(RunStatus::Complete, rows);
            recorder.waitIdle();
        });
        if (!recorder.problem().isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(recorder.problem()));
    }
    std::printf(
        "recorder (writer thread):  %9.0f rows/s  (CPU %.3f s; hand-over %.2f us a "
        "reading on the run's thread)\n",
        rows / recorderSpent.wallSeconds, recorderSpent.cpuSeconds, handOverSeconds * 1e6 / rows);

    {
        RunCatalogue catalogue;
        catalogue.open(recorderPath);
        const qint64 id = catalogue.runs().first().id;
        qsizetype readBack = 0;
        const Spent spent = measure([&] { readBack = catalogue.readings(id).size(); });
        std::printf("read back as readings:     %9.0f rows/s  (%lld rows)\n",
                    readBack / spent.wallSeconds, static_cast<long long>(readBack));
    }
    const qint64 dbBytes = catalogueBytes(recorderPath);
    std::printf("\nsize: catalogue %.1f bytes/row (%lld bytes), text file %.1f bytes/row\n\n",
                double(dbBytes) / rows, static_cast<long long>(dbBytes),
                double(QFileInfo(textPath).size()) / rows);

    if (argc > 2 && QByteArray(argv[2]) == "--no-run")
        return 0;
    // The unpaced interval run, without and with the catalogue.
    PtyHost host;
    if (!host.start()) {
        std::fprintf(stderr, "no pseudo-terminal\n");
        return 1;
    }
    // Three of each, taken in turn, so that a machine busy with other work weighs on both.
    std::printf("unpaced interval run (simulated instrument in this process over a pty):\n");
    std::vector<double> plainCpu;
    for (int repeat = 0; repeat < Repeats; ++repeat) {
        Spent plain;
        Spent recorded;
        if (!intervalRun(host, dir.filePath(QStringLiteral("plain.csv")), rows, nullptr, &plain)) {
            std::fprintf(stderr, "the interval run failed\n");
            return 1;
        }
        {
            CatalogueRecorder recorder(dir.filePath(QStringLiteral("run-%1.sqlite").arg(repeat)));
            if (!intervalRun(host, dir.filePath(QStringLiteral("recorded.csv")), rows, &recorder,
                             &recorded)) {
                std::fprintf(stderr, "the interval run with the catalogue failed\n");
                return 1;
            }
        }
        std::printf(
            "  file only:          %6.2f s, CPU %6.2f s;   file and catalogue: %6.2f s, "
            "CPU %6.2f s\n",
            plain.wallSeconds, plain.cpuSeconds, recorded.wallSeconds, recorded.cpuSeconds);
        plainCpu.push_back(plain.cpuSeconds);
    }
    std::sort(plainCpu.begin(), plainCpu.end());
    const double medianCpu = plainCpu[plainCpu.size() / 2];
    std::printf("catalogue writer CPU for %lld rows: %.3f s = %.1f %% of the run's median CPU\n",
                static_cast<long long>(rows), recorderSpent.cpuSeconds,
                100.0 * recorderSpent.cpuSeconds / medianCpu);
    return 0;
}
