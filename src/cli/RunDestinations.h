#pragma once

#include "cli/CliSession.h"
#include "cli/CliSheet.h"
#include "core/output/Destinations.h"
#include "core/output/RunDescription.h"
#include "plot/PlotSetup.h"

#include <QCommandLineParser>
#include <QStringList>

#include <memory>

class TextResultFile;

// Where the rows of a sweep or an interval run go: the options of the table of destinations
// (--out, --sheet, --jsonl; cli/DestinationOptions), --plot with the chart options, the
// workbook copy; --note for the run's description.
namespace Cli {

void addRunDestinationOptions(QCommandLineParser &parser);

// The destination the options chose: the sheet session's, a file option of the table, else
// the text file (standard output without --out).
DataDestination chosenDestination(const QCommandLineParser &parser, const SheetSession *sheet);
// Opens the file of a file destination (the text file: --out or standard output), replacing
// what it held. False after printing why.
bool openDestinationFile(const QCommandLineParser &parser, DataDestination destination,
                         TextResultFile &file);
// What the run is, as the run describes itself, with the meter's identity, its model and the
// note (--note, as noteFromOption checked it).
RunDescription describeRun(RunDescription run, const CliSession &session, const QString &note);

// Parses the command line and checks the destinations before anything is measured: the exit
// code when the command ends here (help, a bad option or picture path, a spreadsheet program
// that cannot be reached), else -1 with the spreadsheet session (none without --sheet).
int parseRunDestinations(QCommandLineParser &parser, const QString &command,
                         const QStringList &args, std::unique_ptr<SheetSession> *sheet);

// The start of a sweep or interval run: connected, the start-up commands sent as the main
// window sends them, then the settings queried as Start Measuring queries them; the office of
// a run to a sheet starts beside them and is waited for after them. ExitOk, or the exit code
// after its message.
int connectForRun(CliSession &session, const QCommandLineParser &parser,
                  const ParamSelection &selection, SheetSession *sheet,
                  InstrumentSettings *settings);

// The run's chart options for the measured parameters (--secondary takes their names): the
// sheet session's chart takes them, and the picture of --plot is set up with them. False
// after printing why.
bool setUpCharts(const QCommandLineParser &parser, const ParamSelection &selection,
                 ModelIndex model, SheetSession *sheet, PlotSetup *plot);

} // namespace Cli
