/*
 * Carries the validate command from its raw arguments to an exit code. The options are checked
 * first, then the plot path, the catalogue and the spectrum, and a step that fails returns its own
 * code before the next one starts. One call of checkValidity gives the result that the JSON or
 * text report, the optional picture and the exit code are all taken from. Inside the command the
 * limit and the residuals are fractions of 1; they are turned into percent where they are printed
 * or drawn.
 */
#include "analysis/KramersKronig.h"
#include "analysis/report/FitReport.h"
#include "analysis/report/ValidityReport.h"
#include "cli/CliCommon.h"
#include "cli/CliRun.h"
#include "cli/Commands.h"
#include "cli/ImpedanceInput.h"
#include "core/catalogue/RunCatalogue.h"
#include "plot/PictureModule.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>

namespace {
constexpr int PictureWidth = 1000;
constexpr int PictureHeight = 600;
// Shortens the text report alone; the JSON report lists every flagged frequency.
constexpr int FlaggedShown = 12;

// Takes a fraction and keeps three significant digits: 0.01234 gives "1.23". The 'g' format
// changes to an exponent for very small values, so 0.000000012 gives "1.2e-06".
QString percentText(double fraction) { return QString::number(fraction * 100, 'g', 3); }
} // namespace

namespace Cli {

// validate FILE: the linear Kramers-Kronig check of a spectrum; exit 0 when it passes (or
// cannot be tested), ExitSpectrumInvalid when it finds drift or a systematic residual.
int runValidate(const QStringList &arguments)
{
    QStringList args = arguments;
    // The list names options that are followed by a value, which the --json switch is not. A new
    // option with a value belongs here as well as in the parser below. The call works on a copy,
    // since the caller's list is const, and the parser later gets what it leaves in args.
    const QString path =
        takeFileArgument(&args, {QStringLiteral("--limit"), QStringLiteral("--fmin"),
                                 QStringLiteral("--fmax"), QStringLiteral("--plot"),
                                 QStringLiteral("--catalogue")});
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Checks with the linear Kramers-Kronig test whether the impedance spectrum in FILE (any "
        "file that fit reads, or run:ID of the catalogue of runs) is that of a linear, stable, "
        "causal part: its residuals are split "
        "into the noise and a systematic part, and a drift along the sweep (the file's rows "
        "in the order measured) is named as such. Exit code 0 when it passes, 6 when it "
        "finds drift or a systematic residual."));
    parser.addOption(
        QCommandLineOption(QStringLiteral("limit"),
                           QStringLiteral("Largest residual that passes, in % of |Z|, beside "
                                          "the judgement against the noise (default: none)."),
                           QStringLiteral("PERCENT")));
    addBandOptions(parser);
    addRunInputOption(parser);
    parser.addOption(QCommandLineOption(QStringLiteral("json"),
                                        QStringLiteral("Print the result as one JSON object.")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("plot"),
        QStringLiteral("Draw the residuals in % against frequency into FILE (.png or .svg)."),
        QStringLiteral("FILE")));
    // A code of 0 or more ends the command, success included, so the test is not for a nonzero
    // code; a negative one means go on.
    if (const int code = parseArguments(parser, QStringLiteral("validate"), args); code >= 0)
        return code;
    if (path.isEmpty()) {
        printError(QStringLiteral("talvo-lcr-cli validate: name the spectrum FILE."));
        return ExitInvalidInput;
    }
    // The 0 serves as "no limit" in all the tests of limit > 0 below. The range check refuses a
    // typed 0, so the two cannot be confused.
    double limit = 0; // none
    if (parser.isSet(QStringLiteral("limit"))) {
        QString limitText;
        if (!numberOption(parser, QStringLiteral("limit"), NumberKind::Decimal,
                          QStringLiteral("a percentage above 0 and below 100"), &limitText))
            return ExitInvalidInput;
        limit = limitText.toDouble() / 100.0;
        // Written as a negated range so that NaN, which fails every comparison, is refused too.
        // "5" becomes 0.05 and passes; "100" becomes 1 and is refused.
        if (!(limit > 0 && limit < 1)) {
            printError(
                QStringLiteral("--limit takes a percentage above 0 and below 100, not \"%1\".")
                    .arg(limitText));
            return ExitInvalidInput;
        }
    }
    double fmin = 0;
    double fmax = 0;
    if (!bandFromOptions(parser, &fmin, &fmax))
        return ExitInvalidInput;
    // The ending is matched at the end of the name in either case: "fit.PNG" passes, "fit.png.txt"
    // does not. Refusing a wrong name here saves a fit whose picture could not be saved as asked.
    if (parser.isSet(QStringLiteral("plot")) &&
        !QRegularExpression(QStringLiteral("\\.(png|svg)$"),
                            QRegularExpression::CaseInsensitiveOption)
             .match(parser.value(QStringLiteral("plot")))
             .hasMatch()) {
        printError(QStringLiteral("--plot takes a file name ending in .png or .svg."));
        return ExitInvalidInput;
    }
    // The files it is to write are checked before the file is read and fitted.
    for (const QString &option : {QStringLiteral("plot")}) {
        if (!outputPathUsable(parser, option))
            return ExitFileError;
    }
    // Declared out here because the read below is given a pointer to it; it has to outlive that
    // call.
    RunCatalogue catalogue;
    if (const int code = openCatalogueForRuns({path}, parser, catalogue); code >= 0)
        return code;
    int exitCode = ExitOk;
    // An empty result means that the read failed, and exitCode then holds the code to return. No
    // message is printed here for that case.
    const std::optional<ImpedanceSweep> spectrum =
        readSpectrumFile(path, fmin, fmax, &catalogue, &exitCode);
    if (!spectrum)
        return exitCode;
    // Counted on what the read returned for the band, so a long file can still fall short with a
    // narrow --fmin and --fmax. Eight points are refused, nine go on to the check.
    constexpr std::size_t MinimumPoints = 9; // three per element of the smallest chain
    if (spectrum->size() < MinimumPoints) {
        printError(QStringLiteral("%1 holds %2 usable points%3; the check needs at least %4.")
                       .arg(path)
                       .arg(spectrum->size())
                       .arg(FitReport::leftOutText(*spectrum))
                       .arg(MinimumPoints));
        return ExitInvalidInput;
    }

