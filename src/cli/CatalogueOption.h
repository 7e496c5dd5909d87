#pragma once

#include <QCommandLineParser>
#include <QString>

class RunCatalogue;
class RunCataloguing;

#include <memory>

// --catalogue LOCATION for the commands that read the catalogue of runs (runs, and fit and
// validate with run:ID) and for the measuring commands that record their run in it: an SQLite
// file or a lab's postgresql://[user@]host[:port]/db; when absent, the "Catalogue" setting
// (a password there only from a settings file private to its owner), else the local file. And the
// run:ID form that names a catalogued run where a command takes a file.
namespace Cli {

void addCatalogueOption(QCommandLineParser &parser);
// Opens the catalogue that --catalogue names. -1 when it is open, else the exit code after
// printing why: ExitInvalidInput for a location that may not be used as given (a password on
// the command line, no such URL), ExitFileError when it cannot be opened.
int openCatalogue(const QCommandLineParser &parser, RunCatalogue &catalogue);

// For a measuring command: every run it makes is recorded in that catalogue while the result
// lives. -1 when set up, else the exit code after printing why (the location may not be used).
// A catalogue that fails during the run is said on standard error and never ends the run.
int catalogueRuns(const QCommandLineParser &parser, std::unique_ptr<RunCataloguing> *cataloguing);

// "run:12" names run 12 of the catalogue.
bool isRunReference(const QString &argument);
// The id of "run:12" (or of "12" when bare); 0 when the text is no id (a whole number above 0).
qint64 runIdFromText(const QString &text);

} // namespace Cli
