// The validity check as a whole process: "talvo-lcr-cli validate" (start, file, the check
// with its search of the element count, both representations, output) on 200 and 5,000 points
// of R0-p(R1,C1)-p(R2,CPE2)-L0 (1 Hz to 10 MHz, five significant digits), beside a process of
// the published linear Kramers-Kronig test in numpy with its mu criterion
// (lin_kk_reference.py, Debian python3-numpy); median of 7 runs each.
//
// usage: bench_validate [PATH_TO_TALVO_LCR_CLI]   (default: talvo-lcr-cli beside this program)
#include "AnalysisProcessBench.h"

#include <QCoreApplication>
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
    const QString script = QStringLiteral(BENCH_SOURCE_DIR "/lin_kk_reference.py");
    const QString python3 = debianPython3();
    QTemporaryDir dir;
    std::printf("%s, 1 Hz to 10 MHz; median of %d runs\n", CircuitText, Repeats);
    std::printf(
        "| Points | talvo-lcr-cli validate (process) | elements | finding | noise "
        "| numpy linear KK, mu criterion (process) | elements | largest residual |\n");
    std::printf("| ---: | ---: | ---: | --- | ---: | ---: | ---: | ---: |\n");
    for (int points : {200, 5000}) {
        const QString path = writeSpectrum(dir.path(), points);
        QByteArray ours;
        const double mine =
            medianProcessMs(cli, {QStringLiteral("validate"), path, QStringLiteral("--json")},
                            &ours);
        const QJsonObject check = QJsonDocument::fromJson(ours).object();
        QByteArray theirs;
        const double peer = medianProcessMs(python3, {script, path}, &theirs);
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
