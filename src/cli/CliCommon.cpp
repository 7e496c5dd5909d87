/*
 * Turns command-line text into checked values and gives the commands one way to print, fail and
 * stop. An option whose value needs checking has an add function, called before parseArguments,
 * and a reader that prints what is wrong and returns false. Output goes through writeTo, which
 * remembers the first failure on standard output until finishStandardOutput turns it into an exit
 * code. Stop signals arrive in onStopSignal, on Unix by way of a watcher thread, and are passed to
 * the installed handler or to waitForStopSignal.
 */
#include "cli/CliCommon.h"

#include "core/Messages.h"
#include "core/instrument/Model.h"
#include "core/models/MeterModel.h"
#include "core/params/Catalogue.h"
#include "core/params/NumberText.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#endif

namespace Cli {

// Uses parse() rather than process(), because process() would print and exit by itself; here the
// caller gets the code back and ends the tool in its own way. -1 is no ExitCode value, so it
// cannot be confused with a result.
int parseArguments(QCommandLineParser &parser, const QString &command, const QStringList &args)
{
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help."));
    parser.addOption(help);
    // With this mode "-params" is read as "--params" and not as a row of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    QStringList all = args;
    // The parser skips the first entry as the program name. The command is joined to it in one
    // string, so it does not turn up as a positional argument below.
    all.prepend(QStringLiteral("talvo-lcr-cli ") + command);
    if (!parser.parse(all)) {
        printError(QStringLiteral("talvo-lcr-cli %1: %2").arg(command, parser.errorText()));
        return ExitInvalidInput;
    }
    // Help is looked at before stray arguments, so "--help extra" still shows the help and ends
    // with ExitOk.
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        // The first line names the program as started; name the command instead.
        text.replace(0, text.indexOf(QLatin1Char('\n')),
                     QStringLiteral("Usage: talvo-lcr-cli %1 [options]").arg(command));
        writeOut(text.toLocal8Bit());
        return ExitOk;
    }
    if (!parser.positionalArguments().isEmpty()) {
        printError(QStringLiteral("talvo-lcr-cli %1: unexpected argument \"%2\"")
                       .arg(command, parser.positionalArguments().constFirst()));
        return ExitInvalidInput;
    }
    return -1;
}

namespace {
// A failed write to standard output, kept for finishStandardOutput().
std::atomic_bool outputFailed{false};
// Stored only by the caller that turns outputFailed from false to true, so a later failure cannot
// replace the first reason.
std::atomic_int outputErrno{0};

// Flushes on each call, so that a full disk or a closed pipe shows up here and not at exit. errno
// is cleared first, so that a stale value from earlier code is not kept as the reason. fputs stops
// at a zero byte, so the bytes must be text.
bool writeTo(std::FILE *stream, const QByteArray &bytes)
{
    errno = 0;
    const bool written = std::fputs(bytes.constData(), stream) >= 0 && std::fflush(stream) == 0;
    if (!written && stream == stdout && !outputFailed.exchange(true))
        outputErrno = errno;
    return written;
}

bool writeLine(std::FILE *stream, const QString &text)
{
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    line.append(QLatin1Char('\n'));
    return writeTo(stream, line.toLocal8Bit());
}
} // namespace

bool writeOut(const QByteArray &bytes) { return writeTo(stdout, bytes); }

bool printLine(const QString &text) { return writeLine(stdout, text); }

// A failure here is dropped: writeTo keeps only those of standard output, so a closed standard
// error does not change the exit code.
void printError(const QString &text) { writeLine(stderr, text); }

void prepareStandardStreams()
{
#if defined(Q_OS_UNIX)
    std::signal(SIGPIPE, SIG_IGN);
    // A result file past the file-size limit (ulimit -f) is a write that fails, ended as a file
    // error with the file cut back to its last whole row, not a kill in the middle of a row.
    std::signal(SIGXFSZ, SIG_IGN);
    // open() takes the lowest free number, so the closed streams are filled in order.
    for (int fd = 0; fd <= 2; ++fd) {
        // EBADF means that the descriptor is closed. With 0 and 2 closed, the first open gets 0,
        // descriptor 1 is left alone, and the next open gets 2.
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF)
            ::open("/dev/null", O_RDONLY); // reads see the end, writes fail
    }
#endif
}

// Flushes once more for anything written to stdout without writeTo. A code that already tells of a
// failure is returned unchanged, so its more exact reason is not hidden by ExitFileError.
int finishStandardOutput(int exitCode)
{
    if (std::fflush(stdout) != 0 && !outputFailed.exchange(true))
        outputErrno = errno;
    if (!outputFailed || exitCode != ExitOk)
        return exitCode;
    printError(QStringLiteral("The results could not be written to standard output: %1.")
                   .arg(QString::fromLocal8Bit(std::strerror(outputErrno))));
    return ExitFileError;
}

