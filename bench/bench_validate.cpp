// The validity check as a whole process: "talvo-lcr-cli validate" (start, file, the check
// with its search of the element count, both representations, output) on 200 and 5,000 points
// of R0-p(R1,C1)-p(R2,CPE2)-L0 (1 Hz to 10 MHz, five significant digits), beside a process of
// the published linear Kramers-Kronig test in numpy with its mu criterion
// (lin_kk_reference.py, Debian python3-numpy); median of 7 runs each.
//
// usage: bench_validate [PATH_TO_TALVO_LCR_CLI]   (default: talvo-lcr-cli beside this program)
#include "core/circuit/Circuit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {
constexpr int Repeats = 7;
const std::vector<double> Values = {2, 100, 1e-6, 1000, 1e-7, 0.85, 2e-7};

QString writeSpectrum(const QString &dir, int points)
{
    const std::optional<Circuit> circuit = Circuit::parse("R0-p(R1,C1)-p(R2,CPE2)-L0", nullptr);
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

// The median time of the process in milliseconds; its last standard output in *output.
double timed(const QString &program, const QStringList &arguments, QByteArray *output)
{
    std::vector<double> times;
    for (int r = 0; r < Repeats; ++r) {
        QProcess process;
        QElapsedTimer clock;
        clock.start();
        process.start(program, arguments);
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
            qFatal("%s failed: %s", qPrintable(program),
                   process.readAllStandardError().constData());
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
        *output = process.readAllStandardOutput();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString cli = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                 : QCoreApplication::applicationDirPath() + "/talvo-lcr-cli";
    const QString script = QStringLiteral(BENCH_SOURCE_DIR "/lin_kk_reference.py");
    // Debian's python3, the one python3-numpy installs into.
    const QString python3 = QFile::exists(QStringLiteral("/usr/bin/python3"))
                                ? QStringLiteral("/usr/bin/python3")
                                : QStringLiteral("python3");
    QTemporaryDir dir;
    std::printf("R0-p(R1,C1)-p(R2,CPE2)-L0, 1 Hz to 10 MHz; median of %d runs\n", Repeats);
    std::printf(
        "| Points | talvo-lcr-cli validate (process) | elements | finding | noise "
        "| numpy linear KK, mu criterion (process) | elements | largest residual |\n");
    std::printf("| ---: | ---: | ---: | --- | ---: | ---: | ---: | ---: |\n");
    for (int points : {200, 5000}) {
        const QString path = writeSpectrum(dir.path(), points);
        QByteArray ours;
        const double mine =
            timed(cli, {QStringLiteral("validate"), path, QStringLiteral("--json")}, &ours);
        const QJsonObject check = QJsonDocument::fromJson(ours).object();
        QByteArray theirs;
        const double peer = timed(python3, {script, path}, &theirs);
        const QList<QByteArray> fields = theirs.trimmed().split(' ');
        std::printf("| %d | %.0f ms | %d | %s | %.2g %% | %.0f ms | %s | %s %% |\n", points, mine,
                    check.value(QStringLiteral("elements")).toInt(),
                    qPrintable(check.value(QStringLiteral("finding")).toString()),
                    check.value(QStringLiteral("noise_percent")).toDouble(), peer,
                    fields.value(0).constData(),
                    QByteArray::number(fields.value(2).toDouble(), 'g', 2).constData());
    }
    return 0;
}
