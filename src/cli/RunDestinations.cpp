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
    int sheetCode = -1;
    *sheet = SheetSession::fromOptions(parser, false, &sheetCode);
    return sheetCode;
}

} // namespace Cli