    // The limit goes in as a fraction, 0.05 for 5 %, with 0 for none. Everything below reads this
    // one result, so the report, the picture and the exit code agree.
    const ValidityCheck check = checkValidity(*spectrum, limit);
    if (parser.isSet(QStringLiteral("json"))) {
        QJsonObject root;
        // Three states: true, false, and null for a spectrum that could not be tested. A reader
        // that takes null for false would report a fault that was not found.
        root.insert(QStringLiteral("valid"),
                    check.finding == ValidityCheck::Finding::NotTestable
                        ? QJsonValue(QJsonValue::Null)
                        : QJsonValue(check.finding == ValidityCheck::Finding::Valid));
        root.insert(QStringLiteral("finding"), ValidityReport::findingName(check.finding));
        // Null rather than 0 when no limit was given, so that a script does not read it as a limit
        // of 0 %.
        root.insert(QStringLiteral("limit_percent"),
                    limit > 0 ? QJsonValue(limit * 100) : QJsonValue(QJsonValue::Null));
        root.insert(QStringLiteral("max_residual_percent"), check.maxResidual * 100);
        root.insert(QStringLiteral("noise_percent"), check.noise * 100);
        root.insert(QStringLiteral("systematic_percent"), check.systematic * 100);
        // The key is there for a drift finding alone; a reader of the JSON has to treat it as
        // optional.
        if (check.finding == ValidityCheck::Finding::Drift)
            root.insert(QStringLiteral("drift_percent"), check.drift * 100);
        root.insert(QStringLiteral("representation"), QString::fromStdString(check.representation));
        root.insert(QStringLiteral("elements"), check.elements);
        root.insert(QStringLiteral("method"), check.method == ValidityCheck::Method::Rational
                                                  ? QStringLiteral("rational")
                                                  : QStringLiteral("linear"));
        // QJsonValue has no constructor for std::size_t, and the conversion would be ambiguous
        // without the cast.
        root.insert(QStringLiteral("points"), qint64(spectrum->size()));
        QJsonArray flagged;
        for (double f : check.flagged)
            flagged.append(f);
        // Inserted even when empty, so the key can be relied on.
        root.insert(QStringLiteral("flagged"), flagged);
        // The compact form has no line breaks, which keeps the whole object on one output line.
        printLine(QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact)));
    } else {
        // The source and the left-out text go into one arg call, which replaces both places in a
        // single pass. With two calls in a row, a source named "a%3.csv" would have its own %3
        // replaced by the second.
        printLine(
            QStringLiteral("points: %1 from %2%3")
                .arg(spectrum->size())
                .arg(QString::fromStdString(spectrum->source), FitReport::leftOutText(*spectrum)));
        // A spectrum that could not be fitted has only its verdict, which says why.
        if (!check.representation.empty()) {
            printLine(QStringLiteral("representation: %1")
                          .arg(QString::fromStdString(check.representation)));
            if (check.method == ValidityCheck::Method::Rational) {
                // The spectrum resonates both ways: the RC chain cannot hold it.
                printLine(
                    QStringLiteral("test: rational fit with stable poles (the spectrum "
                                   "resonates both in series and in parallel)"));
                printLine(QStringLiteral("poles: %1").arg(check.elements));
            } else {
                printLine(QStringLiteral("test: linear, RC elements with fixed time constants"));
                printLine(QStringLiteral("elements: %1").arg(check.elements));
            }
            printLine(QStringLiteral("noise: %1 %").arg(percentText(check.noise)));
            // A systematic part of exactly 0 is shown as "none" instead of "0 %"; the JSON report
            // gives the number 0.
            printLine(QStringLiteral("systematic residual: %1")
                          .arg(check.systematic > 0
                                   ? percentText(check.systematic) + QStringLiteral(" %")
                                   : QStringLiteral("none")));
            printLine(QStringLiteral("max residual: %1 %").arg(percentText(check.maxResidual)));
        }
        // Outside the block above, so the limit is shown even for a spectrum without a fit.
        if (limit > 0)
            printLine(QStringLiteral("limit: %1 %").arg(percentText(limit)));
        printLine(QStringLiteral("result: %1").arg(ValidityReport::verdict(check, limit)));
        if (!check.flagged.empty()) {
            QStringList shown;
            // With 15 flagged frequencies the first 12 are listed, followed by "... (15 in all)";
            // with exactly 12 there is no such ending.
            for (std::size_t i = 0; i < check.flagged.size() && i < FlaggedShown; ++i)
                shown << ValidityReport::frequencyText(check.flagged[i]);
            if (check.flagged.size() > FlaggedShown)
                shown << QStringLiteral("... (%1 in all)").arg(check.flagged.size());
            // The same list has two meanings, and beyondLimit chooses the label: points over the
            // user's limit, or points where the systematic residual shows.
            printLine(QStringLiteral("%1 at: %2")
                          .arg(check.beyondLimit ? QStringLiteral("beyond the limit")
                                                 : QStringLiteral("systematic residual"),
                               shown.join(QStringLiteral(", "))));
        }
    }
    // The report has been printed by now. A picture that cannot be saved therefore leaves the
    // report standing, but its error code replaces the one for the finding.
    if (parser.isSet(QStringLiteral("plot"))) {
        ResidualCurves curves;
        curves.title = QStringLiteral("Kramers-Kronig residuals (%1, %2 elements)")
                           .arg(QString::fromStdString(check.representation))
                           .arg(check.elements);
        // The band drawn is the user's limit if there is one, otherwise the estimated noise. A
        // limit of 0.02 gives a band of 2 named "limit"; without it, a noise of 0.004 gives 0.4
        // named "noise". Both lines must test the same condition or the name would not fit the
        // value.
        curves.limitPercent = limit > 0 ? limit * 100 : check.noise * 100;
        curves.bandName = limit > 0 ? QStringLiteral("limit") : QStringLiteral("noise");
        // The residuals are read by the index of the spectrum's point, so both lists have to run
        // parallel to its frequencies.
        for (std::size_t i = 0; i < spectrum->size(); ++i) {
            curves.frequency << spectrum->frequency[i];
            curves.realPercent << check.residualRe[i] * 100;
            curves.imagPercent << check.residualIm[i] * 100;
        }
        QString error;
        // The drawing module needs the application object that main creates through PictureModule
        // when the arguments ask for a plot.
        if (!PictureModule::drawer()->saveResidualPicture(parser.value(QStringLiteral("plot")),
                                                          curves, PictureWidth, PictureHeight,
                                                          &error)) {
            printError(error);
            return ExitFileError;
        }
    }
    return check.invalid() ? ExitSpectrumInvalid : ExitOk;
}

} // namespace Cli
