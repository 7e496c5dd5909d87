#include "analysis/KramersKronig.h"
#include "analysis/report/FitReport.h"
#include "cli/CliCommon.h"
#include "cli/Commands.h"
#include "cli/ImpedanceInput.h"
#include "plot/PictureModule.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>

namespace {
constexpr int PictureWidth = 1000;
constexpr int PictureHeight = 600;
constexpr int FlaggedShown = 12;

QString percentText(double fraction) { return QString::number(fraction * 100, 'g', 3); }

QString frequencyText(double hz)
{
    if (hz >= 1e6)
        return QString::number(hz / 1e6, 'g', 5) + QStringLiteral(" MHz");
    if (hz >= 1e3)
        return QString::number(hz / 1e3, 'g', 5) + QStringLiteral(" kHz");
    return QString::number(hz, 'g', 5) + QStringLiteral(" Hz");
}
QString validityLine(const ValidityCheck &check)
{
    switch (check.outcome) {
        case ValidityCheck::Outcome::Valid:
            return QStringLiteral("valid");
        case ValidityCheck::Outcome::Invalid:
            return QStringLiteral("invalid: %1 of the points beyond the limit")
                .arg(check.flagged.size());
        case ValidityCheck::Outcome::NotTestable:
            return QStringLiteral(
                "not testable (the spectrum resonates both in series and in parallel, and no "
                "rational fit of it could be made)");
    }
    return {};
}
} // namespace

namespace Cli {

// validate FILE: the linear Kramers-Kronig check of a spectrum; exit 0 when it passes (or
// cannot be tested), ExitSpectrumInvalid when it fails.
int runValidate(const QStringList &arguments)
{
    QStringList args = arguments;
    const QString path =
        takeFileArgument(&args, {QStringLiteral("--limit"), QStringLiteral("--fmin"),
                                 QStringLiteral("--fmax"), QStringLiteral("--plot")});
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Checks with the linear Kramers-Kronig test whether the impedance spectrum in FILE (any "
        "file that fit reads) is that of a linear, stable, causal part: exit code 0 when it "
        "passes, 6 when it does not."));
    parser.addOption(
        QCommandLineOption(QStringLiteral("limit"),
                           QStringLiteral(
                               "Largest residual that passes, in % of |Z| (default 0.5)."),
                           QStringLiteral("PERCENT"), QStringLiteral("0.5")));
    addBandOptions(parser);
    parser.addOption(QCommandLineOption(QStringLiteral("json"),
                                        QStringLiteral("Print the result as one JSON object.")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("plot"),
        QStringLiteral("Draw the residuals in % against frequency into FILE (.png or .svg)."),
        QStringLiteral("FILE")));
    if (const int code = parseArguments(parser, QStringLiteral("validate"), args); code >= 0)
        return code;
    if (path.isEmpty()) {
        printError(QStringLiteral("talvo-lcr-cli validate: name the spectrum FILE."));
        return ExitInvalidInput;
    }
    QString limitText;
    if (!numberOption(parser, QStringLiteral("limit"), NumberKind::Decimal, &limitText))
        return ExitInvalidInput;
    const double limit = limitText.toDouble() / 100.0;
    if (!(limit > 0 && limit < 1)) {
        printError(QStringLiteral("--limit takes a percentage above 0 and below 100, not \"%1\".")
                       .arg(limitText));
        return ExitInvalidInput;
    }
    double fmin = 0;
    double fmax = 0;
    if (!bandFromOptions(parser, &fmin, &fmax))
        return ExitInvalidInput;
    if (parser.isSet(QStringLiteral("plot")) &&
        !QRegularExpression(QStringLiteral("\\.(png|svg)$"),
                            QRegularExpression::CaseInsensitiveOption)
             .match(parser.value(QStringLiteral("plot")))
             .hasMatch()) {
        printError(QStringLiteral("--plot takes a file name ending in .png or .svg."));
        return ExitInvalidInput;
    }
    int exitCode = ExitOk;
    const std::optional<ImpedanceSweep> spectrum = readSpectrumFile(path, fmin, fmax, &exitCode);
    if (!spectrum)
        return exitCode;
    constexpr std::size_t MinimumPoints = 9; // three per element of the smallest chain
    if (spectrum->size() < MinimumPoints) {
        printError(QStringLiteral("%1 holds %2 usable points%3; the check needs at least %4.")
                       .arg(path)
                       .arg(spectrum->size())
                       .arg(FitReport::leftOutText(*spectrum))
                       .arg(MinimumPoints));
        return ExitInvalidInput;
    }

