/*
 * Handles both ends of a run that writes a file. Before it, the output options are checked and the
 * result file or standard output is opened; after it, exitCodeOfRun turns the RunOutcome into a
 * message and an exit code. Captions and units for the columns both come from a ValueRows laid out
 * with the same mask, so they follow the same order.
 */
#include "cli/CliRun.h"

#include <QFileInfo>

#include "cli/CliCommon.h"
#include "cli/CliSession.h"
#include "core/Messages.h"
#include "core/instrument/RunEndText.h"
#include "core/output/TextResultFile.h"
#include "core/params/ValueRows.h"
#include "sheet/SpreadsheetProgram.h"

#include <QFileInfo>

namespace Cli {

// An absent option passes; only one that was given with an empty value is refused.
bool outputNameGiven(const QCommandLineParser &parser, const QString &option)
{
    if (!parser.isSet(option) || !parser.value(option).isEmpty())
        return true;
    printError(QStringLiteral("--%1 takes a file name, not an empty text.").arg(option));
    return false;
}

// An empty path passes here because outputNameGiven is the one that reports it. The check creates
// and empties nothing, so an existing result file is still whole if the command ends before
// openOutput.
bool outputPathUsable(const QCommandLineParser &parser, const QString &option)
{
    const QString path = parser.value(option);
    if (!parser.isSet(option) || path.isEmpty())
        return true;
    const QFileInfo file(path);
    // absolutePath() makes a bare name such as "run.txt" refer to the current folder. The tests
    // below run from the broadest cause to the narrowest and the first match is the one printed.
    // Folder write permission matters only for a new file; an existing one has to be writable
    // itself.
    const QFileInfo folder(file.absolutePath());
    QString why;
    if (file.isDir())
        why = QStringLiteral("it is a folder");
    else if (!folder.exists())
        why = QStringLiteral("the folder %1 does not exist").arg(folder.filePath());
    else if (!folder.isDir())
        why = QStringLiteral("%1 is not a folder").arg(folder.filePath());
    else if (file.exists() && !file.isWritable())
        why = QStringLiteral("the file cannot be written");
    else if (!file.exists() && !folder.isWritable())
        why = QStringLiteral("the folder %1 cannot be written").arg(folder.filePath());
    if (why.isEmpty())
        return true;
    printError(QStringLiteral("--%1 %2: %3.").arg(option, path, why));
    return false;
}

// Without --out the rows go to standard output. An existing --out file is replaced, so call this
// only when the run is about to start.
bool openOutput(const QCommandLineParser &parser, TextResultFile &file)
{
    const QString path = parser.value(QStringLiteral("out"));
    const bool opened = parser.isSet(QStringLiteral("out"))
                            ? file.open(path, TextResultFile::OpenMode::Replace)
                            : file.openStdout();
    if (!opened)
        printError(parser.isSet(QStringLiteral("out"))
                       ? QStringLiteral("The result file %1 cannot be opened: %2")
                             .arg(path, file.errorString())
                       : file.errorString());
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
    // Limited to the rows that ValueRows has, so that rowUnit is not asked for a row past the last
    // one.
    const int values = std::min(valueCount(selection, modelIndex), int(ValueRows::Rows));
    for (int j = 0; j < values; ++j)
        units << rows.rowUnit(j);
    return units;
}

// Prints to standard error only, which keeps the message out of results sent to standard output.
int exitCodeOfRun(const RunOutcome &outcome, qint64 plannedRows, bool stopSignalled,
                  const char *fileErrorMessage)
{
    switch (outcome.end) {
        // With 100 rows planned and 40 written, a stop signal gives "Stopped after 40 of 100
        // points." and ExitStopped. With all 100 written, the same signal falls through to the
        // normal end. A reply time-out also falls through, even if a signal came, so that it is
        // judged by the missing reply.
        case RunEnd::Finished:
            // A run without an end (count 0) ends normally with its stop; so does one whose
            // last point was written before the stop arrived.
            if (stopSignalled && !outcome.replyTimedOut && plannedRows > 0 &&
                outcome.rowsWritten < plannedRows) {
                printError(runEndText(outcome, QStringLiteral("Stopped after %1 of %2 points.")
                                                   .arg(outcome.rowsWritten)
                                                   .arg(plannedRows)));
                return ExitStopped;
            }
            printError(runEndText(outcome));
            // Rows with missing fields, or a run given up while waiting, did not measure
            // what was asked for.
            return outcome.replyAbandoned || outcome.rowsMissingFields > 0 ? ExitNoResponse
                                                                           : ExitOk;
        // The run's own message comes first, then the detail in brackets when there is one.
        case RunEnd::FileError:
            printError(QString::fromLatin1(fileErrorMessage));
            if (!outcome.detail.isEmpty())
                printError(QStringLiteral("(%1)").arg(outcome.detail));
            return ExitFileError;
        // The line failed during the run; CliSession supplies the exit code, so it is the same as
        // for a failed read elsewhere.
        case RunEnd::LinkFailure:
            return CliSession::readFailed(ReadStatus::Failed, outcome.detail);
        case RunEnd::SpreadsheetNotFound:
            printError(outcome.detail.isEmpty() ? SpreadsheetProgram::notFoundMessage()
                                                : outcome.detail);
            // A stop while the office was starting gives the start up: a stopped run.
            return stopSignalled ? ExitStopped : ExitSpreadsheetNotFound;
    }
    // Reached only if outcome.end holds none of the values above. The switch has no default, so a
    // compiler can warn when a new RunEnd value is not handled.
    return ExitFileError;
}

} // namespace Cli
