#pragma once

#include "cli/CliSession.h"
#include "cli/CliSheet.h"
#include "plot/PlotSetup.h"

#include <QCommandLineParser>
#include <QStringList>

#include <memory>

// Where the rows of a sweep or an interval run go: --out, --plot with the chart options, and
// --sheet with the workbook copy.
namespace Cli {

void addRunDestinationOptions(QCommandLineParser &parser);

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
