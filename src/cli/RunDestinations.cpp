/*
 * Turns the destination options shared by the measuring runs into an open file or a sheet session,
 * and brings the meter up for the run. Parsing comes first and rules out conflicting destinations;
 * the later functions rely on that and simply take the one that is set. Connecting has to precede
 * the charts and the description, because both need the model the session finds. A null sheet
 * session stands for a run without a sheet throughout.
 */
#include "cli/RunDestinations.h"
#include "cli/CatalogueOption.h"

#include "cli/ChartOptions.h"
#include "cli/CliCommon.h"
#include "cli/CliPlot.h"
#include "cli/CliRun.h"
#include "cli/DestinationOptions.h"
#include "core/models/MeterModel.h"
#include "core/output/TextResultFile.h"

namespace Cli {

namespace {
// The options of the table that name a file (--out, --jsonl ...).
std::vector<const Destination *> fileOptions()
{
    // Collects pointers to the entries of the destination table, keeping its order, so an entry
    // that writes a file is covered by the checks below without being named there.
    std::vector<const Destination *> options;
    for (const Destination *destination : offeredDestinations(DestinationUse::Runs))
        if (destination->writesFile)
            options.push_back(destination);
    return options;
}
} // namespace

void addRunDestinationOptions(QCommandLineParser &parser)
{
    addDestinationOptions(parser, DestinationUse::Runs, false);
    addCatalogueOption(parser);
    addPlotOption(parser);
    addChartOptions(parser);
    addSheetOptions(parser, true);
}

// A sheet session wins; otherwise the first file option set in table order. After
// parseRunDestinations there is at most one, so the order decides nothing.
DataDestination chosenDestination(const QCommandLineParser &parser, const SheetSession *sheet)
{
    if (sheet)
        return sheet->destination();
    for (const Destination *destination : fileOptions())
        if (parser.isSet(optionOf(*destination)))
            return destination->id;
    // Reached when no option names a file: the rows then go to standard output.
    return DataDestination::TextFile;
}

bool openDestinationFile(const QCommandLineParser &parser, DataDestination destination,
                         TextResultFile &file)
{
    if (destination == DataDestination::TextFile)
        return openOutput(parser, file); // standard output without --out
    // Goes from the destination back to its option, the reverse of chosenDestination, to find the
    // path typed for it.
    const QString path = parser.value(optionOf(destinationOf(destination)));
    if (file.open(path, TextResultFile::OpenMode::Replace))
        return true;
    printError(QStringLiteral("The file %1 cannot be opened: %2").arg(path, file.errorString()));
    return false;
}

// Works on its own copy: identity, model and note are overwritten, and the rest stays as the run
// described itself. The session has to be connected, as the first two come from it.
RunDescription describeRun(RunDescription run, const CliSession &session, const QString &note)
{
    run.identity = session.identity().idnLine;
    run.model = meterModel(session.modelIndex()).name;
    run.note = note;
    return run;
}

int parseRunDestinations(QCommandLineParser &parser, const QString &command,
                         const QStringList &args, std::unique_ptr<SheetSession> *sheet)
{
    if (const int code = parseArguments(parser, command, args); code >= 0)
        return code;
    // Names are checked for all file options before the conflicts, so an option given without a
    // usable name is reported first.
    for (const Destination *destination : fileOptions())
        if (!outputNameGiven(parser, optionOf(*destination)))
            return ExitInvalidInput;
    if (!outputNameGiven(parser, QStringLiteral("workbook-out")) || !plotPathValid(parser) ||
        !chartOptionsHaveAChart(parser))
        return ExitInvalidInput;
    // The general check below is for any pair of destinations; this pair is caught earlier to give
    // it a message that also points to --workbook-out.
    if (parser.isSet(QStringLiteral("out")) && parser.isSet(QStringLiteral("sheet"))) {
        printError(
            QStringLiteral("--out and --sheet cannot be given together: the rows go "
                           "either to a file or into LibreOffice Calc (--workbook-out "
                           "saves a copy of the workbook)."));
        return ExitInvalidInput;
    }
    // One destination: the rows go to the file of --out (or standard output), a sheet, or
    // the file of another option of the table.
    QStringList chosen;
    for (const QString &option : destinationOptionNames(DestinationUse::Runs))
        if (parser.isSet(option))
            chosen << QStringLiteral("--") + option;
    // Names what was given: --jsonl together with --sheet has two entries here and is refused,
    // while none at all is fine and means standard output.
    if (chosen.size() > 1) {
        printError(QStringLiteral("%1 cannot be given together: the rows go to one destination.")
                       .arg(chosen.join(QStringLiteral(" and "))));
        return ExitInvalidInput;
    }
    QStringList paths;
    for (const Destination *destination : fileOptions())
        paths << optionOf(*destination);
    // These two are files written beside the destination and not destinations themselves, so they
    // are added by hand to have their paths checked too.
    paths << QStringLiteral("plot") << QStringLiteral("workbook-out");
    for (const QString &option : std::as_const(paths)) {
        if (!outputPathUsable(parser, option))
            return ExitFileError;
    }
    // Starts as "go on"; fromOptions receives its address to put an exit code there, and the value
    // is returned as it stands.
    int sheetCode = -1;
    *sheet = SheetSession::fromOptions(parser, false, &sheetCode);
    return sheetCode;
}

int connectForRun(CliSession &session, const QCommandLineParser &parser,
                  const ParamSelection &selection, SheetSession *sheet,
                  InstrumentSettings *settings)
{
    // The office takes a while to start, the meter to answer: the two go on at once. The
    // meter's failures come first, as they would without the office.
    if (sheet)
        sheet->startOffice();
    // Needs to come before the settings query, which talks to the meter over this connection.
    if (const int code = session.connect(parser, selection); code != ExitOk)
        return code;
    if (const int code =
            session.querySettings(selection, parser.isSet(QStringLiteral("params")), settings);
        code != ExitOk)
        return code;
    // The stop is passed along so that waiting for the office can be interrupted.
    return sheet ? sheet->joinOffice(session.stop()) : ExitOk;
}

bool setUpCharts(const QCommandLineParser &parser, const ParamSelection &selection,
                 ModelIndex model, SheetSession *sheet, PlotSetup *plot)
{
    GraphOptions chart;
    // The captions for the measured parameters depend on the model, so these options cannot be
    // checked while parsing. On failure neither the sheet nor the plot has been touched.
    if (!chartOptionsFrom(parser, valueCaptions(selection, model), &chart))
        return false;
    if (sheet)
        sheet->useChart(chart);
    *plot = plotSetup(chart, selection, model);
    return true;
}

} // namespace Cli
