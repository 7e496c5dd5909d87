#pragma once

#include "core/instrument/RunObserver.h"
#include "core/params/ParamSelection.h"

#include <QCommandLineParser>
#include <QStringList>

class TextResultFile;

// What the commands that run measurements into a text file share: the --out option, the
// column captions and the run's end as exit code.
namespace Cli {

// --out FILE: the result file, replaced; standard output when absent.
void addOutputOption(QCommandLineParser &parser);
// Opens the --out file (replaced) or standard output. False after printing why it failed.
bool openOutput(const QCommandLineParser &parser, TextResultFile &file);

// The column captions of the selection's values (at most the four value rows).
QStringList valueCaptions(const ParamSelection &selection, ModelIndex modelIndex);
// Their unit texts (RowUnits), for worksheet headers and chart titles.
QStringList valueUnits(const ParamSelection &selection, ModelIndex modelIndex);

// Prints how the run ended and gives the exit code; fileErrorMessage is the run's own text
// for a file that could not be written. A run that stopped while waiting for the instrument,
// or wrote rows with missing fields, ends with ExitNoResponse.
int exitCodeOfRun(const RunOutcome &outcome, const char *fileErrorMessage);

} // namespace Cli
