#pragma once

#include <QCommandLineParser>
#include <QString>

class RunCatalogue;

// --catalogue LOCATION for the commands that read the catalogue of runs (runs, and fit and
// validate with run:ID): an SQLite file or a lab's postgresql://[user@]host[:port]/db; the
// local SQLite file when absent. And the run:ID form that names a catalogued run where a
// command takes a file.
namespace Cli {

void addCatalogueOption(QCommandLineParser &parser);
// Opens the catalogue that --catalogue names. -1 when it is open, else the exit code after
// printing why: ExitInvalidInput for a location that may not be used as given (a password on
// the command line, no such URL), ExitFileError when it cannot be opened.
int openCatalogue(const QCommandLineParser &parser, RunCatalogue &catalogue);

// "run:12" names run 12 of the catalogue.
bool isRunReference(const QString &argument);
// The id of "run:12" (or of "12" when bare); 0 when the text is no id (a whole number above 0).
qint64 runIdFromText(const QString &text);

} // namespace Cli