// Checks the form of the text only; range is wording for the message and is not compared with the
// number. Callers must test the limits themselves and use printOutOfRange or a message of their
// own.
bool checkNumberText(const QString &name, const QString &text, NumberKind kind,
                     const QString &range, const QString &what)
{
    // A plain number has no sign of its own but a minus (the ranges say what is taken).
    if (!text.startsWith(QLatin1Char('+')) && isPlainNumber(text, kind == NumberKind::Decimal))
        return true;
    printError(QStringLiteral("--%1%2 takes %3, %4, not \"%5\".")
                   .arg(name, what.isEmpty() ? QString() : QLatin1Char(' ') + what,
                        kind == NumberKind::Whole
                            ? QStringLiteral("a whole number")
                            : QStringLiteral("a whole number or a decimal with \".\" (0.5)"),
                        range, text));
    return false;
}

// *text is filled even when the check fails, so use it only after true. When the option is absent,
// its default text goes through the same check.
bool numberOption(const QCommandLineParser &parser, const QString &name, NumberKind kind,
                  const QString &range, QString *text)
{
    *text = parser.value(name);
    return checkNumberText(name, *text, kind, range);
}

void printOutOfRange(const QString &name, const QString &range, const QString &text)
{
    printError(QString::fromLatin1(Msg::NumericalValueOutOfRange));
    printError(QStringLiteral("--%1 takes %2, not \"%3\".").arg(name, range, text));
}

void addReplyTimeoutOption(QCommandLineParser &parser)
{
    parser.addOption(QCommandLineOption(
        QStringLiteral("reply-timeout"),
        QStringLiteral("Seconds to wait for each reply, above 0 up to 86400 (default 60); a "
                       "reply not come by then ends the run (exit code 3)."),
        QStringLiteral("S"), QStringLiteral("60")));
}

bool replyTimeoutFromOption(const QCommandLineParser &parser, int *ms)
{
    const QString name = QStringLiteral("reply-timeout");
    QString text;
    if (!numberOption(parser, name, NumberKind::Decimal,
                      QStringLiteral("seconds above 0 up to 86400"), &text))
        return false;
    const double seconds = leadingNumber(text);
    // Written as a negated range test so that NaN would be refused too. The upper limit gives
    // 86400000 ms, which fits an int. A tiny value such as 0.0004 s rounds to 0 ms and is raised
    // to 1, so an accepted time-out is not turned into zero. *ms is left untouched on failure.
    if (!(seconds > 0 && seconds <= 86400)) {
        printError(
            QStringLiteral("--%1 takes seconds above 0 up to 86400, not \"%2\".").arg(name, text));
        return false;
    }
    *ms = std::max(1, int(std::lround(seconds * 1000)));
    return true;
}

void addParamsOption(QCommandLineParser &parser)
{
    parser.addOption(QCommandLineOption(
        QStringLiteral("params"),
        QStringLiteral("Measured parameters, 1 to 4 of %1 (model 4 only), separated by commas. "
                       "Default: Z,deg.")
            .arg(Catalogue::measuredParamNamesText()),
        QStringLiteral("LIST")));
}

// Builds a bit mask with bit N set for catalogue index N: indexes 0 and 3 give mask 9 and count 2.
// The order of the list is therefore lost, and "deg,Z" selects the same as "Z,deg". On failure
// *selection holds the default and not a half-built list.
bool paramsFromOption(const QCommandLineParser &parser, ParamSelection *selection)
{
    *selection = ParamSelection();
    if (!parser.isSet(QStringLiteral("params")))
        return true;
    const QStringList names = parser.value(QStringLiteral("params")).split(QLatin1Char(','));
    int mask = 0;
    for (const QString &raw : names) {
        const QString name = raw.trimmed();
        const int index = Catalogue::paramIndexOfName(name);
        if (index < 0 || index == Catalogue::ParamOff) {
            printError(
                QStringLiteral("Unknown parameter \"%1\" in --params; the parameters are %2.")
                    .arg(name, Catalogue::measuredParamNamesText()));
            return false;
        }
        // A repeated name would set the same bit again while still adding to names.size(), so
        // count would no longer match the bits in mask.
        if (mask & (1 << index)) {
            printError(QStringLiteral("Parameter \"%1\" is listed twice in --params.").arg(name));
            return false;
        }
        mask |= 1 << index;
    }
    // Comes after the loop, so an unknown or repeated name is reported before the length. No test
    // for zero is needed, as split() gives at least one entry even for an empty text.
    if (names.size() > 4) {
        printError(QStringLiteral("--params takes 1 to 4 parameters, not %1.").arg(names.size()));
        return false;
    }
    selection->mask = qint16(mask);
    selection->count = qint16(names.size());
    return true;
}