    const ValidityCheck check = checkValidity(*spectrum, limit);
    if (parser.isSet(QStringLiteral("json"))) {
        QJsonObject root;
        root.insert(QStringLiteral("valid"),
                    check.outcome == ValidityCheck::Outcome::NotTestable
                        ? QJsonValue(QJsonValue::Null)
                        : QJsonValue(check.outcome == ValidityCheck::Outcome::Valid));
        root.insert(QStringLiteral("limit"), limit * 100);
        root.insert(QStringLiteral("max_residual"), check.maxResidual * 100);
        root.insert(QStringLiteral("representation"), QString::fromStdString(check.representation));
        root.insert(QStringLiteral("elements"), check.elements);
        root.insert(QStringLiteral("method"), check.method == ValidityCheck::Method::Rational
                                                  ? QStringLiteral("rational")
                                                  : QStringLiteral("linear"));
        root.insert(QStringLiteral("points"), qint64(spectrum->size()));
        QJsonArray flagged;
        for (double f : check.flagged)
            flagged.append(f);
        root.insert(QStringLiteral("flagged"), flagged);
        printLine(QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact)));
    } else {
        printLine(
            QStringLiteral("points: %1 from %2%3")
                .arg(spectrum->size())
                .arg(QString::fromStdString(spectrum->source), FitReport::leftOutText(*spectrum)));
        printLine(
            QStringLiteral("representation: %1").arg(QString::fromStdString(check.representation)));
        if (check.method == ValidityCheck::Method::Rational) {
            // The spectrum resonates both ways: the RC chain cannot hold it.
            printLine(
                QStringLiteral("test: rational fit with stable poles (the spectrum "
                               "resonates both in series and in parallel)"));
            printLine(QStringLiteral("poles: %1").arg(check.elements));
        } else {
            printLine(QStringLiteral("elements: %1").arg(check.elements));
        }
        printLine(QStringLiteral("max residual: %1 %").arg(percentText(check.maxResidual)));
        printLine(QStringLiteral("limit: %1 %").arg(percentText(limit)));
        printLine(QStringLiteral("result: %1").arg(validityLine(check)));
        if (!check.flagged.empty()) {
            QStringList shown;
            for (std::size_t i = 0; i < check.flagged.size() && i < FlaggedShown; ++i)
                shown << frequencyText(check.flagged[i]);
            if (check.flagged.size() > FlaggedShown)
                shown << QStringLiteral("... (%1 in all)").arg(check.flagged.size());
            printLine(
                QStringLiteral("beyond the limit at: %1").arg(shown.join(QStringLiteral(", "))));
        }
    }
    if (parser.isSet(QStringLiteral("plot"))) {
        ResidualCurves curves;
        curves.title = QStringLiteral("Kramers-Kronig residuals (%1, %2 elements)")
                           .arg(QString::fromStdString(check.representation))
                           .arg(check.elements);
        curves.limitPercent = limit * 100;
        for (std::size_t i = 0; i < spectrum->size(); ++i) {
            curves.frequency << spectrum->frequency[i];
            curves.realPercent << check.residualRe[i] * 100;
            curves.imagPercent << check.residualIm[i] * 100;
        }
        QString error;
        if (!PictureModule::drawer()->saveResidualPicture(parser.value(QStringLiteral("plot")),
                                                          curves, PictureWidth, PictureHeight,
                                                          &error)) {
            printError(error);
            return ExitFileError;
        }
    }
    return check.outcome == ValidityCheck::Outcome::Invalid ? ExitSpectrumInvalid : ExitOk;
}

} // namespace Cli
