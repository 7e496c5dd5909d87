#include "core/Messages.h"
#include "core/models/MeterModel.h"
#include "gui/program/Startup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>

#include <cstdio>

namespace {

// --simulate [--sim-model CODE] [--sim-variant TEXT] [--sim-dut PRESET] [--sim-fast] [--sim-steady]
// The simulated instrument behaves like a real one unless told otherwise: every byte takes
// its time at 9600 baud, each measurement takes its measuring time, and values vary a little.
bool parseOptions(const QStringList &arguments, StartupOptions &options)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("TALVO LCR Sample Program"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption simulate(QStringLiteral("simulate"),
                                      QStringLiteral("Offer a simulated instrument as a port."));
    const QCommandLineOption model(QStringLiteral("sim-model"),
                                   QStringLiteral("Model code of the simulated instrument (%1).")
                                       .arg(meterModelCodes().join(QStringLiteral(", "))),
                                   QStringLiteral("code"), QStringLiteral("7660"));
    const QCommandLineOption
        variant(QStringLiteral("sim-variant"),
                QStringLiteral("Variant field of the simulated instrument (16 with 7660)."),
                QStringLiteral("text"));
    const QCommandLineOption dut(QStringLiteral("sim-dut"),
                                 QStringLiteral("Component under test: %1.")
                                     .arg(SimOptions::dutPresets().join(QStringLiteral(", "))),
                                 QStringLiteral("preset"), QStringLiteral("capacitor"));
    const QCommandLineOption
        fast(QStringLiteral("sim-fast"),
             QStringLiteral("Simulated instrument without wire pacing and measuring time."));
    const QCommandLineOption steady(QStringLiteral("sim-steady"),
                                    QStringLiteral(
                                        "Simulated instrument without noise on its values."));
    parser.addOptions({simulate, model, variant, dut, fast, steady});
    parser.process(arguments);

    options.simulate = parser.isSet(simulate);
    options.sim.model = parser.value(model);
    options.sim.variant = parser.value(variant);
    options.sim.dut = parser.value(dut);
    options.sim.pace = !parser.isSet(fast);
    options.sim.measureTime = !parser.isSet(fast);
    options.sim.noise = !parser.isSet(steady);
    if (!SimOptions::dutPresets().contains(options.sim.dut)) {
        std::fprintf(stderr, "Unknown component under test: %s\n", qPrintable(options.sim.dut));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("talvo-lcr"));
    QApplication::setApplicationVersion(QString::fromLatin1(Msg::Version));
    // The desktop entry and icon installed under this name (menu entry, task bar).
    QApplication::setDesktopFileName(QStringLiteral("talvo-lcr"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("talvo-lcr")));
    StartupOptions options;
    if (!parseOptions(app.arguments(), options))
        return 1;
    return runProgram(app, options);
}
