#pragma once

// What the fit and validity benchmarks share: their seven-parameter spectrum written to a
// file, the median time of a whole process, and Debian's python3 for the peer scripts.
#include "core/circuit/Circuit.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace AnalysisProcessBench {

constexpr int Repeats = 7;
inline const char *const CircuitText = "R0-p(R1,C1)-p(R2,CPE2)-L0";
inline const std::vector<double> Values = {2, 100, 1e-6, 1000, 1e-7, 0.85, 2e-7};

// The circuit's impedance at `points` frequencies from 1 Hz to 10 MHz, as three columns with
// five significant digits, in a file in dir; its path.
inline QString writeSpectrum(const QString &dir, int points)
{
    const std::optional<Circuit> circuit = Circuit::parse(CircuitText, nullptr);
    QString text;
    for (int i = 0; i < points; ++i) {
        const double f = std::pow(10.0, 7.0 * i / (points - 1));
        const std::complex<double> z = circuit->impedance(f, Values.data());
        text += QString::asprintf("%.10g,%.4e,%.4e\n", f, z.real(), z.imag());
    }
    const QString path = dir + QStringLiteral("/spectrum-%1.txt").arg(points);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(text.toLatin1());
    return path;
}

// The median time of the whole process over Repeats runs in milliseconds; its last standard
// output in *output. A run that fails ends the benchmark.
inline double medianProcessMs(const QString &program, const QStringList &arguments,
                              QByteArray *output)
{
    std::vector<double> times;
    for (int r = 0; r < Repeats; ++r) {
        QProcess process;
        QElapsedTimer clock;
        clock.start();
        process.start(program, arguments);
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0)
            qFatal("%s failed: %s", qPrintable(program),
                   process.readAllStandardError().constData());
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
        *output = process.readAllStandardOutput();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Debian's python3, the one python3-scipy and python3-numpy install into.
inline QString debianPython3()
{
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

} // namespace AnalysisProcessBench
