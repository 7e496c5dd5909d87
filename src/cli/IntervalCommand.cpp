/*
 * Runs a timed series of measurements and sends its rows to a file, standard output or a sheet.
 * The options are read and checked before the meter is contacted, since a wrong value needs no
 * connection to be refused. The connection then yields the model and the settings, from which the
 * run's setup, its charts and its catalogue description are built. The run itself works inside the
 * session's channel, while observers print progress and keep rows for the picture. At the end the
 * run's own exit code takes precedence over that of the picture.
 */
#include "cli/CatalogueOption.h"
#include "cli/ChartOptions.h"
#include "cli/CliCommon.h"
#include "cli/CliPlot.h"
#include "cli/CliRun.h"
#include "cli/CliSession.h"
#include "cli/CliSheet.h"
#include "cli/Commands.h"
#include "cli/RunDestinations.h"
#include "cli/RunNote.h"
#include "core/Messages.h"
#include "core/catalogue/RunCataloguing.h"
#include "core/interval/IntervalInputs.h"
#include "core/interval/IntervalRun.h"
#include "core/output/TextResultFile.h"
#include "core/settings/InstrumentSettings.h"
#include "plot/PlotSetup.h"
#include "sheet/RunSheetPlans.h"
#include "sheet/SpreadsheetProgram.h"

namespace {

// Progress of the run on standard error, one line per measurement written.
class ProgressPrinter : public RunObserver
{
public:
    // A total above 0 gives "measurement 3 of 10"; otherwise only the running number is known and
    // the line reads "measurement 3".
    void rowWritten(qint64 done, qint64 total) override
    {
        // Standard error, because the rows themselves may be going to standard output.
        Cli::printError(total > 0 ? QStringLiteral("measurement %1 of %2").arg(done).arg(total)
                                  : QStringLiteral("measurement %1").arg(done));
    }
};

// A step that lets the command go on; any other value is the exit code it ends with.
constexpr int Proceed = -1;

// Has to run before the command line is parsed, as the parser knows only the options added to it
// by then.
void addIntervalOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral(
        "Connects, queries the instrument's settings and takes a measurement every S seconds, "
        "written as comma-separated rows with the clock time to FILE (replaced) or to standard "
        "output. Count 0 measures until interrupted (Ctrl+C acts as Stop). Progress goes to "
        "standard error."));
    CliSession::addOptions(parser);
    Cli::addParamsOption(parser);
    // The default is the text "0", so an option that is not given passes through the same checks
    // as a typed one and never arrives empty.
    parser.addOption(QCommandLineOption(
        QStringLiteral("count"),
        QStringLiteral("Number of measurements, 0 to 32000 (default 0: until interrupted)."),
        QStringLiteral("N"), QStringLiteral("0")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("interval"),
        QStringLiteral(
            "Seconds from the start of one measurement to the next, 0 to 32000 (default 0)."),
        QStringLiteral("S"), QStringLiteral("0")));
    Cli::addMonitorOption(parser);
    Cli::addReplyTimeoutOption(parser);
    parser.addOption(
        QCommandLineOption(QStringLiteral("no-settings"),
                           QStringLiteral(
                               "Leave out the nine setting lines ahead of the header.")));
    Cli::addNoteOption(parser);
    Cli::addRunDestinationOptions(parser);
}

// What the command line asks of the run, checked before anything is contacted.
struct IntervalRequest {
    ParamSelection selection;
    // Interval and count stay text until the range checks have passed; intervalRunSetup turns them
    // into numbers.
    QString intervalText;
    QString countText;
    int replyTimeoutMs = 0;
    QString note; // for the run's description in the catalogue
};

// Fills the request and returns Proceed, or returns ExitInvalidInput at the first value refused,
// with the request only partly filled.
int readIntervalRequest(const QCommandLineParser &parser, IntervalRequest *request)
{
    using namespace Cli;
    // The order matters: coleColeDrawable judges the selection that paramsFromOption has just
    // filled in, and is skipped when that fails.
    if (!paramsFromOption(parser, &request->selection) ||
        !coleColeDrawable(parser, request->selection, false))
        return ExitInvalidInput;
    // A plain number each, then the window's checks, interval first.
    const QString intervalRange = QStringLiteral("seconds from 0 to 32000");
    // Each range text serves two messages, the one for text that is no number and the one for a
    // number outside the range.
    const QString countRange = QStringLiteral("0 to 32000 (0: until interrupted)");
    if (!numberOption(parser, QStringLiteral("interval"), NumberKind::Decimal, intervalRange,
                      &request->intervalText) ||
        !numberOption(parser, QStringLiteral("count"), NumberKind::Whole, countRange,
                      &request->countText))
        return ExitInvalidInput;
    if (!IntervalInputs::checkInterval(request->intervalText)) {
        printOutOfRange(QStringLiteral("interval"), intervalRange, request->intervalText);
        return ExitInvalidInput;
    }
    if (!IntervalInputs::checkCount(request->countText)) {
        printOutOfRange(QStringLiteral("count"), countRange, request->countText);
        return ExitInvalidInput;
    }
    if (!replyTimeoutFromOption(parser, &request->replyTimeoutMs) ||
        !noteFromOption(parser, &request->note))
        return ExitInvalidInput;
    return Proceed;
}

