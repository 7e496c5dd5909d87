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
    ExitSpectrumInvalid = 6,     // validate: the spectrum fails the Kramers-Kronig check
    ExitStopped = 7,             // a stop signal ended the run before its last point
};

// Parses the arguments of one command (args without the program and command names) into
// parser, after adding --help. Returns -1 to go on, else the exit code to end with:
// 0 after printing the help, ExitInvalidInput after an unknown option or stray argument.
int parseArguments(QCommandLineParser &parser, const QString &command, const QStringList &args);

// Results go to standard output, progress and messages to standard error; each call writes
// whole lines (a newline is added) and flushes. CR LF inside a text becomes a line break.
// printLine gives false when standard output could not take the line (a full disk, a closed
// pipe, a closed output); the failure is also kept for finishStandardOutput().
bool printLine(const QString &text);
void printError(const QString &text);
// Raw bytes to standard output (help texts), with the same failure bookkeeping.
bool writeOut(const QByteArray &bytes);

// Set up before anything else runs: SIGPIPE is ignored (a closed pipe is a failed write, not a
// silent death), and a standard stream that was closed when the tool started is taken by a
// descriptor that refuses writes, so that no file opened later can take its number and output
// meant for it fails as it should.
void prepareStandardStreams();
// The exit code of a command once its output is done: a failed or unflushable standard output
// turns a successful code into ExitFileError, with a message on standard error.
int finishStandardOutput(int exitCode);

// Numeric options take a whole number or (decimal) a plain decimal and nothing else: no
// letters, "NaN", "inf", hexadecimal, exponent, blanks, decimal comma or trailing text.
enum class NumberKind { Whole, Decimal };
// Checks the text of option name (--NAME, or a part of it described by what); prints what is
// wrong, with the option's range ("0 to 32000"), and gives false otherwise.
bool checkNumberText(const QString &name, const QString &text, NumberKind kind,
                     const QString &range, const QString &what = {});
// The option's text when it passes checkNumberText.
bool numberOption(const QCommandLineParser &parser, const QString &name, NumberKind kind,
                  const QString &range, QString *text);

// The message for a number outside its option's range: the instrument program's own text,
// then a line naming the option and its range ("0 to 32000").
void printOutOfRange(const QString &name, const QString &range, const QString &text);

// --reply-timeout S: a reply not come within S seconds (default 60) ends the run as stopped
// while waiting for the instrument.
void addReplyTimeoutOption(QCommandLineParser &parser);
// The time-out in milliseconds. False after printing what is wrong (not a plain number, or
// outside 0.1 to 86400 s).
bool replyTimeoutFromOption(const QCommandLineParser &parser, int *ms);

// --params LIST: parameter names as in the catalogue ("Z", "deg", "Cs", ... "Delt"),
// separated by commas, one to four of them.
void addParamsOption(QCommandLineParser &parser);
// The selection of the --params list (mask and count as the parameter dialog builds them);
// the default selection when the option is absent. False after printing what is wrong with
// an invalid list.
bool paramsFromOption(const QCommandLineParser &parser, ParamSelection *selection);
// "Delt" exists only on model 4. False after printing why when the selection asks for it
// elsewhere.
bool checkParamsForModel(const ParamSelection &selection, ModelIndex modelIndex);

// --trigger int|ext: how a measurement is triggered ("MEAS?" or "*TRG;MEAS?").
void addTriggerOption(QCommandLineParser &parser);
// *external is set for ext. False after printing the message for any text but int or ext.
bool triggerFromOption(const QCommandLineParser &parser, bool *external);
// --monitor: also read the voltage and current monitor.
void addMonitorOption(QCommandLineParser &parser);

// SIGINT, SIGTERM and SIGHUP (a closed terminal or a dropped remote session is a stop as
// Ctrl+C is, so the instrument still gets its end commands). A StopSignals object is made first in
// main(), before any thread starts, and lives until main returns: its destructor ends the watcher
// thread and waits for it, so nothing of the signal handling runs while the program's statics are
// torn down. While a handler is set, the first signal calls it (from the watcher thread); without
// one, or on a second signal, the tool ends at once with exit code 130. setStopHandler waits for a
// handler call in progress, so that after setStopHandler({}) the old handler never runs again.
class StopSignals
{
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;
};
void setStopHandler(std::function<void()> handler);
// Blocks until a stop signal arrives (for commands that serve until interrupted).
void waitForStopSignal();

} // namespace Cli