// Kept apart from paramsFromOption because it needs the model index, which the option text alone
// does not give.
bool checkParamsForModel(const ParamSelection &selection, ModelIndex modelIndex)
{
    if ((selection.mask & (1 << Catalogue::ParamDelt)) && !meterModel(modelIndex).hasDelt) {
        printError(QStringLiteral("Parameter \"Delt\" exists only on the 7660 with variant 16 "
                                  "(model index 4); this instrument is model index %1.")
                       .arg(modelIndexNumber(modelIndex)));
        return false;
    }
    return true;
}

void addTriggerOption(QCommandLineParser &parser)
{
    parser.addOption(QCommandLineOption(
        QStringLiteral("trigger"),
        QStringLiteral("int: \"MEAS?\" under internal triggering (default); ext: \"*TRG;MEAS?\"."),
        QStringLiteral("int|ext"), QStringLiteral("int")));
}

// The comparison ignores case, so "EXT" is taken; the message quotes the text as it was typed.
bool triggerFromOption(const QCommandLineParser &parser, bool *external)
{
    const QString trigger = parser.value(QStringLiteral("trigger")).toLower();
    if (trigger != QLatin1String("int") && trigger != QLatin1String("ext")) {
        printError(QStringLiteral("--trigger takes int or ext, not \"%1\".")
                       .arg(parser.value(QStringLiteral("trigger"))));
        return false;
    }
    *external = trigger == QLatin1String("ext");
    return true;
}

void addMonitorOption(QCommandLineParser &parser)
{
    parser.addOption(
        QCommandLineOption(QStringLiteral("monitor"),
                           QStringLiteral("Also read the voltage and current monitor.")));
}

namespace {
std::mutex signalMutex; // signalsSeen, waitingForSignal
std::condition_variable signalArrived;
// Where both mutexes are needed, this one is taken before signalMutex. A handler must not call
// setStopHandler, since it would wait for a mutex its own thread holds.
std::mutex handlerMutex; // held while the handler is changed or runs
std::function<void()> stopHandler;
// Stays true once set: it says that somebody has begun to wait, which makes the first signal count
// as taken.
bool waitingForSignal = false;
int signalsSeen = 0;

// A stop signal: the first one goes to the handler or to waitForStopSignal(); when nobody
// takes it, and on any later one, the tool ends at once.
void onStopSignal()
{
    // Held until the handler has returned; this is what makes setStopHandler wait for a call in
    // progress.
    std::lock_guard handlerGuard(handlerMutex);
    bool taken = false;
    {
        std::lock_guard guard(signalMutex);
        ++signalsSeen;
        taken = signalsSeen == 1 && (stopHandler || waitingForSignal);
    }
    signalArrived.notify_all();
    // _Exit runs no destructors and flushes no streams, so it does not wait for threads that may
    // be stuck.
    if (!taken)
        std::_Exit(130);
    if (stopHandler)
        stopHandler();
}
} // namespace

#if defined(Q_OS_UNIX)

namespace {
// One thread for the whole process. A second StopSignals object would assign to a std::thread that
// is still running, which terminates the program.
std::thread watcher;
std::atomic_bool watcherQuitting{false};

// The one list used both for blocking and for sigwait: a signal that is waited for must also be
// blocked, or its default action could end the tool first.
sigset_t stopSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}
} // namespace

StopSignals::StopSignals()
{
    // Blocked in every thread; the watcher thread takes them with sigwait, so the handlers run
    // as ordinary code.
    const sigset_t set = stopSignalSet();
    // New threads inherit the mask of the thread that starts them, so this must precede the
    // watcher and all other threads.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    watcher = std::thread([set] {
        for (;;) {
            int signal = 0;
            if (sigwait(&set, &signal) != 0)
                continue;
            // Tested before onStopSignal, so that the destructor's wake-up is not counted as a
            // stop, which could end the tool with 130.
            if (watcherQuitting)
                return;
            onStopSignal();
        }
    });
}

StopSignals::~StopSignals()
{
    // The watcher is woken by a signal of its own and ends; a signal that arrives from here on
    // stays pending and the tool ends as it was going to.
    watcherQuitting = true;
    pthread_kill(watcher.native_handle(), SIGTERM);
    watcher.join();
}

#else

StopSignals::StopSignals()
{
    // onStopSignal takes mutexes and may run a long handler, so it gets a thread of its own; run
    // in the signal handler, it could wait for a mutex held by the code it interrupted.
    auto handler = [](int) { std::thread(onStopSignal).detach(); };
    std::signal(SIGINT, handler);
    std::signal(SIGTERM, handler);
}

StopSignals::~StopSignals() = default;

#endif

void setStopHandler(std::function<void()> handler)
{
    std::lock_guard guard(handlerMutex);
    stopHandler = std::move(handler);
}

void waitForStopSignal()
{
    std::unique_lock guard(signalMutex);
    waitingForSignal = true;
    // The predicate looks at the count, so a first signal that a handler took before this call
    // ends the wait at once, and a spurious wake-up does not.
    signalArrived.wait(guard, [] { return signalsSeen > 0; });
}

} // namespace Cli
