#pragma once

#include "analysis/ImpedanceSweep.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

// What fit and validate share: the spectrum FILE among the arguments, --fmin and --fmax, and
// the file read into a spectrum with its faults reported.
namespace Cli {

// Takes FILE out of the arguments, wherever it stands among the options; valueOptions are the
// options that take a value (their value is no FILE).
QString takeFileArgument(QStringList *args, const QStringList &valueOptions);
// Every FILE among the arguments, in their order (all arguments after "--").
QStringList takeFileArguments(QStringList *args, const QStringList &valueOptions);

void addBandOptions(QCommandLineParser &parser);
// The band of --fmin and --fmax (0 where not given). False after printing what is wrong.
bool bandFromOptions(const QCommandLineParser &parser, double *fmin, double *fmax);

// The spectrum of FILE within the band, or why there is none: the message and the exit code
// (ExitFileError when it cannot be read, ExitInvalidInput when it holds no spectrum).
struct SpectrumInput {
    std::optional<ImpedanceSweep> spectrum;
    QString error;
    int exitCode = 0;
};
SpectrumInput loadSpectrum(const QString &path, double fmin, double fmax);

// loadSpectrum, its fault printed.
std::optional<ImpedanceSweep> readSpectrumFile(const QString &path, double fmin, double fmax,
                                               int *exitCode);

} // namespace Cli
