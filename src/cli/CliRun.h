#pragma once

#include "core/instrument/RunObserver.h"
#include "core/params/ParamSelection.h"

#include <QCommandLineParser>
#include <QStringList>

class TextResultFile;

// What the commands that run measurements into a text file share: the result file (its
// option comes from the table of destinations, cli/DestinationOptions), the column captions
// and the run's end as exit code.
namespace Cli {

// False after printing why when option (out, list, ...) was given an empty text.
bool outputNameGiven(const QCommandLineParser &parser, const QString &option);
// An output file option (out, plot, workbook-out), checked before anything is measured: false
// after printing why when it names a folder or lies in a folder that is missing or cannot be
// written (a file error: the run would measure and lose its rows).
bool outputPathUsable(const QCommandLineParser &parser, const QString &option);
// Opens the --out file (replaced) or standard output. False after printing why it failed.
bool openOutput(const QCommandLineParser &parser, TextResultFile &file);

// The column captions of the selection's values (at most the four value rows).
QStringList valueCaptions(const ParamSelection &selection, ModelIndex modelIndex);
// Their unit texts (RowUnits), for worksheet headers and chart titles.
QStringList valueUnits(const ParamSelection &selection, ModelIndex modelIndex);

// Prints how the run ended and gives the exit code; fileErrorMessage is the run's own text
// for a file that could not be written. plannedRows is what a complete run writes (0 when it
// runs until stopped); stopSignalled says a stop signal arrived. A run that a signal ended
// before its last point says "Stopped after N of M points." and ends with ExitStopped; one
// whose reply time-out passed, or that wrote rows with missing fields, ends with
// ExitNoResponse.
int exitCodeOfRun(const RunOutcome &outcome, qint64 plannedRows, bool stopSignalled,
                  const char *fileErrorMessage);

} // namespace Cli
