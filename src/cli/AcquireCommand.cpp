#include "cli/CatalogueOption.h"
#include "cli/CliCommon.h"
#include "cli/CliRun.h"
#include "cli/CliSession.h"
#include "cli/CliSheet.h"
#include "cli/Commands.h"
#include "cli/DestinationOptions.h"
#include "cli/RunNote.h"
#include "core/Messages.h"
#include "core/catalogue/RunCataloguing.h"
#include "core/instrument/RunEndText.h"
#include "core/models/MeterModel.h"
#include "core/single/SingleAcquisition.h"
#include "sheet/CursorSheetOutput.h"
#include "sheet/SpreadsheetProgram.h"

#include <QByteArray>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <poll.h>
#include <unistd.h>
#endif

namespace {

// The FormatValue texts of one row, tab-separated, on standard output.
class RowPrinter : public RunObserver
{
public:
    bool showsValues() const override { return true; }
    void showValue(int row, const ShownValue &value) override
    {
        if (row == 0)
            m_line.clear();
        else
            m_line += QLatin1Char('\t');
        m_line += value.text;
    }
    bool flush()
    {
        const bool printed = Cli::printLine(m_line);
        m_line.clear();
        return printed;
    }

private:
    QString m_line;
};

// Waits for the next line of standard input (the Enter key). False at the end of the input
// or when a stop was requested.
class EnterKeys
{
public:
    explicit EnterKeys(const StopToken &stop) : m_stop(stop) {}

    bool next()
    {
        for (;;) {
            if (m_stop.requested())
                return false;
            const qsizetype end = m_pending.indexOf('\n');
            if (end >= 0) {
                m_pending.remove(0, end + 1);
                return true;
            }
            if (m_ended) {
                // A last line without its line end still counts.
                const bool last = !m_pending.isEmpty();
                m_pending.clear();
                return last;
            }
            readMore();
        }
    }

private:
    void readMore()
    {
        char buffer[256];
#ifdef Q_OS_UNIX
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (::poll(&input, 1, 100) <= 0)
            return; // look at the stop again
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0)
            m_ended = true;
        else
            m_pending.append(buffer, qsizetype(got));
#else
        if (!std::fgets(buffer, sizeof buffer, stdin))
            m_ended = true;
        else
            m_pending.append(buffer);
#endif
    }

    const StopToken &m_stop;
    QByteArray m_pending;
    bool m_ended = false;
};

// A step that lets the command go on; any other value is the exit code it ends with.
constexpr int Proceed = -1;

void addAcquireOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral(
        "Connects, sets the trigger source and acquires one row per line read from standard "
        "input (the Enter key), appended to FILE with a header at the first acquisition. Each "
        "row's display texts are printed, tab-separated. The end of the input (or Ctrl+C) sets "
        "internal triggering again and closes the file."));
    CliSession::addOptions(parser);
    Cli::addParamsOption(parser);
    Cli::addTriggerOption(parser);
    Cli::addMonitorOption(parser);
    Cli::addReplyTimeoutOption(parser);
    Cli::addNoteOption(parser);
    Cli::addCatalogueOption(parser);
    Cli::addDestinationOptions(parser, Cli::DestinationUse::Acquisitions, false);
    Cli::addSheetOptions(parser, false);
}

// What the command line asks of the acquisitions, checked before anything is contacted.
struct AcquireRequest {
    ParamSelection selection;
    bool external = false;
    int replyTimeoutMs = 0;
    QString path; // --out
    QString note; // --note, kept with the session in the catalogue of runs
};

int readAcquireRequest(const QCommandLineParser &parser, bool toSheet, AcquireRequest *request)
{
    using namespace Cli;
    if (!paramsFromOption(parser, &request->selection) ||
        !triggerFromOption(parser, &request->external) ||
        !replyTimeoutFromOption(parser, &request->replyTimeoutMs) ||
        !noteFromOption(parser, &request->note))
        return ExitInvalidInput;
    request->path = parser.value(QStringLiteral("out"));
    if (request->path.isEmpty() && !toSheet) {
        printError(SingleAcquisition::openFailureMessage(SingleAcquisition::OpenResult::NoFileName,
                                                         request->path));
        return ExitInvalidInput;
    }
    if (!outputPathUsable(parser, QStringLiteral("out")))
        return ExitFileError;
    return Proceed;
}

// The rows' destination: the cursor of the office's active sheet, or the file opened for
// appending.
int openAcquireOutput(Cli::SheetSession *sheet, const QString &path, SingleAcquisition &single,
                      std::shared_ptr<CursorSheetOutput> *kept)
{
    std::shared_ptr<CursorSheetOutput> cursor;
    if (sheet) {
        cursor = std::make_shared<CursorSheetOutput>(sheet->thread());
        // Said at once: the acquisitions go on, and the user learns where the rows are.
        cursor->setSheetLost([](const QString &message) { Cli::printError(message); });
        cursor->setRecoveryLost([](const QString &message) { Cli::printError(message); });
        *kept = cursor;
        if (!cursor->ensureWorkbook()) {
            const QString why = sheet->thread().spreadsheet().attachError();
            Cli::printError(why.isEmpty() ? SpreadsheetProgram::notFoundMessage() : why);
            return Cli::ExitSpreadsheetNotFound;
        }
    }
    const DataDestination destination =
        sheet ? DataDestination::SheetCursor : DataDestination::TextFile;
    const SingleAcquisition::OpenResult opened = single.open(destination, path, cursor);
    if (opened != SingleAcquisition::OpenResult::Opened) {
        Cli::printError(SingleAcquisition::openFailureMessage(opened, path));
        return Cli::ExitFileError;
    }
    return Proceed;
}

