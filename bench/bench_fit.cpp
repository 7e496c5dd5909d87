// The equivalent-circuit fit without a guess against scipy's single local fit from a good one.
// For a seven-parameter circuit, R0-p(R1,C1)-p(R2,CPE2)-L0, on 60, 120 and 200 points (three
// columns, five significant digits), it times the whole "talvo-lcr-cli fit" process (start,
// file, search, output) and one scipy.optimize.curve_fit call (curve_fit_reference.py, with
// python3-scipy), and prints both with the number of starts; then the time of a
// "talvo-lcr-cli validate" process (the Kramers-Kronig check) on the 200 points.
//
// usage: bench_fit [PATH_TO_TALVO_LCR_CLI]   (default: talvo-lcr-cli beside this program)
#include "core/circuit/Circuit.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {
// Also handed to the Python script, so that both sides are given the same number of runs.
constexpr int Repeats = 7;
// The true parameters, in the circuit's own order: the spectra are computed from them and the
// fitted values are compared with them by position. None may be zero, because the error is
// relative to them.
const std::vector<double> Values = {2, 100, 1e-6, 1000, 1e-7, 0.85, 2e-7};

// Computes the circuit's exact impedance at each frequency and writes it as text. No noise is
// added, so the rounding to five significant digits is what separates the data from the model.
QString writeSpectrum(const QString &dir, int points)
{
    const std::optional<Circuit> circuit = Circuit::parse("R0-p(R1,C1)-p(R2,CPE2)-L0", nullptr);
    QString text;
    for (int i = 0; i < points; ++i) {
        // Logarithmic spacing that includes both ends: i = 0 gives 10^0 and i = points - 1 gives
        // 10^7. With 60 points the step is 7/59, about 0.119 of a decade. At least two points are
        // needed, or the divisor is zero.
        const double f = std::pow(10.0, 7.0 * i / (points - 1)); // 1 Hz to 10 MHz
        const std::complex<double> z = circuit->impedance(f, Values.data());
        text += QString::asprintf("%.10g,%.4e,%.4e\n", f, z.real(), z.imag());
    }
    const QString path = dir + QStringLiteral("/spectrum-%1.txt").arg(points);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    // The file object closes when the function returns, which flushes the data before another
    // process is given the path.
    file.write(text.toLatin1());
    return path;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // With the seven repeats this is index 3, the fourth smallest, so one slow run does not move
    // the figure.
    return values[values.size() / 2];
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString cli = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                 : QCoreApplication::applicationDirPath() + "/talvo-lcr-cli";
    const QString script = QStringLiteral(BENCH_SOURCE_DIR "/curve_fit_reference.py");
    QTemporaryDir dir;
    std::printf("R0-p(R1,C1)-p(R2,CPE2)-L0, 7 parameters, 1 Hz to 10 MHz; median of %d runs\n",
                Repeats);
    std::printf(
        "| Points | talvo-lcr-cli fit, no guess (process) | Starts | worst value error "
        "| scipy curve_fit, good guess (one fit) | Ratio |\n");
    std::printf("| ---: | ---: | ---: | ---: | ---: | ---: |\n");
    for (int points : {60, 120, 200}) {
        const QString path = writeSpectrum(dir.path(), points);
        std::vector<double> ours;
        QJsonObject result;
        for (int r = 0; r < Repeats; ++r) {
            QProcess process;
            QElapsedTimer clock;
            // Started before the process, so that loading the program counts as well as the
            // search.
            clock.start();
            process.start(cli,
                          {QStringLiteral("fit"), path, QStringLiteral("--circuit"),
                           QStringLiteral("R0-p(R1,C1)-p(R2,CPE2)-L0"), QStringLiteral("--json")});
            if (!process.waitForFinished(60000) || process.exitCode() != 0)
                qFatal("talvo-lcr-cli fit failed: %s", process.readAllStandardError().constData());
            // Taken before the output is parsed, so the JSON work here is not part of the figure;
            // nanoseconds / 1e6 are milliseconds.
            ours.push_back(clock.nsecsElapsed() / 1e6);
            // Each run overwrites the last, so the starts and the errors in the table come from
            // the final repeat while the time is a median of all.
            result = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
        }
        // The largest relative deviation over the parameters: 1001 fitted for a true 1000 gives
        // |1001/1000 - 1| = 0.001, printed as 0.1 %.
        double worst = 0;
        const QJsonArray parameters = result.value(QStringLiteral("parameters")).toArray();
        for (int k = 0; k < parameters.size(); ++k)
            worst = std::max(worst, std::abs(parameters[k].toObject().value("value").toDouble() /
                                                 Values[std::size_t(k)] -
                                             1));
        QProcess python;
        // Debian's python3, the one python3-scipy installs into.
        const QString python3 = QFile::exists(QStringLiteral("/usr/bin/python3"))
                                    ? QStringLiteral("/usr/bin/python3")
                                    : QStringLiteral("python3");
        python.start(python3, {script, path, QString::number(Repeats)});
        if (!python.waitForFinished(120000) || python.exitCode() != 0)
            qFatal("curve_fit_reference.py failed (python3-scipy installed?): %s",
                   python.readAllStandardError().constData());
        // The script's output is split at spaces and its first field taken as milliseconds, the
        // unit of our own median, so that the ratio below has no unit.
        const double scipy =
            QString::fromLatin1(python.readAllStandardOutput()).section(' ', 0, 0).toDouble();
        const double mine = median(ours);
        std::printf("| %d | %.0f ms | %d | %.2g %% | %.1f ms | %.1f |\n", points, mine,
                    result.value(QStringLiteral("starts")).toInt(), worst * 100, scipy,
                    mine / scipy);
    }
    // The check is timed like the fit, from process start to exit, but has no reference to compare
    // with.
    std::vector<double> checks;
    const QString path = writeSpectrum(dir.path(), 200);
    for (int r = 0; r < Repeats; ++r) {
        QProcess process;
        QElapsedTimer clock;
        clock.start();
        process.start(cli, {QStringLiteral("validate"), path, QStringLiteral("--json")});
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            qFatal("talvo-lcr-cli validate failed: %s", process.readAllStandardError().constData());
        checks.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::printf("\ntalvo-lcr-cli validate, 200 points (process): %.0f ms\n", median(checks));
    return 0;
}
