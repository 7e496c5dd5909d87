#include "cli/RunDestinations.h"

#include "cli/ChartOptions.h"
#include "cli/CliCommon.h"
#include "cli/CliPlot.h"
#include "cli/CliRun.h"

namespace Cli {

void addRunDestinationOptions(QCommandLineParser &parser)
{
    addOutputOption(parser);
    addPlotOption(parser);
    addChartOptions(parser);
    addSheetOptions(parser, true);
}

int parseRunDestinations(QCommandLineParser &parser, const QString &command,
                         const QStringList &args, std::unique_ptr<SheetSession> *sheet)
{
    if (const int code = parseArguments(parser, command, args); code >= 0)
        return code;
    if (!outputNameGiven(parser, QStringLiteral("out")) ||
        !outputNameGiven(parser, QStringLiteral("workbook-out")) || !plotPathValid(parser) ||
        !chartOptionsHaveAChart(parser))
        return ExitInvalidInput;
    if (parser.isSet(QStringLiteral("out")) && parser.isSet(QStringLiteral("sheet"))) {
        printError(
            QStringLiteral("--out and --sheet cannot be given together: the rows go "
                           "either to a file or into LibreOffice Calc (--workbook-out "
                           "saves a copy of the workbook)."));
        return ExitInvalidInput;
    }
    for (const QString &option :
         {QStringLiteral("out"), QStringLiteral("plot"), QStringLiteral("workbook-out")}) {
        if (!outputPathUsable(parser, option))
            return ExitFileError;
    }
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
    if (const int code = session.connect(parser, selection); code != ExitOk)
        return code;
    if (const int code =
            session.querySettings(selection, parser.isSet(QStringLiteral("params")), settings);
        code != ExitOk)
        return code;
    return sheet ? sheet->joinOffice(session.stop()) : ExitOk;
}

bool setUpCharts(const QCommandLineParser &parser, const ParamSelection &selection,
                 ModelIndex model, SheetSession *sheet, PlotSetup *plot)
{
    GraphOptions chart;
    if (!chartOptionsFrom(parser, valueCaptions(selection, model), &chart))
        return false;
    if (sheet)
        sheet->useChart(chart);
    *plot = plotSetup(chart, selection, model);
    return true;
}

} // namespace Cli
