#include "core/Messages.h"
#include "core/models/MeterModel.h"
#include "core/sim/DutModel.h"
#include "gui/program/Startup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>

#include <csignal>
#include <cstdio>

namespace {

// --simulate [--sim-model CODE] [--sim-variant TEXT] [--sim-dut PRESET|CIRCUIT=VALUES]
// [--sim-fast] [--sim-steady]
// The simulated instrument behaves like a real one unless told otherwise: every byte takes
// its time at 9600 baud, each measurement takes its measuring time, and values vary a little.
struct ProgramOptions {
    QCommandLineParser parser;
    QCommandLineOption simulate{QStringLiteral("simulate"),
                                QStringLiteral("Offer a simulated instrument as a port.")};
    QCommandLineOption model{QStringLiteral("sim-model"),
                             QStringLiteral("Model code of the simulated instrument (%1).")
                                 .arg(meterModelCodes().join(QStringLiteral(", "))),
                             QStringLiteral("code"), QStringLiteral("7660")};
    QCommandLineOption variant{QStringLiteral("sim-variant"),
                               QStringLiteral(
                                   "Variant field of the simulated instrument (16 with 7660)."),
                               QStringLiteral("text")};
    QCommandLineOption dut{QStringLiteral("sim-dut"),
                           QStringLiteral("Component under test: %1, or a circuit with its "
                                          "values, as \"p(R0-L0,C0)=0.5,1e-4,5e-11\".")
                               .arg(SimOptions::dutPresets().join(QStringLiteral(", "))),
                           QStringLiteral("preset"), QStringLiteral("capacitor")};
    QCommandLineOption fast{QStringLiteral("sim-fast"),
                            QStringLiteral(
                                "Simulated instrument without wire pacing and measuring time.")};
    QCommandLineOption steady{QStringLiteral("sim-steady"),
                              QStringLiteral("Simulated instrument without noise on its values.")};

    ProgramOptions()
    {
        parser.setApplicationDescription(QStringLiteral("TALVO LCR Sample Program"));
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOptions({simulate, model, variant, dut, fast, steady});
    }
};

// Answers --help and --version before the window system is touched, so that both work on a
// machine without a display (over ssh, in a package build, for the shell's completion).
// Returns true when the program has answered and should end. Anything this first look cannot
// parse (the toolkit's own options, a mistake) is left to the full parse after start-up.
bool answeredWithoutDisplay(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    ProgramOptions options;
    if (!options.parser.parse(arguments))
        return false;
    if (options.parser.isSet(QStringLiteral("help"))) {
        // Without an application object the parser cannot name the program.
        QString text = options.parser.helpText();
        text.replace(0, text.indexOf(QLatin1Char('\n')),
                     QStringLiteral("Usage: talvo-lcr [options]"));
        std::fputs(qPrintable(text), stdout);
        return true;
    }
    if (options.parser.isSet(QStringLiteral("version"))) {
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                    qPrintable(QCoreApplication::applicationVersion()));
        return true;
    }
    return false;
}

bool parseOptions(const QStringList &arguments, StartupOptions &startup)
{
    ProgramOptions options;
    options.parser.process(arguments);
    const QCommandLineParser &parser = options.parser;
    startup.simulate = parser.isSet(options.simulate);
    startup.sim.model = parser.value(options.model);
    startup.sim.variant = parser.value(options.variant);
    startup.sim.dut = parser.value(options.dut);
    startup.sim.pace = !parser.isSet(options.fast);
    startup.sim.measureTime = !parser.isSet(options.fast);
    startup.sim.noise = !parser.isSet(options.steady);
    QString dutError;
    if (!DutModel::isValid(startup.sim.dut, &dutError)) {
        std::fprintf(stderr, "Unknown component under test: %s\n", qPrintable(dutError));
        return false;
    }
    return true;
}

// The window icon: the installed theme's, or the copy built into the program where the theme
// lacks it (an installation under a prefix that the icon theme does not search).
QIcon programIcon()
{
    QIcon icon = QIcon::fromTheme(QStringLiteral("talvo-lcr"));
    if (icon.isNull()) {
        icon.addFile(QStringLiteral(":/icons/talvo-lcr-48.png"));
        icon.addFile(QStringLiteral(":/icons/talvo-lcr-256.png"));
    }
    return icon;
}

} // namespace

int main(int argc, char *argv[])
{
#if defined(Q_OS_UNIX)
    // A result file past the file-size limit (ulimit -f) is a write that fails, reported with
    // the file cut back to its last whole row, not a kill in the middle of a row.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    QCoreApplication::setApplicationName(QStringLiteral("talvo-lcr"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(Msg::Version));
    if (answeredWithoutDisplay(argc, argv))
        return 0;
    QApplication app(argc, argv);
    // The desktop entry and icon installed under this name (menu entry, task bar).
    QApplication::setDesktopFileName(QStringLiteral("talvo-lcr"));
    QApplication::setWindowIcon(programIcon());
    StartupOptions options;
    if (!parseOptions(app.arguments(), options))
        return 1;
    return runProgram(app, options);
}