// One row per Enter until the input ends or a stop: the exit code so far, and what the end
// message counts over all acquisitions in *total.
int acquireRows(CliSession &session, SingleAcquisition &single, const QStringList &captions,
                CursorSheetOutput *cursor, RunOutcome *total)
{
    RowPrinter printer;
    EnterKeys keys(session.stop());
    int exitCode = Cli::ExitOk;
    while (keys.next()) {
        RunOutcome outcome;
        session.run([&](LineChannel &channel) {
            outcome = single.acquireRow(channel, captions, printer, &session.stop());
        });
        total->rowsWritten += outcome.rowsWritten;
        total->rowsMissingFields += outcome.rowsMissingFields;
        total->discardedBytes += outcome.discardedBytes;
        if (outcome.end == RunEnd::LinkFailure)
            return CliSession::readFailed(ReadStatus::Failed, outcome.detail);
        if (outcome.replyAbandoned) { // Ctrl+C or the reply time-out while waiting
            total->replyAbandoned = true;
            total->replyTimedOut = outcome.replyTimedOut;
            return exitCode;
        }
        if (outcome.end == RunEnd::SpreadsheetNotFound) {
            Cli::printError(SpreadsheetProgram::notFoundMessage());
            exitCode = Cli::ExitSpreadsheetNotFound;
        } else if (outcome.end == RunEnd::FileError) {
            Cli::printError(QString::fromLatin1(Msg::NotWrittenError));
            if (const QString why = cursor ? cursor->takeRefusal() : QString(); !why.isEmpty())
                Cli::printError(why);
            exitCode = Cli::ExitFileError; // the next row is still tried
        } else if (outcome.rowsWritten > 0 && !printer.flush()) {
            exitCode = Cli::ExitFileError; // the display texts could not be printed
        }
    }
    return exitCode;
}

// The end of the acquisitions: a reply given up or rows with missing fields are said, and
// end with ExitNoResponse when nothing else went wrong first.
int acquireEndCode(int exitCode, const RunOutcome &total)
{
    const bool notable =
        total.replyAbandoned || total.rowsMissingFields > 0 || total.discardedBytes > 0;
    if (exitCode == Cli::ExitOk && notable) {
        Cli::printError(runEndText(total));
        // A stop while a reply was awaited is a stop, as in the other commands.
        if (total.replyAbandoned && !total.replyTimedOut)
            return Cli::ExitStopped;
        if (total.replyAbandoned || total.rowsMissingFields > 0)
            return Cli::ExitNoResponse;
    }
    return exitCode;
}

} // namespace

// acquire [--trigger int|ext] [--monitor] [--params LIST] [--reply-timeout S] --out FILE:
// the single acquisition.
// Each line of standard input acquires one row appended to FILE (header at the first); the end
// of the input closes as the window closes ("TRIG INT").
int Cli::runAcquire(const QStringList &args)
{
    QCommandLineParser parser;
    addAcquireOptions(parser);
    if (const int code = parseArguments(parser, QStringLiteral("acquire"), args); code >= 0)
        return code;
    int sheetCode = -1;
    std::unique_ptr<SheetSession> sheet = SheetSession::fromOptions(parser, true, &sheetCode);
    if (sheetCode >= 0)
        return sheetCode;
    AcquireRequest request;
    if (const int code = readAcquireRequest(parser, sheet != nullptr, &request); code != Proceed)
        return code;
    std::unique_ptr<RunCataloguing> cataloguing; // every run of the command in the catalogue
    if (const int code = catalogueRuns(parser, &cataloguing); code >= 0)
        return code;

    CliSession session;
    if (const int code = session.connect(parser, request.selection); code != ExitOk)
        return code;
    const ModelIndex model = session.modelIndex();

    // OK: the file opened for appending, then the trigger set-up.
    SingleAcquisition single;
    RunDescription description;
    description.identity = session.identity().idnLine;
    description.model = meterModel(model).name;
    description.parameters = valueCaptions(request.selection, model);
    description.units = valueUnits(request.selection, model);
    description.note = request.note;
    single.setDescription(description);
    std::shared_ptr<CursorSheetOutput> cursor;
    if (const int code = openAcquireOutput(sheet.get(), request.path, single, &cursor);
        code != Proceed)
        return code;
    single.configure(request.external ? 1 : 0, parser.isSet(QStringLiteral("monitor")));
    single.setReplyTimeout(request.replyTimeoutMs);
    const bool programParams = parser.isSet(QStringLiteral("params"));
    session.run([&](LineChannel &channel) {
        CliSession::sendStartUp(channel, request.selection, model, programParams);
        single.sendTriggerSetup(channel);
    });

    // An interrupt ends the acquisitions as the end of the input does; a reply still awaited
    // is given up after the stop grace.
    session.stopRunOnSignal();
    printError(QStringLiteral("Press Enter to acquire a row; end the input (Ctrl+D) to close."));
    RunOutcome total;
    const int rowsCode =
        acquireRows(session, single, valueCaptions(request.selection, model), cursor.get(), &total);
    session.run([&](LineChannel &channel) { single.closeDown(&channel); });
    int exitCode = acquireEndCode(rowsCode, total);
    if (cursor && cursor->sheetLost()) {
        // The rows after the loss are in the recovery file only: no success.
        printError(cursor->sheetLostMessage());
        if (exitCode == ExitOk)
            exitCode = ExitSpreadsheetNotFound;
    }
    return sheet && exitCode != ExitSpreadsheetNotFound ? sheet->finish(exitCode) : exitCode;
}
