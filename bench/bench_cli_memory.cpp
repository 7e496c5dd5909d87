// Command-line tool memory benchmark: talvo-lcr-cli logs 1,000,000 measurements
// ("interval --count 0 --interval 0") from its unpaced in-process simulated instrument into a
// temporary file, and its resident memory is read from /proc at 10,000 and at 1,000,000 rows.
// A second run does the same with --plot, which keeps rows for the picture drawn at the end.
// Goal: the two figures of a run within 2 MB of each other (nothing kept per row). At the first
// mark it also prints how many libraries the tool maps, and how many of them a text-file run
// does not use (UNO, Qt Widgets, QCustomPlot).
//
// Usage: bench_cli_memory [ROWS]   (default 1000000; the first figure is always at 10,000)

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>

#include <signal.h>

namespace {

// A line of /proc/PID/status ("VmRSS", "VmHWM") in KiB; -1 when it cannot be read.
long statusKiB(qint64 pid, const char *field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The shared libraries a process maps, and how many of them are the office's UNO libraries,
// Qt Widgets or QCustomPlot (which a text-file run does not use).
void printLibraries(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return;
    QSet<QByteArray> libraries;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QByteArray path = line.mid(line.indexOf('/'));
        if (line.contains('/') && path.contains(".so"))
            libraries.insert(path);
    }
    int unused = 0;
    for (const QByteArray &path : libraries)
        if (path.contains("libuno_") || path.contains("/libreoffice/") ||
            path.contains("Qt6Widgets") || path.contains("QCustomPlot"))
            ++unused;
    std::printf("  %lld libraries mapped, %d of them UNO, Qt Widgets or QCustomPlot\n",
                static_cast<long long>(libraries.size()), unused);
}

// Runs the tool until `rows` measurements are written; prints the memory at the marks.
bool run(const QString &label, const QStringList &extra, qint64 rows, const QString &dir)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::SeparateChannels);
    tool.setStandardOutputFile(QProcess::nullDevice());
    tool.setReadChannel(QProcess::StandardError); // what waitForReadyRead waits for
    tool.start(QStringLiteral(TALVO_LCR_CLI),
               QStringList{"interval", "--count", "0", "--interval", "0", "--no-settings", "--out",
                           dir + QStringLiteral("/log.csv")} +
                   extra);
    if (!tool.waitForStarted()) {
        std::fprintf(stderr, "talvo-lcr-cli did not start\n");
        return false;
    }
    std::printf("%s\n", qPrintable(label));
    const QList<qint64> marks{10000, rows};
    int next = 0;
    QByteArray pending;
    QElapsedTimer clock;
    clock.start();
    while (next < marks.size() && tool.state() == QProcess::Running) {
        tool.waitForReadyRead(1000);
        pending += tool.readAllStandardError();
        // Only the last complete progress line matters.
        const qsizetype end = pending.lastIndexOf('\n');
        if (end < 0)
            continue;
        const qsizetype start = pending.lastIndexOf('\n', end - 1) + 1;
        const QByteArray line = pending.mid(start, end - start);
        pending.remove(0, end + 1);
        if (!line.startsWith("measurement "))
            continue;
        const qint64 done = line.mid(12).toLongLong();
        if (done >= marks.at(next)) {
            std::printf("  %8lld rows: resident %6ld KiB (peak %6ld KiB), %6.1f s\n",
                        static_cast<long long>(done), statusKiB(tool.processId(), "VmRSS"),
                        statusKiB(tool.processId(), "VmHWM"), clock.elapsed() / 1000.0);
            if (next == 0)
                printLibraries(tool.processId());
            std::fflush(stdout);
            ++next;
        }
    }
    ::kill(pid_t(tool.processId()), SIGINT);
    tool.waitForFinished(120000);
    std::printf("  exit code %d, result file %lld bytes\n", tool.exitCode(),
                static_cast<long long>(QFile(dir + QStringLiteral("/log.csv")).size()));
    return next == marks.size();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const qint64 rows = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    QTemporaryDir dir;
    if (!dir.isValid() || rows < 10000) {
        std::fprintf(stderr, "usage: bench_cli_memory [ROWS of at least 10000]\n");
        return 1;
    }
    // The runs' catalogue and recovery files go to the benchmark's own folder, never the user's.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    const bool plain = run(QStringLiteral("interval, text file:"), {}, rows, dir.path());
    const bool plotted =
        run(QStringLiteral("interval, text file and --plot (rows kept for the picture):"),
            {QStringLiteral("--plot"), dir.path() + QStringLiteral("/log.png")}, rows, dir.path());
    return plain && plotted ? 0 : 1;
}