// Expects a request that readIntervalRequest has accepted, because the texts are converted here
// without another check.
IntervalRunSetup intervalRunSetup(const QCommandLineParser &parser, const IntervalRequest &request,
                                  ModelIndex model, const InstrumentSettings &settings,
                                  DataDestination destination)
{
    IntervalRunSetup setup;
    setup.modelIndex = model;
    setup.destination = destination;
    setup.count = IntervalInputs::countValue(request.countText);
    setup.interval = IntervalInputs::intervalValue(request.intervalText);
    setup.monitor = parser.isSet(QStringLiteral("monitor"));
    // The option is negative and the field positive: --no-settings given means false.
    setup.settings = !parser.isSet(QStringLiteral("no-settings"));
    setup.settingRows = settings.settingRows();
    // Captions and units (below) are derived from the same selection and model and have to stay
    // so, or a unit would stand beside the wrong value.
    setup.captions = Cli::valueCaptions(request.selection, model);
    setup.replyTimeoutMs = request.replyTimeoutMs;
    setup.endCommandsAfterFileError = true;
    setup.units = Cli::valueUnits(request.selection, model);
    return setup;
}

} // namespace

// interval [--count N] [--interval S] [--params LIST] [--monitor] [--reply-timeout S]
//          [--no-settings] [--out FILE]:
// the interval run to a text file, exactly as the window's text-file destination writes it.
int Cli::runInterval(const QStringList &args)
{
    QCommandLineParser parser;
    addIntervalOptions(parser);
    // Stays null without --sheet; the steps below tell a run to a sheet from a run to a file by
    // this pointer alone.
    std::unique_ptr<SheetSession> sheet;
    // Here -1 means go on and 0 or above ends the command, so a plain help request with code 0
    // also returns.
    if (const int code = parseRunDestinations(parser, QStringLiteral("interval"), args, &sheet);
        code >= 0)
        return code;
    IntervalRequest request;
    if (const int code = readIntervalRequest(parser, &request); code != Proceed)
        return code;
    std::unique_ptr<RunCataloguing> cataloguing; // every run of the command in the catalogue
    // Done ahead of the connection, so a catalogue that cannot be used ends the command before the
    // meter is contacted. The pointer lives to the end of the function and so outlasts the run.
    if (const int code = catalogueRuns(parser, &cataloguing); code >= 0)
        return code;

    CliSession session;
    InstrumentSettings settings;
    // Unlike the steps above, this one goes on with ExitOk and ends with any other code.
    if (const int code = connectForRun(session, parser, request.selection, sheet.get(), &settings);
        code != ExitOk)
        return code;
    // Known only once connected; captions, units and charts depend on it.
    const ModelIndex model = session.modelIndex();
    PlotSetup plot;
    if (!setUpCharts(parser, request.selection, model, sheet.get(), &plot))
        return ExitInvalidInput;
    // Set after setUpCharts, which assigns the whole PlotSetup and would overwrite a kind set
    // earlier.
    plot.kind = PlotSetup::Kind::Interval;

    const IntervalRunSetup setup =
        intervalRunSetup(parser, request, model, settings, chosenDestination(parser, sheet.get()));
    TextResultFile file;
    // With a sheet the file stays unopened, though the run is still handed its address. Without
    // one it is opened only after the connection and the charts have succeeded, so a failure in
    // either returns before this call.
    if (!sheet && !openDestinationFile(parser, setup.destination, file))
        return ExitFileError;
    // Built from the same setup the run receives, so that the description and the run agree.
    const RunDescription description =
        describeRun(IntervalRun::describe(setup), session, request.note);
    std::shared_ptr<SheetRunOutput> worksheet;
    if (sheet)
        worksheet = sheet->output(intervalSheetPlan(setup, sheet->graph()), session.stop());

    // From here an interrupt is Stop: the measurement in progress is completed and written.
    session.stopRunOnSignal();
    ProgressPrinter progress;
    RowRecorder recorder(parser.isSet(QStringLiteral("plot")));
    // Takes the addresses of two local objects, which therefore have to outlive the run below.
    RunObservers observers({&progress, &recorder});
    RunOutcome outcome;
    // The outcome leaves the lambda through the captured reference and is read once session.run
    // has returned.
    session.run([&](LineChannel &channel) {
        IntervalRun run(channel, setup, &file, session.stop(), observers);
        run.setWorksheet(worksheet.get());
        run.setDescription(description);
        outcome = run.run();
    });
    session.endAfterLineFailure(outcome);
    // Count and stop request go in with the outcome, so the exit code can depend on whether the
    // run was interrupted and on how many measurements were asked for.
    const int code =
        SheetSession::endRun(sheet.get(), worksheet.get(),
                             exitCodeOfRun(outcome, setup.count, session.stop().requested(),
                                           Msg::SavingFileError));
    // Attempted even after a failed run, with the rows recorded so far. A failure of the run hides
    // one of the picture: the picture's code is returned only when the run gave ExitOk.
    const int plotCode = writePlot(parser, plot, recorder.rows());
    return code != ExitOk ? code : plotCode;
}
