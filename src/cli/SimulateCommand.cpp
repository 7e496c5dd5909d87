#include "cli/CliCommon.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "core/sim/PtyHost.h"

// simulate [--model CODE] [--variant V] [--dut PRESET] [--pace]: serves a simulated instrument
// on a pseudo-terminal. The first line of standard output is its device path; serving ends
// on SIGINT or SIGTERM.
int Cli::runSimulate(const QStringList &args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Serves a simulated instrument on a pseudo-terminal until interrupted; "
                       "prints its device path first."));
    CliSession::addSimOptions(parser, QString(), false);
    if (const int code = parseArguments(parser, QStringLiteral("simulate"), args); code >= 0)
        return code;
    SimOptions options;
    QString error;
    if (!CliSession::simOptionsFrom(parser, QString(), &options, &error)) {
        printError(error);
        return ExitInvalidInput;
    }
    PtyHost host(options);
    if (!host.start()) {
        printError(QStringLiteral("No pseudo-terminal could be created."));
        return ExitPortFailed;
    }
    printLine(host.devicePath());
    printError(QStringLiteral("Simulated instrument (model %1) on %2; stop with Ctrl+C.")
                   .arg(options.model, host.devicePath()));
    waitForStopSignal();
    host.stop();
    return ExitOk;
}
