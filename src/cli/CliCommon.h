#pragma once

#include "core/params/ParamSelection.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <functional>

// What every command of talvo-lcr-cli shares: exit codes, argument parsing, output, the
// parameter list option and the stop signals.
namespace Cli {

// Exit codes of the tool.
enum ExitCode {
    ExitOk = 0,
    ExitInvalidInput = 1, // with the message that says what is wrong
    ExitPortFailed = 2,   // the port cannot be opened
    ExitNoResponse = 3,   // the instrument does not answer (or the line failed)
    ExitFileError = 4,
    ExitSpreadsheetNotFound = 5, // the spreadsheet program cannot be reached
};

// Parses the arguments of one command (args without the program and command names) into
// parser, after adding --help. Returns -1 to go on, else the exit code to end with:
// 0 after printing the help, ExitInvalidInput after an unknown option or stray argument.
int parseArguments(QCommandLineParser &parser, const QString &command, const QStringList &args);

// Results go to standard output, progress and messages to standard error; each call writes
// whole lines (a newline is added) and flushes. CR LF inside a text becomes a line break.
void printLine(const QString &text);
void printError(const QString &text);

// --params LIST: parameter names as in the catalogue ("Z", "deg", "Cs", ... "Delt"),
// separated by commas, one to four of them.
void addParamsOption(QCommandLineParser &parser);
// The selection of the --params list (mask and count as the parameter dialog builds them);
// the default selection when the option is absent. False after printing what is wrong with
// an invalid list.
bool paramsFromOption(const QCommandLineParser &parser, ParamSelection *selection);
// "Delt" exists only on model 4. False after printing why when the selection asks for it
// elsewhere.
bool checkParamsForModel(const ParamSelection &selection, int modelIndex);

// --trigger int|ext: how a measurement is triggered ("MEAS?" or "*TRG;MEAS?").
void addTriggerOption(QCommandLineParser &parser);
// *external is set for ext. False after printing the message for any text but int or ext.
bool triggerFromOption(const QCommandLineParser &parser, bool *external);
// --monitor: also read the voltage and current monitor.
void addMonitorOption(QCommandLineParser &parser);

// SIGINT and SIGTERM. installStopSignals() runs first in main(), before any thread starts.
// While a handler is set, the first signal calls it (from a thread of its own); without one,
// or on a second signal, the tool ends at once with exit code 130.
void installStopSignals();
void setStopHandler(std::function<void()> handler);
// Blocks until a stop signal arrives (for commands that serve until interrupted).
void waitForStopSignal();

} // namespace Cli
