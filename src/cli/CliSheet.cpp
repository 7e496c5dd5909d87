#include "cli/CliSheet.h"

#include "cli/CliCommon.h"
#include "cli/DestinationOptions.h"
#include "core/instrument/StopToken.h"
#include "sheet/OfficeModule.h"
#include "sheet/SheetRunOutput.h"
#include "sheet/SpreadsheetProgram.h"

#include <QFileInfo>

#include <future>

namespace Cli {

namespace {
// What --workbook-out can save, by the file name's extension.
QStringList workbookSuffixes()
{
    return {QStringLiteral("xlsx"), QStringLiteral("ods"), QStringLiteral("pdf")};
}
} // namespace

void addSheetOptions(QCommandLineParser &parser, bool charts)
{
    // Only sweep and interval runs (the ones with charts) open a sheet of their own.
    addDestinationOptions(parser, charts ? DestinationUse::Runs : DestinationUse::Acquisitions,
                          true);
    parser.addOption(QCommandLineOption(
        QStringLiteral("workbook-out"),
        QStringLiteral("At the end, save a copy of the workbook as .xlsx, .ods or .pdf (by the "
                       "extension)."),
        QStringLiteral("FILE")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("office-pipe"),
        QStringLiteral("Pipe name of the office to attach to or start (default: one per user)."),
        QStringLiteral("NAME")));
    if (!charts)
        return;
    // The axis options themselves are the ones every chart shares (addChartOptions).
    parser.addOption(
        QCommandLineOption(QStringLiteral("graph"),
                           QStringLiteral("Build the chart at the end (new sheet only).")));
}

std::unique_ptr<SheetSession> SheetSession::fromOptions(const QCommandLineParser &parser,
                                                        bool cursorOnly, int *code)
{
    *code = -1;
    auto isSet = [&](const char *name) {
        return parser.optionNames().contains(QLatin1String(name)) &&
               parser.isSet(QLatin1String(name));
    };
    if (!parser.isSet(QStringLiteral("sheet"))) {
        for (const char *name : {"workbook-out", "office-pipe", "graph"}) {
            if (isSet(name)) {
                printError(QStringLiteral("--%1 needs --sheet%2.")
                               .arg(QLatin1String(name), qstrcmp(name, "graph") == 0
                                                             ? QStringLiteral(" new")
                                                             : QString()));
                *code = ExitInvalidInput;
                return nullptr;
            }
        }
        return nullptr;
    }
    const QString workbookOut = parser.value(QStringLiteral("workbook-out"));
    if (!workbookOut.isEmpty() &&
        !workbookSuffixes().contains(QFileInfo(workbookOut).suffix().toLower())) {
        printError(QStringLiteral("--workbook-out saves .xlsx, .ods or .pdf (by the file "
                                  "name's extension), not \"%1\".")
                       .arg(QFileInfo(workbookOut).fileName()));
        *code = ExitInvalidInput;
        return nullptr;
    }
    auto session = std::unique_ptr<SheetSession>(new SheetSession);
    const QString where = parser.value(QStringLiteral("sheet")).trimmed().toLower();
    const DestinationUse use = cursorOnly ? DestinationUse::Acquisitions : DestinationUse::Runs;
    const std::optional<DataDestination> chosen =
        destinationOfValue(QStringLiteral("sheet"), where, use);
    if (!chosen) {
        printError(QStringLiteral("--sheet takes %1.")
                       .arg(destinationOptionValues(QStringLiteral("sheet"), use)
                                .join(QStringLiteral(" or "))));
        *code = ExitInvalidInput;
        return nullptr;
    }
    session->m_destination = *chosen;
    if (isSet("graph") && session->m_destination != DataDestination::NewSheet) {
        printError(
            QStringLiteral("--graph needs --sheet new: the chart is built on the run's "
                           "new sheet."));
        *code = ExitInvalidInput;
        return nullptr;
    }
    // The chart options (--secondary takes the names of the measured parameters) come with
    // useChart().
    session->m_workbookOut = parser.value(QStringLiteral("workbook-out"));
    OfficeOptions office;
    if (parser.isSet(QStringLiteral("office-pipe")))
        office.pipeName = parser.value(QStringLiteral("office-pipe"));
    QString missing;
    session->m_calc = OfficeModule::createCalc(office, &missing);
    if (!session->m_calc) {
        printError(SpreadsheetProgram::moduleMissingMessage(missing));
        *code = ExitSpreadsheetNotFound;
        return nullptr;
    }
    // The cursor is the user's, in a workbook open for them: an office started for this run
    // alone has neither, and its rows would end with it unseen.
    if (session->m_destination == DataDestination::SheetCursor &&
        session->m_calc->wouldStartPrivateOffice()) {
        printError(SpreadsheetProgram::cursorNeedsOpenOffice());
        *code = ExitInvalidInput;
        return nullptr;
    }
    session->m_thread = std::make_unique<SheetThread>(session->m_calc);
    return session;
}

std::shared_ptr<SheetRunOutput> SheetSession::output(SheetRunPlan plan, const StopToken &stop)
{
    plan.stop = &stop;
    // The copy saved at the end holds this run's sheets only.
    plan.ownWorkbook = !m_workbookOut.isEmpty() && m_destination == DataDestination::NewSheet;
    // Said at once: the run goes on, and the user learns where the rows are.
    plan.sheetLost = [](const QString &message) { printError(message); };
    plan.recoveryLost = [](const QString &message) { printError(message); };
    return std::make_shared<SheetRunOutput>(*m_thread, std::move(plan));
}

// The reason a copy of the workbook could not be saved, in words.
static QString saveFailure(const QString &path, bool officeReachable, bool workbookOpen)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("the folder ") + folder.filePath() +
               QStringLiteral(" does not exist.");
    if (!folder.isWritable())
        return QStringLiteral("the folder ") + folder.filePath() +
               QStringLiteral(" may not be written to.");
    if (file.exists() && (!file.isFile() || !file.isWritable()))
        return QStringLiteral("the file exists and may not be replaced.");
    if (!officeReachable)
        return SpreadsheetProgram::name() + QStringLiteral(" is no longer running.");
    if (!workbookOpen)
        return QStringLiteral("the workbook was closed in ") + SpreadsheetProgram::name() +
               QLatin1Char('.');
    return SpreadsheetProgram::name() +
           QStringLiteral(
               " could not write the file (the disk may be full, or the file open in "
               "another program).");
}

