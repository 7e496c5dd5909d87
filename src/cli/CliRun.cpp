#include "cli/CliRun.h"

#include "cli/CliCommon.h"
#include "cli/CliSession.h"
#include "core/Messages.h"
#include "core/instrument/RunEndText.h"
#include "core/output/TextResultFile.h"
#include "core/params/ValueRows.h"
#include "sheet/SpreadsheetProgram.h"

namespace Cli {

void addOutputOption(QCommandLineParser &parser)
{
    parser.addOption(
        QCommandLineOption(QStringLiteral("out"),
                           QStringLiteral("Result file (replaced); standard output when absent."),
                           QStringLiteral("FILE")));
}

bool openOutput(const QCommandLineParser &parser, TextResultFile &file)
{
    const bool opened =
        parser.isSet(QStringLiteral("out"))
            ? file.open(parser.value(QStringLiteral("out")), TextResultFile::OpenMode::Replace)
            : file.openStdout();
    if (!opened)
        printError(file.errorString());
    return opened;
}

QStringList valueCaptions(const ParamSelection &selection, ModelIndex modelIndex)
{
    ValueRows rows;
    rows.layout(getParamMask(selection, modelIndex));
    return rows.captions(selection, modelIndex);
}

QStringList valueUnits(const ParamSelection &selection, ModelIndex modelIndex)
{
    ValueRows rows;
    rows.layout(getParamMask(selection, modelIndex));
    QStringList units;
    const int values = std::min(valueCount(selection, modelIndex), int(ValueRows::Rows));
    for (int j = 0; j < values; ++j)
        units << rows.rowUnit(j);
    return units;
}

int exitCodeOfRun(const RunOutcome &outcome, const char *fileErrorMessage)
{
    switch (outcome.end) {
        case RunEnd::Finished:
            printError(runEndText(outcome));
            // Rows with missing fields, or a run given up while waiting, did not measure
            // what was asked for.
            return outcome.replyAbandoned || outcome.rowsMissingFields > 0 ? ExitNoResponse
                                                                           : ExitOk;
        case RunEnd::FileError:
            printError(QString::fromLatin1(fileErrorMessage));
            if (!outcome.detail.isEmpty())
                printError(QStringLiteral("(%1)").arg(outcome.detail));
            return ExitFileError;
        case RunEnd::LinkFailure:
            return CliSession::readFailed(ReadStatus::Failed, outcome.detail);
        case RunEnd::SpreadsheetNotFound:
            printError(outcome.detail.isEmpty() ? SpreadsheetProgram::notFoundMessage()
                                                : outcome.detail);
            return ExitSpreadsheetNotFound;
    }
    return ExitFileError;
}

} // namespace Cli
