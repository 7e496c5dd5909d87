#include "cli/ChartOptions.h"
#include "cli/CliCommon.h"
#include "cli/CliPlot.h"
#include "cli/CliRun.h"
#include "cli/CliSession.h"
#include "cli/CliSheet.h"
#include "cli/Commands.h"
#include "cli/RunDestinations.h"
#include "core/Messages.h"
#include "core/interval/IntervalInputs.h"
#include "core/interval/IntervalRun.h"
#include "core/output/TextResultFile.h"
#include "core/settings/InstrumentSettings.h"
#include "plot/PlotSetup.h"
#include "sheet/IntervalChart.h"
#include "sheet/SheetRunOutput.h"
#include "sheet/SpreadsheetProgram.h"

namespace {

// Progress of the run on standard error, one line per measurement written.
class ProgressPrinter : public RunObserver
{
public:
    void rowWritten(qint64 done, qint64 total) override
    {
        Cli::printError(total > 0 ? QStringLiteral("measurement %1 of %2").arg(done).arg(total)
                                  : QStringLiteral("measurement %1").arg(done));
    }
};

} // namespace

// interval [--count N] [--interval S] [--params LIST] [--monitor] [--reply-timeout S]
//          [--no-settings] [--out FILE]:
// the interval run to a text file, exactly as the window's text-file destination writes it.
int Cli::runInterval(const QStringList &args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Connects, queries the instrument's settings and takes a measurement every S seconds, "
        "written as comma-separated rows with the clock time to FILE (replaced) or to standard "
        "output. Count 0 measures until interrupted (Ctrl+C acts as Stop). Progress goes to "
        "standard error."));
    CliSession::addOptions(parser);
    addParamsOption(parser);
    parser.addOption(QCommandLineOption(
        QStringLiteral("count"),
        QStringLiteral("Number of measurements, 0 to 32000 (default 0: until interrupted)."),
        QStringLiteral("N"), QStringLiteral("0")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("interval"),
        QStringLiteral(
            "Seconds from the start of one measurement to the next, 0 to 32000 (default 0)."),
        QStringLiteral("S"), QStringLiteral("0")));
    addMonitorOption(parser);
    addReplyTimeoutOption(parser);
    parser.addOption(
        QCommandLineOption(QStringLiteral("no-settings"),
                           QStringLiteral(
                               "Leave out the nine setting lines ahead of the header.")));
    addRunDestinationOptions(parser);
    std::unique_ptr<SheetSession> sheet;
    if (const int code = parseRunDestinations(parser, QStringLiteral("interval"), args, &sheet);
        code >= 0)
        return code;

    ParamSelection selection;
    if (!paramsFromOption(parser, &selection) || !coleColeDrawable(parser, selection, false))
        return ExitInvalidInput;
    // A plain number each, then the window's checks, interval first; nothing is contacted
    // when an input is wrong.
    QString intervalText;
    QString countText;
    if (!numberOption(parser, QStringLiteral("interval"), NumberKind::Decimal, &intervalText) ||
        !numberOption(parser, QStringLiteral("count"), NumberKind::Whole, &countText))
        return ExitInvalidInput;
    if (!IntervalInputs::checkInterval(intervalText)) {
        printOutOfRange(QStringLiteral("interval"), QStringLiteral("seconds from 0 to 32000"),
                        intervalText);
        return ExitInvalidInput;
    }
    if (!IntervalInputs::checkCount(countText)) {
        printOutOfRange(QStringLiteral("count"),
                        QStringLiteral("0 to 32000 (0: until interrupted)"), countText);
        return ExitInvalidInput;
    }
    int replyTimeoutMs = 0;
    if (!replyTimeoutFromOption(parser, &replyTimeoutMs))
        return ExitInvalidInput;

    CliSession session;
    if (const int code = session.connect(parser, selection); code != ExitOk)
        return code;
    const ModelIndex model = session.modelIndex();
    InstrumentSettings settings;
    if (const int code =
            session.querySettings(selection, parser.isSet(QStringLiteral("params")), &settings);
        code != ExitOk)
        return code;

    ChartOptions chart;
    if (!chartOptionsFrom(parser, valueCaptions(selection, model), &chart))
        return ExitInvalidInput;
    if (sheet)
        sheet->useChart(chart);
    PlotSetup plot = plotSetup(chart, selection, model);
    plot.kind = PlotSetup::Kind::Interval;

    TextResultFile file;
    if (!sheet && !openOutput(parser, file))
        return ExitFileError;

    IntervalRunSetup setup;
    setup.modelIndex = model;
    setup.destination = sheet ? sheet->destination() : DataDestination::TextFile;
    setup.count = IntervalInputs::countValue(countText);
    setup.interval = IntervalInputs::intervalValue(intervalText);
    setup.monitor = parser.isSet(QStringLiteral("monitor"));
    setup.settings = !parser.isSet(QStringLiteral("no-settings"));
    setup.settingRows = settings.settingRows();
    setup.captions = valueCaptions(selection, model);
    setup.replyTimeoutMs = replyTimeoutMs;
    setup.endCommandsAfterFileError = true;
    setup.units = valueUnits(selection, model);

    std::shared_ptr<SheetRunOutput> worksheet;
    if (sheet) {
        SheetRunPlan plan;
        plan.destination = sheet->destination();
        plan.sheetBaseName = QStringLiteral("time");
        plan.buildChart = buildIntervalChart;
        plan.chart.captions = setup.captions;
        plan.chart.units = setup.units;
        plan.chart.options = sheet->graph();
        sheet->prepare(plan, session.stop());
        worksheet = std::make_shared<SheetRunOutput>(sheet->thread(), plan);
    }

    // From here an interrupt is Stop: the measurement in progress is completed and written.
    session.stopRunOnSignal();
    ProgressPrinter progress;
    RowRecorder recorder(progress, parser.isSet(QStringLiteral("plot")));
    RunOutcome outcome;
    session.run([&](LineChannel &channel) {
        IntervalRun run(channel, setup, &file, session.stop(), recorder);
        run.setWorksheet(worksheet.get());
        outcome = run.run();
    });
    const int code =
        SheetSession::endRun(sheet.get(), worksheet.get(),
                             exitCodeOfRun(outcome, setup.count, session.stop().requested(),
                                           Msg::SavingFileError));
    const int plotCode = writePlot(parser, plot, recorder.rows());
    return code != ExitOk ? code : plotCode;
}
