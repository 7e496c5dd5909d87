// The equivalent-circuit fit without a guess against scipy's single local fit from a good one.
// For a seven-parameter circuit, R0-p(R1,C1)-p(R2,CPE2)-L0, on 60, 120 and 200 points (three
// columns, five significant digits), it times the whole "talvo-lcr-cli fit" process (start,
// file, search, output) and one scipy.optimize.curve_fit call (curve_fit_reference.py, with
// python3-scipy), and prints both with the number of starts; then the time of a
// "talvo-lcr-cli validate" process (the Kramers-Kronig check) on the 200 points.
//
// usage: bench_fit [PATH_TO_TALVO_LCR_CLI]   (default: talvo-lcr-cli beside this program)
#include "AnalysisProcessBench.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>

using namespace AnalysisProcessBench;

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
        QByteArray output;
        const double mine =
            medianProcessMs(cli,
                            {QStringLiteral("fit"), path, QStringLiteral("--circuit"),
                             QString::fromLatin1(CircuitText), QStringLiteral("--json")},
                            &output);
        const QJsonObject result = QJsonDocument::fromJson(output).object();
        double worst = 0;
        const QJsonArray parameters = result.value(QStringLiteral("parameters")).toArray();
        for (int k = 0; k < parameters.size(); ++k)
            worst = std::max(worst, std::abs(parameters[k].toObject().value("value").toDouble() /
                                                 Values[std::size_t(k)] -
                                             1));
        QProcess python;
        python.start(debianPython3(), {script, path, QString::number(Repeats)});
        if (!python.waitForFinished(120000) || python.exitCode() != 0)
            qFatal("curve_fit_reference.py failed (python3-scipy installed?): %s",
                   python.readAllStandardError().constData());
        const double scipy =
            QString::fromLatin1(python.readAllStandardOutput()).section(' ', 0, 0).toDouble();
        std::printf("| %d | %.0f ms | %d | %.2g %% | %.1f ms | %.1f |\n", points, mine,
                    result.value(QStringLiteral("starts")).toInt(), worst * 100, scipy,
                    mine / scipy);
    }
    QByteArray output;
    const double check = medianProcessMs(cli,
                                         {QStringLiteral("validate"),
                                          writeSpectrum(dir.path(), 200), QStringLiteral("--json")},
                                         &output);
    std::printf("\ntalvo-lcr-cli validate, 200 points (process): %.0f ms\n", check);
    return 0;
}
