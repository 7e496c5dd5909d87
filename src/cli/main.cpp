/*
 * Sets up the process and hands the command line to the command named by its first argument. The
 * order matters: the streams and stop signals are prepared first, then the application object is
 * created, and only then are the arguments read through Qt. Help, version and command results
 * leave through finishStandardOutput, while usage errors go to stderr and return their code
 * directly.
 */
#include "cli/CliCommon.h"
#include "cli/Commands.h"
#include "core/Messages.h"

#include "cli/CliPlot.h"
#include "plot/PictureModule.h"

#include <QCoreApplication>

#include <memory>

#include <cstdio>

namespace {
// The width of -10 pads each name on the right, so "validate" gets two blanks and the summaries
// line up.
void printUsage(std::FILE *stream)
{
    QString text = QStringLiteral("usage: talvo-lcr-cli COMMAND [options]\n\ncommands:\n");
    for (const Cli::Command &command : Cli::commands())
        text += QStringLiteral("  %1  %2\n")
                    .arg(QLatin1String(command.name), -10)
                    .arg(QLatin1String(command.summary));
    text += QStringLiteral(
        "\n\"talvo-lcr-cli COMMAND --help\" lists the options of a command;\n"
        "\"talvo-lcr-cli --version\" prints the version.\n");
    if (stream == stdout)
        Cli::writeOut(text.toLocal8Bit());
    else
        std::fputs(text.toLocal8Bit().constData(), stream);
}
} // namespace

int main(int argc, char *argv[])
{
    Cli::prepareStandardStreams();
    // A named object, so that it lives until main returns and covers the whole run of the command.
    const Cli::StopSignals stopSignals;
    // Pictures (--plot) are drawn offscreen, which needs a window system without windows.
    // The drawing code is a module, loaded only then.
    std::unique_ptr<QCoreApplication> app;
    // Looks at the raw argc and argv because the kind of application has to be chosen before there
    // is a Qt object to ask.
    if (Cli::argumentsAskForPlot(argc, argv)) {
        // A platform set by the user is kept. The variable has to be set before the application is
        // created, as Qt reads it then.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QString missing;
        app = PictureModule::createApplication(argc, argv, &missing);
        if (!app) {
            std::fprintf(stderr,
                         "Pictures (--plot) are not available: their module is missing or "
                         "broken: %s\n",
                         qPrintable(missing));
            return Cli::ExitFileError;
        }
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("talvo-lcr-cli"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(Msg::Version));

    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        printUsage(stderr);
        return Cli::ExitInvalidInput;
    }
    const QString name = args.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h") ||
        name == QLatin1String("help")) {
        printUsage(stdout);
        return Cli::finishStandardOutput(Cli::ExitOk);
    }
    if (name == QLatin1String("--version") || name == QLatin1String("-v")) {
        Cli::printLine(QStringLiteral("talvo-lcr-cli ") + QString::fromLatin1(Msg::Version));
        return Cli::finishStandardOutput(Cli::ExitOk);
    }
    // The name must match exactly, and the command gets the arguments after it.
    for (const Cli::Command &command : Cli::commands()) {
        if (name == QLatin1String(command.name))
            return Cli::finishStandardOutput(command.run(args));
    }
    Cli::printError(QStringLiteral("talvo-lcr-cli: unknown command \"%1\"").arg(name));
    printUsage(stderr);
    return Cli::ExitInvalidInput;
}
