/*
 * Reads the adaptive sweep's options in two stages. The first needs only the command line and
 * checks the form of the numbers, the point count and the tolerance; the second needs the model
 * and its settings and turns the request into a run and a band. The second indexes the three
 * fields directly, so it may be called only after the first has succeeded. Either stage stops at
 * the first problem, prints it and returns false.
 */
#include "cli/AdaptiveOption.h"

#include "analysis/ImpedancePair.h"
#include "cli/CliCommon.h"
#include "core/Messages.h"
#include "core/sweep/AutoSetup.h"
#include "core/sweep/SweepLimits.h"
#include "core/sweep/SweepModes.h"

namespace Cli {

void addAdaptiveOptions(QCommandLineParser &parser)
{
    parser.addOption(QCommandLineOption(
        QStringLiteral("adaptive"),
        QStringLiteral("Frequency sweep only: measure from FMIN to FMAX Hz where the curve "
                       "bends, at most MAXPOINTS points (2 to 5000), until the curve between "
                       "the points is known within the tolerance. Rows end in increasing "
                       "frequency."),
        QStringLiteral("FMIN,FMAX,MAXPOINTS")));
    // The 0.29 degrees in the help are 0.5 % taken as an angle: 0.005 rad times 180 / pi is 0.286.
    parser.addOption(QCommandLineOption(
        QStringLiteral("tolerance"),
        QStringLiteral("With --adaptive: the error of |Z| in percent between the points, and "
                       "of the phase alike (0.5 %: 0.29 degrees); default 0.5."),
        QStringLiteral("PERCENT"), QStringLiteral("0.5")));
}

bool readAdaptiveOption(const QCommandLineParser &parser, AdaptiveRequest *request)
{
    const QString name = QStringLiteral("adaptive");
    request->fields = parser.value(name).split(QLatin1Char(','));
    for (QString &field : request->fields)
        field = field.trimmed();
    // Splitting keeps empty parts, so "100,,50" also counts as three fields and is left to the
    // number checks below.
    if (request->fields.size() != 3) {
        printError(QStringLiteral("--adaptive takes FMIN,FMAX,MAXPOINTS."));
        return false;
    }
    const QString band = QStringLiteral("within the model's limits for frequency");
    // Only the form of FMIN and FMAX can be checked here, as their limits depend on the model;
    // planAdaptiveSweep checks the range.
    if (!checkNumberText(name, request->fields.at(0), NumberKind::Decimal, band,
                         QStringLiteral("FMIN")) ||
        !checkNumberText(name, request->fields.at(1), NumberKind::Decimal, band,
                         QStringLiteral("FMAX")) ||
        !checkNumberText(name, request->fields.at(2), NumberKind::Whole,
                         QStringLiteral("2 to %1").arg(AutoSetup::MaxDataCount),
                         QStringLiteral("MAXPOINTS")))
        return false;
    // toInt gives 0 for a number too large for an int, so such a count is refused here as below 2.
    if (const int count = request->fields.at(2).toInt();
        count < 2 || count > AutoSetup::MaxDataCount) {
        printOutOfRange(QStringLiteral("adaptive MAXPOINTS"),
                        QStringLiteral("2 to %1").arg(AutoSetup::MaxDataCount),
                        request->fields.at(2));
        return false;
    }
    // Without the option this is the default "0.5" registered with the parser, so the checks below
    // apply to it as well.
    const QString tolerance = parser.value(QStringLiteral("tolerance"));
    if (!checkNumberText(QStringLiteral("tolerance"), tolerance, NumberKind::Decimal,
                         QStringLiteral("a percentage above 0 up to 100")))
        return false;
    request->tolerancePercent = tolerance.toDouble();
    if (request->tolerancePercent <= 0 || request->tolerancePercent > 100) {
        printOutOfRange(QStringLiteral("tolerance"), QStringLiteral("percent above 0 up to 100"),
                        tolerance);
        return false;
    }
    return true;
}

// The plan is complete only when this returns true; after a failure its run may be null and its
// band is not filled in.
bool planAdaptiveSweep(const AdaptiveRequest &request, ModelIndex model,
                       const InstrumentSettings &settings, const QStringList &captions,
                       AdaptivePlan *plan)
{
    const SweepLimits limits = sweepLimits(model, SweepMode::Frequency);
    const double ceiling = settingCeiling(model, SweepMode::Frequency, limits.max, settings);
    const AutoSetup::Check check =
        AutoSetup::checkInputs(request.fields.at(0), request.fields.at(1), request.fields.at(2),
                               true, limits, ceiling);
    if (!check.ok()) {
        printError(check.message);
        return false;
    }
    const AutoSetup::Inputs &inputs = check.inputs;
    // Equal ends are refused too: 1000 to 1000 leaves no band in which points could be added.
    if (inputs.start >= inputs.end) {
        printError(QStringLiteral("--adaptive needs FMIN below FMAX."));
        return false;
    }
    // The result is null when the captions hold no pair of parameters that gives the impedance,
    // which the sweep needs to see where the curve bends.
    plan->run =
        AdaptiveRun::make(model, {inputs.start, inputs.end, inputs.count, request.tolerancePercent},
                          captions);
    if (!plan->run) {
        printError(QStringLiteral("--adaptive follows the impedance, and the parameters give "
                                  "none; measure one of these pairs: %1.")
                       .arg(QString::fromStdString(impedancePairsText())));
        return false;
    }
    // The two ends are joined as a list with one setting per line, and checked against the same
    // limits and ceiling as the inputs above.
    plan->band =
        validateSettingList(request.fields.at(0) + QStringLiteral("\r\n") + request.fields.at(1),
                            limits.min, limits.max, ceiling);
    return true;
}

} // namespace Cli
