#pragma once

#include "analysis/ImpedanceSweep.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

class RunCatalogue;

// What fit and validate share: the spectrum FILE among the arguments, --fmin and --fmax, and
// the file read into a spectrum with its faults reported. FILE may be run:ID, a run of the
// catalogue (--catalogue): its rows are read as the run's own result file holds them.
namespace Cli {

// Takes FILE out of the arguments, wherever it stands among the options; valueOptions are the
// options that take a value (their value is no FILE).
QString takeFileArgument(QStringList *args, const QStringList &valueOptions);
// Every FILE among the arguments, in their order (all arguments after "--").
QStringList takeFileArguments(QStringList *args, const QStringList &valueOptions);

void addBandOptions(QCommandLineParser &parser);
// The band of --fmin and --fmax (0 where not given). False after printing what is wrong.
bool bandFromOptions(const QCommandLineParser &parser, double *fmin, double *fmax);

// --catalogue, and the catalogue opened when one of the data sets is a run:ID. -1 to go on,
// else the exit code after printing why.
void addRunInputOption(QCommandLineParser &parser);
int openCatalogueForRuns(const QStringList &paths, const QCommandLineParser &parser,
                         RunCatalogue &catalogue);

// The spectrum of FILE (or run:ID of the open catalogue) within the band, or why there is
// none: the message and the exit code (ExitFileError when it cannot be read,
// ExitInvalidInput when it holds no spectrum or there is no such run).
struct SpectrumInput {
    std::optional<ImpedanceSweep> spectrum;
    QString error;
    int exitCode = 0;
};
SpectrumInput loadSpectrum(const QString &path, double fmin, double fmax, RunCatalogue *catalogue);

// loadSpectrum, its fault printed.
std::optional<ImpedanceSweep> readSpectrumFile(const QString &path, double fmin, double fmax,
                                               RunCatalogue *catalogue, int *exitCode);

} // namespace Cli