SheetSession::~SheetSession()
{
    // A start still under way (the command ended before it was joined) is given up.
    for (int waited = 0; m_officeStart.valid() && waited < 5000; waited += 50) {
        m_calc->cancelStart();
        if (m_officeStart.wait_for(std::chrono::milliseconds(50)) == std::future_status::ready)
            break;
    }
}

void SheetSession::startOffice()
{
    auto answer = std::make_shared<std::promise<bool>>();
    m_officeStart = answer->get_future();
    m_thread->post([calc = m_calc, answer](Spreadsheet &) {
        // A shared office is attached to by the run itself, as ever: one started here would
        // stay open for the user even when the meter cannot be reached.
        answer->set_value(!calc->wouldStartPrivateOffice() || calc->attach(nullptr));
    });
}

int SheetSession::joinOffice(const StopToken &stop)
{
    if (!m_officeStart.valid())
        return ExitOk;
    bool reached = false;
    const bool answered = m_thread->awaitAttach(
        m_officeStart, [&stop] { return stop.requested(); }, SheetRunOutput::DefaultAttachTimeout);
    if (answered) {
        try {
            reached = m_officeStart.get();
        } catch (const std::future_error &) {
            // The start was dropped with the thread's queue: not reached.
        }
    }
    if (reached)
        return ExitOk;
    const QString why = answered ? m_calc->attachError() : QString();
    printError(why.isEmpty() ? SpreadsheetProgram::notFoundMessage() : why);
    // A stop while the office was starting gives the start up: a stopped run.
    return stop.requested() ? ExitStopped : ExitSpreadsheetNotFound;
}

void SheetSession::useChart(const GraphOptions &chart) { m_graph = chart; }

int SheetSession::finish(int runCode)
{
    int code = runCode;
    std::promise<QString> saved;
    const QString path = m_workbookOut;
    bool kept = false;
    m_thread->post([&](Spreadsheet &) {
        QString error;
        if (!path.isEmpty()) {
            try {
                m_calc->saveCopy(path);
            } catch (const SheetError &) {
                error = saveFailure(path, m_calc->reachable(), m_calc->pinnedWorkbookOpen());
            }
            // A workbook made for this run alone is in its copy now.
            if (error.isEmpty() && m_destination == DataDestination::NewSheet) {
                try {
                    m_calc->closePinnedWorkbook();
                } catch (const SheetError &) {
                    // Left open: its copy is saved all the same.
                }
            }
        }
        // The rows outlive the tool in a saved copy, or in an office that stays open.
        kept = (!path.isEmpty() && error.isEmpty()) || !m_calc->usesPrivateOffice();
        // An office started for this run alone ends with it, after the copy is saved; one
        // shared with the user stays open.
        m_calc->endPrivateOffice();
        saved.set_value(error);
    });
    std::future<QString> result = saved.get_future();
    if (result.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        m_thread->abandon();
        printError(QStringLiteral("LibreOffice Calc did not answer when saving the workbook."));
        return code == ExitOk ? ExitFileError : code;
    }
    const QString error = result.get();
    m_rowsKept = kept;
    if (!error.isEmpty()) {
        printError(QStringLiteral("The workbook could not be saved to ") + path +
                   QStringLiteral(": ") + error);
        if (code == ExitOk)
            code = ExitFileError;
    }
    return code;
}

int SheetSession::endRun(SheetSession *session, SheetRunOutput *output, int runCode)
{
    int code = runCode;
    if (output) {
        // A sheet that lacks rows, or a chart that could not be made, is no success: the
        // rows are in the recovery file, and the message (said at once as well) names it.
        bool failed = false;
        if (output->stoppedAnswering()) {
            printError(SpreadsheetProgram::stoppedAnsweringMessage());
            failed = true;
        }
        if (output->sheetLost()) {
            printError(output->sheetLostMessage());
            failed = true;
        }
        if (!output->chartFailure().isEmpty()) {
            printError(SpreadsheetProgram::chartFailedMessage(output->chartFailure()));
            failed = true;
        }
        if (failed && code == ExitOk)
            code = ExitSpreadsheetNotFound;
    }
    if (!session || runCode == ExitSpreadsheetNotFound)
        return code;
    code = session->finish(code);
    // A recovery copy whose rows went with the office, or with a copy that was not saved,
    // is not marked as kept elsewhere.
    if (output)
        output->endRecoveryCopy(session->m_rowsKept);
    return code;
}

} // namespace Cli
