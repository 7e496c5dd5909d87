/*
 * Declares the chart options and turns the parsed command line into a GraphOptions, with checks
 * that refuse combinations that cannot be drawn. addChartOptions has to run before the arguments
 * are parsed, the other functions after it, since they read the parser's results. They share no
 * state: each check prints its own message to standard error and returns false, so a caller just
 * has to stop.
 */
#include "cli/ChartOptions.h"

#include "cli/CliCommon.h"

namespace Cli {

void addChartOptions(QCommandLineParser &parser)
{
    parser.addOption(QCommandLineOption(QStringLiteral("x-log"),
                                        QStringLiteral("Chart: logarithmic horizontal axis.")));
    parser.addOption(
        QCommandLineOption(QStringLiteral("y-log"),
                           QStringLiteral("Chart: logarithmic primary vertical axis.")));
    parser.addOption(
        QCommandLineOption(QStringLiteral("y2-log"),
                           QStringLiteral("Chart: logarithmic secondary vertical axis.")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("cole-cole"),
        QStringLiteral("Chart: Cole-Cole plot of the fourth parameter (X) against the third "
                       "(Rs), equal units on both axes; frequency sweeps only.")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("no-invert"),
        QStringLiteral("Chart: draw the Cole-Cole plot's vertical axis in its normal order.")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("secondary"),
        QStringLiteral("Chart: parameters on the secondary vertical axis, by position 1 to 4 "
                       "or by name (for example 2,4 or deg)."),
        QStringLiteral("LIST")));
}

bool chartOptionsFrom(const QCommandLineParser &parser, const QStringList &captions,
                      GraphOptions *options)
{
    GraphOptions o;
    // optionNames lists the options found on the command line, so this also works for a command
    // that never declared --graph, where isSet would log a warning about an undefined option.
    o.create = parser.optionNames().contains(QStringLiteral("graph"));
    o.xLog = parser.isSet(QStringLiteral("x-log"));
    o.yLog = parser.isSet(QStringLiteral("y-log"));
    o.y2Log = parser.isSet(QStringLiteral("y2-log"));
    o.coleCole = parser.isSet(QStringLiteral("cole-cole"));
    o.invert = !parser.isSet(QStringLiteral("no-invert"));
    if (parser.isSet(QStringLiteral("secondary"))) {
        const QStringList entries =
            parser.value(QStringLiteral("secondary")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        // Numbers are tried first, names second. With captions Z, deg, Rs, X the list "2,x" gives
        // position 2 directly and position 4 by the name, so secondary[1] and secondary[3] are
        // set. A repeated entry sets the same flag again.
        for (const QString &raw : entries) {
            const QString entry = raw.trimmed();
            bool isNumber = false;
            int position = entry.toInt(&isNumber);
            if (!isNumber) {
                // Zero means that no caption matched, and the range check below then refuses the
                // entry. The names are compared without regard to case.
                position = 0;
                for (int i = 0; i < captions.size(); ++i)
                    if (captions.at(i).compare(entry, Qt::CaseInsensitive) == 0)
                        position = i + 1;
            }
            if (position < 1 || position > 4) {
                printError(QStringLiteral("--secondary takes parameter positions 1 to 4 or the "
                                          "names of measured parameters, not \"%1\".")
                               .arg(entry));
                return false;
            }
            o.secondary[size_t(position - 1)] = true;
        }
    }
    *options = o;
    // The caller's options are written in one go after every entry has passed; on a refusal they
    // keep their old content.
    return true;
}

bool chartOptionsHaveAChart(const QCommandLineParser &parser)
{
    if (parser.isSet(QStringLiteral("plot")) || parser.isSet(QStringLiteral("graph")))
        return true;
    // The first option set in this order is the one named in the message, whatever its place on
    // the command line.
    for (const char *name : {"x-log", "y-log", "y2-log", "cole-cole", "no-invert", "secondary"}) {
        if (parser.isSet(QLatin1String(name))) {
            printError(QStringLiteral("--%1 sets up a chart: it needs --plot FILE or --graph "
                                      "(with --sheet new).")
                           .arg(QLatin1String(name)));
            return false;
        }
    }
    return true;
}

// A run without --cole-cole passes at once; the sweep is checked before the parameter count, so
// just one message appears.
bool coleColeDrawable(const QCommandLineParser &parser, const ParamSelection &selection,
                      bool frequencySweep)
{
    if (!parser.isSet(QStringLiteral("cole-cole")))
        return true;
    if (!frequencySweep) {
        printError(
            QStringLiteral("--cole-cole needs a frequency sweep (sweep --mode freq): "
                           "the plot draws X against Rs over frequency."));
        return false;
    }
    if (selection.count < 4) {
        printError(
            QStringLiteral("--cole-cole needs four parameters, the fourth drawn against "
                           "the third (--params Z,deg,Rs,X)."));
        return false;
    }
    return true;
}

} // namespace Cli
