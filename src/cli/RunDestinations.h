#pragma once

#include "cli/CliSheet.h"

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

} // namespace Cli
