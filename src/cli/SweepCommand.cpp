#include "cli/ChartOptions.h"
#include "cli/CliCommon.h"
#include "cli/CliPlot.h"
#include "cli/CliRun.h"
#include "cli/CliSession.h"
#include "cli/CliSheet.h"
#include "cli/Commands.h"
#include "cli/RunDestinations.h"
#include "core/Messages.h"
#include "core/output/TextResultFile.h"
#include "core/settings/InstrumentSettings.h"
#include "core/sweep/AutoSetup.h"
#include "core/sweep/SettingListCheck.h"
#include "core/sweep/SettingListFile.h"
#include "core/sweep/SweepLimits.h"
#include "core/sweep/SweepModes.h"
#include "core/sweep/SweepOptions.h"
#include "core/sweep/SweepRun.h"
#include "core/sweep/SweepRunSetup.h"
#include "plot/PlotSetup.h"
#include "sheet/SheetRunOutput.h"
#include "sheet/SpreadsheetProgram.h"

#include <QElapsedTimer>

#include <cstdio>
#include <optional>

#ifdef Q_OS_WIN
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace {

// --mode: 0 to 3, or the names freq, volt-v, volt-cv, curr-cc, in the order of the modes.
// Nothing when neither.
std::optional<SweepMode> sweepModeFromText(const QString &text)
{
    static const QStringList names{QStringLiteral("freq"), QStringLiteral("volt-v"),
                                   QStringLiteral("volt-cv"), QStringLiteral("curr-cc")};
    const QString name = text.trimmed().toLower();
    if (const qsizetype index = names.indexOf(name); index >= 0)
        return AllSweepModes.at(size_t(index));
    if (name.size() == 1 && name.at(0) >= QLatin1Char('0') && name.at(0) <= QLatin1Char('3'))
        return AllSweepModes.at(size_t(name.at(0).digitValue()));
    return std::nullopt;
}

// --step-interval: a plain number within the option dialog's range.
bool stepIntervalFromText(const QString &text, float *seconds)
{
    if (!Cli::checkNumberText(QStringLiteral("step-interval"), text, Cli::NumberKind::Decimal))
        return false;
    const OptionCheck check = checkOptionTexts({}, QStringLiteral("1"), QStringLiteral("0"), text);
    if (!check.ok()) {
        Cli::printOutOfRange(QStringLiteral("step-interval"),
                             QStringLiteral("seconds from 0 to 32000"), text);
        return false;
    }
    *seconds = check.options.stepInterval;
    return true;
}

// Progress on standard error: a bar redrawn in place on a terminal, else a line per row.
class ProgressPrinter : public RunObserver
{
public:
    ProgressPrinter() : m_terminal(isatty(fileno(stderr)) != 0) { m_clock.start(); }

    void rowWritten(qint64 done, qint64 total) override
    {
        if (!m_terminal) {
            Cli::printError(QStringLiteral("value %1 of %2").arg(done).arg(total));
            return;
        }
        // At most about ten redraws a second, and always the last one.
        if (done != total && m_clock.elapsed() - m_lastDrawMs < 100)
            return;
        m_lastDrawMs = m_clock.elapsed();
        constexpr int Width = 40;
        const int filled = total > 0 ? int(done * Width / total) : Width;
        const QString bar =
            QStringLiteral("\r[%1%2] %3/%4")
                .arg(QString(filled, QLatin1Char('#')), QString(Width - filled, QLatin1Char('.')))
                .arg(done)
                .arg(total);
        std::fputs(bar.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        m_drawn = true;
    }

    // Ends the bar's line before the next message.
    void finish()
    {
        if (m_drawn)
            std::fputs("\n", stderr);
        m_drawn = false;
    }

private:
    bool m_terminal;
    bool m_drawn = false;
    QElapsedTimer m_clock;
    qint64 m_lastDrawMs = -1000;
};

void printListFault(const SettingListCheck &check)
{
    Cli::printError(check.message);
    // The list's length is the one fault without an offending entry.
    if (check.message == QLatin1String(Msg::FatalError) && check.offendingText.isEmpty())
        Cli::printError(QStringLiteral("The list holds more than %1 values, the most a sweep "
                                       "takes (line %2).")
                            .arg(MaxSettingValues)
                            .arg(check.lineNumber));
    else if (check.lineNumber > 0)
        Cli::printError(
            QStringLiteral("line %1: %2").arg(check.lineNumber).arg(check.offendingText));
}

} // namespace

// sweep --mode M (--list FILE | --auto START,END,COUNT[,lin|log]) [--params LIST]
//       [--step-interval S] [--monitor] [--reply-timeout S] [--no-settings] [--out FILE]:
// one pass of the sweep run to a text file, exactly as the window's text-file destination.
int Cli::runSweep(const QStringList &args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Connects, queries the instrument's settings, checks the setting list against the "
        "model's limits and the present settings, then sets each value, triggers and writes "
        "one comma-separated row per value to FILE (replaced) or to standard output. Ctrl+C "
        "acts as Stop. Progress goes to standard error."));
    CliSession::addOptions(parser);
    addParamsOption(parser);
    parser.addOption(
        QCommandLineOption(QStringLiteral("mode"),
                           QStringLiteral(
                               "What is swept: 0 or freq (frequency, the default), 1 or volt-v "
                               "(voltage, V mode), 2 or volt-cv (voltage, CV mode), 3 or curr-cc "
                               "(current, CC mode)."),
                           QStringLiteral("M"), QStringLiteral("freq")));
    parser.addOption(QCommandLineOption(QStringLiteral("list"),
                                        QStringLiteral("Setting list file: one value per line."),
                                        QStringLiteral("FILE")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("auto"),
        QStringLiteral("Generate the list as Auto Setup does: start, end, count 1 to 5000 and "
                       "lin (default) or log."),
        QStringLiteral("START,END,COUNT[,lin|log]")));
    parser.addOption(
        QCommandLineOption(QStringLiteral("step-interval"),
                           QStringLiteral(
                               "Seconds from one trigger to the next, 0 to 32000 (default 0)."),
                           QStringLiteral("S"), QStringLiteral("0")));
    addMonitorOption(parser);
    addReplyTimeoutOption(parser);
    parser.addOption(
        QCommandLineOption(QStringLiteral("no-settings"),
                           QStringLiteral(
                               "Leave out the eight setting lines ahead of the header.")));
    addRunDestinationOptions(parser);
    std::unique_ptr<SheetSession> sheet;
    if (const int code = parseRunDestinations(parser, QStringLiteral("sweep"), args, &sheet);
        code >= 0)
        return code;

    // Inputs that need no instrument are checked before connecting.
    const std::optional<SweepMode> modeOption =
        sweepModeFromText(parser.value(QStringLiteral("mode")));
    if (!modeOption) {
        printError(QStringLiteral("--mode takes 0 to 3, freq, volt-v, volt-cv or curr-cc."));
        return ExitInvalidInput;
    }
    const SweepMode mode = *modeOption;
    const bool fromList = parser.isSet(QStringLiteral("list"));
    if (fromList == parser.isSet(QStringLiteral("auto"))) {
        printError(QStringLiteral("Give either --list FILE or --auto START,END,COUNT[,lin|log]."));
        return ExitInvalidInput;
    }
    QStringList autoFields;
    bool logarithmic = false;
    if (!fromList) {
        autoFields = parser.value(QStringLiteral("auto")).split(QLatin1Char(','));
        for (QString &field : autoFields)
            field = field.trimmed(); // "100, 1000, 5" reads as it is meant
        const QString type =
            autoFields.size() == 4 ? autoFields.at(3).trimmed().toLower() : QStringLiteral("lin");
        if (autoFields.size() < 3 || autoFields.size() > 4 ||
            (type != QLatin1String("lin") && type != QLatin1String("log"))) {
            printError(QStringLiteral("--auto takes START,END,COUNT and optionally lin or log."));
            return ExitInvalidInput;
        }
        logarithmic = type == QLatin1String("log");
        const QString autoName = QStringLiteral("auto");
        if (!checkNumberText(autoName, autoFields.at(0), NumberKind::Decimal,
                             QStringLiteral("START")) ||
            !checkNumberText(autoName, autoFields.at(1), NumberKind::Decimal,
                             QStringLiteral("END")) ||
            !checkNumberText(autoName, autoFields.at(2), NumberKind::Whole,
                             QStringLiteral("COUNT")))
            return ExitInvalidInput;
        // The count's range is the same on every model: it is checked before connecting.
        if (const int count = autoFields.at(2).toInt();
            count < 1 || count > AutoSetup::MaxDataCount) {
            printError(QString::fromLatin1(Msg::OutOfRange));
            printError(QStringLiteral("--auto COUNT takes 1 to %1, not \"%2\".")
                           .arg(AutoSetup::MaxDataCount)
                           .arg(autoFields.at(2)));
            return ExitInvalidInput;
        }
    }
    SweepOptions options;
    options.sendSettings = !parser.isSet(QStringLiteral("no-settings"));
    options.monitor = parser.isSet(QStringLiteral("monitor"));
    if (!stepIntervalFromText(parser.value(QStringLiteral("step-interval")), &options.stepInterval))
        return ExitInvalidInput;
    int replyTimeoutMs = 0;
    if (!replyTimeoutFromOption(parser, &replyTimeoutMs))
        return ExitInvalidInput;
    ParamSelection selection;
    if (!paramsFromOption(parser, &selection))
        return ExitInvalidInput;
    if (!coleColeDrawable(parser, selection, mode == SweepMode::Frequency))
        return ExitInvalidInput;
    QString listText;
    if (fromList) {
        const QString path = parser.value(QStringLiteral("list"));
        QString reason;
        switch (SettingListFile::read(path, listText, &reason)) {
            case SettingListFile::ReadResult::Loaded:
                break;
            case SettingListFile::ReadResult::Missing:
                reason = QStringLiteral("no such file");
                [[fallthrough]];
            case SettingListFile::ReadResult::Failed:
                printError(QString::fromLatin1(Msg::ReadingFileError) + QLatin1Char(' ') + path);
                printError(QStringLiteral("(%1: %2)").arg(path, reason));
                return ExitFileError;
        }
    }

    CliSession session;
    if (const int code = session.connect(parser, selection); code != ExitOk)
        return code;
    const ModelIndex model = session.modelIndex();

    // Start-up commands as the main window sends them, then the settings and the ceiling as
    // Start Measuring asks for them.
    InstrumentSettings settings;
    if (const int code =
            session.querySettings(selection, parser.isSet(QStringLiteral("params")), &settings);
        code != ExitOk)
        return code;
    const SweepLimits limits = sweepLimits(model, mode);
    const double ceiling = settingCeiling(model, mode, limits.max, settings);

    if (!fromList) {
        const AutoSetup::Check check =
            AutoSetup::checkInputs(autoFields.at(0), autoFields.at(1), autoFields.at(2),
                                   logarithmic, limits, ceiling);
        if (!check.ok()) {
            printError(check.message);
            return ExitInvalidInput;
        }
        const QStringList values = AutoSetup::generate(check.inputs, mode, model);
        listText = values.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    }
    const SettingListCheck check = validateSettingList(listText, limits.min, limits.max, ceiling);
    if (!check.ok) {
        printListFault(check);
        return ExitInvalidInput;
    }

    ChartOptions chart;
    if (!chartOptionsFrom(parser, valueCaptions(selection, model), &chart))
        return ExitInvalidInput;
    if (sheet)
        sheet->useChart(chart);
    PlotSetup plot = plotSetup(chart, selection, model);
    plot.kind = PlotSetup::Kind::Sweep;
    plot.sweepMode = mode;

    auto file = std::make_shared<TextResultFile>();
    if (!sheet && !openOutput(parser, *file))
        return ExitFileError;

    SweepRunSetup setup =
        makeSweepRunSetup(model, mode, check.settingValues, options,
                          sheet ? sheet->destination() : DataDestination::TextFile,
                          valueCaptions(selection, model), settings);
    setup.units = valueUnits(selection, model);
    setup.replyTimeoutMs = replyTimeoutMs;
    setup.endCommandsAfterFileError = true;

    std::unique_ptr<SweepSink> sink;
    std::shared_ptr<SheetRunOutput> worksheet;
    if (sheet) {
        SheetRunPlan plan;
        plan.destination = sheet->destination();
        plan.sheetBaseName = sweepSheetBaseName(mode);
        plan.buildChart = buildSweepChart;
        plan.chart.captions = setup.captions;
        plan.chart.units = setup.units;
        plan.chart.options = sheet->graph();
        sheet->prepare(plan, session.stop());
        plan.chart.sweepMode = mode;
        plan.chart.col = applyZeroRule(options.stepInterval) != 0.0f ? 2 : 1;
        plan.chart.listMinDecade = check.listMinDecade;
        plan.chart.plannedRows = int(setup.settingValues.size());
        worksheet = std::make_shared<SheetRunOutput>(sheet->thread(), plan);
        sink = std::make_unique<SweepWorksheetSink>(worksheet);
    } else {
        sink = std::make_unique<SweepTextSink>(file);
    }

    // From here an interrupt is Stop: the run ends as a stopped run does.
    session.stopRunOnSignal();
    ProgressPrinter progress;
    RowRecorder recorder(progress, parser.isSet(QStringLiteral("plot")));
    RunOutcome outcome;
    session.run([&](LineChannel &channel) {
        SweepRun run(channel, setup, *sink, recorder, session.stop());
        outcome = run.run();
    });
    setStopHandler({});
    progress.finish();
    const int code =
        SheetSession::endRun(sheet.get(), worksheet.get(),
                             exitCodeOfRun(outcome,
                                           setup.settingValues.size() * SweepRun::passCount(setup),
                                           session.stop().requested(), Msg::SweepFileSavingError));
    const int plotCode = writePlot(parser, plot, recorder.rows());
    return code != ExitOk ? code : plotCode;
}
