#include "cli/CliCommon.h"

#include "core/instrument/Model.h"
#include "core/params/Catalogue.h"

#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#if defined(Q_OS_UNIX)
#include <pthread.h>
#include <signal.h>
#endif

namespace Cli {

int parseArguments(QCommandLineParser &parser, const QString &command, const QStringList &args)
{
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help."));
    parser.addOption(help);
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    QStringList all = args;
    all.prepend(QStringLiteral("talvo-lcr-cli ") + command);
    if (!parser.parse(all)) {
        printError(QStringLiteral("talvo-lcr-cli %1: %2").arg(command, parser.errorText()));
        return ExitInvalidInput;
    }
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        // The first line names the program as started; name the command instead.
        text.replace(0, text.indexOf(QLatin1Char('\n')),
                     QStringLiteral("Usage: talvo-lcr-cli %1 [options]").arg(command));
        std::fputs(text.toLocal8Bit().constData(), stdout);
        std::fflush(stdout);
        return ExitOk;
    }
    if (!parser.positionalArguments().isEmpty()) {
        printError(QStringLiteral("talvo-lcr-cli %1: unexpected argument \"%2\"")
                       .arg(command, parser.positionalArguments().constFirst()));
        return ExitInvalidInput;
    }
    return -1;
}

static void writeLine(std::FILE *stream, const QString &text)
{
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    line.append(QLatin1Char('\n'));
    std::fputs(line.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

void printLine(const QString &text) { writeLine(stdout, text); }

void printError(const QString &text) { writeLine(stderr, text); }

void addParamsOption(QCommandLineParser &parser)
{
    parser.addOption(QCommandLineOption(
        QStringLiteral("params"),
        QStringLiteral("Measured parameters, 1 to 4 of Z, Y, deg, Cs, Cp, D, Ls, Lp, Q, Rs, G, "
                       "Rp, X, B, Delt (model 4 only), separated by commas. Default: Z,deg."),
        QStringLiteral("LIST")));
}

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
        if (index < 0 || index >= Catalogue::ParamOff) {
            printError(QStringLiteral("Unknown parameter \"%1\" in --params; the parameters are "
                                      "Z, Y, deg, Cs, Cp, D, Ls, Lp, Q, Rs, G, Rp, X, B, Delt.")
                           .arg(name));
            return false;
        }
        if (mask & (1 << index)) {
            printError(QStringLiteral("Parameter \"%1\" is listed twice in --params.").arg(name));
            return false;
        }
        mask |= 1 << index;
    }
    if (names.size() > 4) {
        printError(QStringLiteral("--params takes 1 to 4 parameters, not %1.").arg(names.size()));
        return false;
    }
    selection->mask = qint16(mask);
    selection->count = qint16(names.size());
    return true;
}

bool checkParamsForModel(const ParamSelection &selection, int modelIndex)
{
    if ((selection.mask & (1 << Catalogue::ParamDelt)) && modelIndex != Model7660v16) {
        printError(QStringLiteral("Parameter \"Delt\" exists only on the 7660 with variant 16 "
                                  "(model index 4); this instrument is model index %1.")
                       .arg(modelIndex));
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
std::mutex signalMutex;
std::condition_variable signalArrived;
std::function<void()> stopHandler;
bool waitingForSignal = false;
int signalsSeen = 0;

// A stop signal: the first one goes to the handler or to waitForStopSignal(); when nobody
// takes it, and on any later one, the tool ends at once.
void onStopSignal()
{
    std::function<void()> handler;
    bool taken = false;
    {
        std::lock_guard guard(signalMutex);
        ++signalsSeen;
        if (signalsSeen == 1) {
            handler = stopHandler;
            taken = handler || waitingForSignal;
        }
    }
    signalArrived.notify_all();
    if (!taken)
        std::_Exit(130);
    if (handler)
        handler();
}
} // namespace

#if defined(Q_OS_UNIX)

void installStopSignals()
{
    // Blocked in every thread; one watcher thread takes them with sigwait, so the handlers run
    // as ordinary code.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set] {
        for (;;) {
            int signal = 0;
            if (sigwait(&set, &signal) == 0)
                onStopSignal();
        }
    }).detach();
}

#else

void installStopSignals()
{
    auto handler = [](int) { std::thread(onStopSignal).detach(); };
    std::signal(SIGINT, handler);
    std::signal(SIGTERM, handler);
}

#endif

void setStopHandler(std::function<void()> handler)
{
    std::lock_guard guard(signalMutex);
    stopHandler = std::move(handler);
}

void waitForStopSignal()
{
    std::unique_lock guard(signalMutex);
    waitingForSignal = true;
    signalArrived.wait(guard, [] { return signalsSeen > 0; });
}

} // namespace Cli
