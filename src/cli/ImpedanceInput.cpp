#include "cli/ImpedanceInput.h"

#include "analysis/ImpedanceFile.h"
#include "cli/CliCommon.h"

#include <QFile>

namespace {
// A spectrum file larger than this is no sweep of this program nor an exchanged spectrum.
constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;
} // namespace

namespace Cli {

QString takeFileArgument(QStringList *args, const QStringList &valueOptions)
{
    for (int i = 0; i < args->size(); ++i) {
        const QString &arg = args->at(i);
        if (valueOptions.contains(arg)) {
            ++i;
            continue;
        }
        if (arg == QLatin1String("--"))
            return i + 1 < args->size() ? args->takeAt(i + 1) : QString();
        if (!arg.startsWith(QLatin1Char('-')))
            return args->takeAt(i);
    }
    return {};
}

QStringList takeFileArguments(QStringList *args, const QStringList &valueOptions)
{
    QStringList files;
    for (QString file = takeFileArgument(args, valueOptions); !file.isEmpty();
         file = takeFileArgument(args, valueOptions))
        files << file;
    return files;
}

void addBandOptions(QCommandLineParser &parser)
{
    parser.addOption(QCommandLineOption(QStringLiteral("fmin"),
                                        QStringLiteral("Leave out points below HZ."),
                                        QStringLiteral("HZ")));
    parser.addOption(QCommandLineOption(QStringLiteral("fmax"),
                                        QStringLiteral("Leave out points above HZ."),
                                        QStringLiteral("HZ")));
}

bool bandFromOptions(const QCommandLineParser &parser, double *fmin, double *fmax)
{
    double *band[2] = {fmin, fmax};
    const QString names[2] = {QStringLiteral("fmin"), QStringLiteral("fmax")};
    for (int b = 0; b < 2; ++b) {
        *band[b] = 0;
        if (!parser.isSet(names[b]))
            continue;
        QString text;
        if (!numberOption(parser, names[b], NumberKind::Decimal,
                          QStringLiteral("a frequency in Hz above 0"), &text))
            return false;
        *band[b] = text.toDouble();
        if (!(*band[b] > 0)) {
            printError(
                QStringLiteral("--%1 takes a frequency above 0, not \"%2\".").arg(names[b], text));
            return false;
        }
    }
    if (*fmin > 0 && *fmax > 0 && *fmin > *fmax) {
        printError(QStringLiteral("--fmin must not be above --fmax."));
        return false;
    }
    return true;
}

SpectrumInput loadSpectrum(const QString &path, double fmin, double fmax)
{
    SpectrumInput input;
    const auto fail = [&input](int exitCode, const QString &error) {
        input.exitCode = exitCode;
        input.error = error;
        return input;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(ExitFileError,
                    QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    if (file.size() > MaxFileBytes)
        return fail(ExitInvalidInput,
                    QStringLiteral("%1 is larger than %2 MiB; no spectrum file is.")
                        .arg(path)
                        .arg(MaxFileBytes / (1024 * 1024)));
    const QByteArray bytes = file.read(MaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(ExitFileError,
                    QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    ImpedanceFileFault fault;
    input.spectrum =
        readImpedanceText(std::string_view(bytes.constData(), std::size_t(bytes.size())), &fault);
    if (!input.spectrum)
        return fail(ExitInvalidInput,
                    QStringLiteral("%1: %2").arg(path, QString::fromStdString(fault.message())));
    input.spectrum->keepBand(fmin, fmax);
    return input;
}

std::optional<ImpedanceSweep> readSpectrumFile(const QString &path, double fmin, double fmax,
                                               int *exitCode)
{
    SpectrumInput input = loadSpectrum(path, fmin, fmax);
    if (!input.spectrum) {
        printError(input.error);
        *exitCode = input.exitCode;
    }
    return std::move(input.spectrum);
}

} // namespace Cli
