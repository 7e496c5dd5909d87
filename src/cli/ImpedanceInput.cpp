/*
 * Finds the data names among a command's arguments and turns each into an impedance spectrum. A
 * name is either a file or a run of the catalogue; a run is first written out as a result file and
 * read back, so both kinds pass through the same text reader and the same frequency band. The
 * names have to be taken out before the options are parsed, and the catalogue opened before a run
 * is loaded. loadSpectrum returns its error for the caller to report, while readSpectrumFile
 * prints it.
 */
#include "cli/ImpedanceInput.h"

#include "analysis/ImpedanceFile.h"
#include "cli/CatalogueOption.h"
#include "cli/CliCommon.h"
#include "core/catalogue/RunCatalogue.h"
#include "core/catalogue/RunResultFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace {
// A spectrum file larger than this is no sweep of this program nor an exchanged spectrum.
constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;
// The run's rows as its own result file holds them, so that a run and its file give the same
// spectrum; nothing with the message when there is no such run.
std::optional<QByteArray> runFileBytes(RunCatalogue &catalogue, const QString &name, QString *error)
{
    const qint64 id = Cli::runIdFromText(name);
    // The catalogue is asked only for a positive number, which keeps a malformed name and an
    // absent run apart in the messages.
    const std::optional<CatalogueRun> run = id > 0 ? catalogue.run(id) : std::nullopt;
    if (id <= 0) {
        *error = QStringLiteral("%1: a run is named by its number, as run:12.").arg(name);
        return std::nullopt;
    }
    if (!run) {
        *error = QStringLiteral("%1: the catalogue %2 holds no run %3.")
                     .arg(name, catalogue.location())
                     .arg(id);
        return std::nullopt;
    }
    // The folder and the file in it are deleted when this object goes out of scope, so the bytes
    // must be read before the function returns.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("run.csv"));
    if (!folder.isValid() || !writeRunResultFile(path, *run, catalogue.readings(id), error))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return file.readAll();
}
} // namespace

namespace Cli {

// Removes and returns the first argument that is neither an option nor an option's value. With
// --fmin as a value option, the list --fmin 100 a.csv --json skips the first two and yields a.csv;
// without the skip, 100 would be taken for the file. The form --fmin=100 is passed over by its
// leading dash.
QString takeFileArgument(QStringList *args, const QStringList &valueOptions)
{
    for (int i = 0; i < args->size(); ++i) {
        const QString &arg = args->at(i);
        if (valueOptions.contains(arg)) {
            ++i;
            continue;
        }
        // After a bare -- the next argument is a file even if it begins with a dash. The -- itself
        // stays in the list, so repeated calls take the arguments behind it one by one.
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
    // Each call removes what it returns, so scanning again from the start finds the next name and
    // keeps the order typed.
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
        // Written as a negated comparison so that NaN would be refused as well as 0.
        if (!(*band[b] > 0)) {
            printError(
                QStringLiteral("--%1 takes a frequency above 0, not \"%2\".").arg(names[b], text));
            return false;
        }
    }
    // Compared only when both limits are given, since 0 means no limit; equal limits are accepted.
    if (*fmin > 0 && *fmax > 0 && *fmin > *fmax) {
        printError(QStringLiteral("--fmin must not be above --fmax."));
        return false;
    }
    return true;
}

void addRunInputOption(QCommandLineParser &parser) { addCatalogueOption(parser); }

int openCatalogueForRuns(const QStringList &paths, const QCommandLineParser &parser,
                         RunCatalogue &catalogue)
{
    // The negative code tells the caller to go on, here without having opened the catalogue.
    if (std::none_of(paths.begin(), paths.end(), isRunReference))
        return -1;
    return openCatalogue(parser, catalogue);
}

SpectrumInput loadSpectrum(const QString &path, double fmin, double fmax, RunCatalogue *catalogue)
{
    SpectrumInput input;
    const auto fail = [&input](int exitCode, const QString &error) {
        input.exitCode = exitCode;
        input.error = error;
        return input;
    };
    QByteArray bytes;
    // Without a catalogue, a run reference is treated as an ordinary file name.
    if (isRunReference(path) && catalogue) {
        QString error;
        const std::optional<QByteArray> text = runFileBytes(*catalogue, path, &error);
        if (!text)
            return fail(ExitInvalidInput, error);
        bytes = *text;
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return fail(ExitFileError,
                        QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
        if (file.size() > MaxFileBytes)
            return fail(ExitInvalidInput,
                        QStringLiteral("%1 is larger than %2 MiB; no spectrum file is.")
                            .arg(path)
                            .arg(MaxFileBytes / (1024 * 1024)));
        // The read is bounded as well, because the size reported above need not match what the
        // file delivers, for instance when it is still growing.
        bytes = file.read(MaxFileBytes + 1);
        if (file.error() != QFileDevice::NoError)
            return fail(ExitFileError,
                        QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    }
    ImpedanceFileFault fault;
    // The view does not own the text, so bytes must stay alive and unchanged during the call.
    input.spectrum =
        readImpedanceText(std::string_view(bytes.constData(), std::size_t(bytes.size())), &fault);
    if (!input.spectrum)
        return fail(ExitInvalidInput,
                    QStringLiteral("%1: %2").arg(path, QString::fromStdString(fault.message())));
    // The band is applied after reading and may leave no points; that is not an error here, so
    // callers must check the count themselves.
    input.spectrum->keepBand(fmin, fmax);
    return input;
}

std::optional<ImpedanceSweep> readSpectrumFile(const QString &path, double fmin, double fmax,
                                               RunCatalogue *catalogue, int *exitCode)
{
    SpectrumInput input = loadSpectrum(path, fmin, fmax, catalogue);
    if (!input.spectrum) {
        printError(input.error);
        *exitCode = input.exitCode;
    }
    // The explicit move is needed because a member of a local object is otherwise copied on
    // return. On success the caller's exit code is left as it was.
    return std::move(input.spectrum);
}

} // namespace Cli
