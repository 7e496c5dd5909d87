#include "cli/AdaptiveOption.h"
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
#include "core/output/RunOutputs.h"
#include "core/output/TextResultFile.h"
#include "core/params/NumberText.h"
#include "core/settings/InstrumentSettings.h"
#include "core/sweep/AutoSetup.h"
#include "core/sweep/SettingListCheck.h"
#include "core/sweep/SettingListFile.h"
#include "core/sweep/SweepFileOrder.h"
#include "core/sweep/SweepLimits.h"
#include "core/sweep/SweepModes.h"
#include "core/sweep/SweepOptions.h"
#include "core/sweep/SweepRun.h"
#include "core/sweep/SweepRunSetup.h"
#include "plot/PlotSetup.h"
#include "sheet/RunSheetPlans.h"
#include "sheet/SpreadsheetProgram.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <optional>

#ifdef Q_OS_WIN
#include <io.h>
// The Windows runtime has these two functions under names with an underscore; the aliases let the
// terminal test in ProgressPrinter read the same on both platforms.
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
    // The position of a name is its index into AllSweepModes, so both must keep the same order.
    static const QStringList names{QStringLiteral("freq"), QStringLiteral("volt-v"),
                                   QStringLiteral("volt-cv"), QStringLiteral("curr-cc")};
    // Spaces and case do not matter: " Volt-V " becomes "volt-v", is found at index 1 and gives
    // the same mode as "1".
    const QString name = text.trimmed().toLower();
    if (const qsizetype index = names.indexOf(name); index >= 0)
        return AllSweepModes.at(size_t(index));
    // The length test comes first so that at(0) is not reached for an empty text. It also refuses
    // "02", and the upper bound refuses "4".
    if (name.size() == 1 && name.at(0) >= QLatin1Char('0') && name.at(0) <= QLatin1Char('3'))
        return AllSweepModes.at(size_t(name.at(0).digitValue()));
    return std::nullopt;
}

// --step-interval: a plain number within the option dialog's range.
bool stepIntervalFromText(const QString &text, float *seconds)
{
    const QString range = QStringLiteral("seconds from 0 to 32000");
    if (!Cli::checkNumberText(QStringLiteral("step-interval"), text, Cli::NumberKind::Decimal,
                              range))
        return false;
    const OptionCheck check = checkOptionTexts({}, QStringLiteral("1"), QStringLiteral("0"), text);
    if (!check.ok()) {
        Cli::printOutOfRange(QStringLiteral("step-interval"), range, text);
        return false;
    }
    *seconds = check.options.stepInterval;
    return true;
}

// Progress on standard error: a bar redrawn in place on a terminal, else a line per row.
class ProgressPrinter : public RunObserver
{
public:
    // adaptive: the total is the most points the sweep may take.
    explicit ProgressPrinter(bool adaptive = false)
        : m_terminal(isatty(fileno(stderr)) != 0), m_adaptive(adaptive)
    {
        m_clock.start();
    }

    void rowWritten(qint64 done, qint64 total) override
    {
        if (!m_terminal) {
            Cli::printError((m_adaptive ? QStringLiteral("point %1 of at most %2")
                                        : QStringLiteral("value %1 of %2"))
                                .arg(done)
                                .arg(total));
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
        // Nothing is printed when no bar was drawn, which covers redirected output and a run that
        // ended before its first row. Clearing the flag makes a second call harmless.
        if (m_drawn)
            std::fputs("\n", stderr);
        m_drawn = false;
    }

private:
    bool m_terminal;
    bool m_adaptive;
    bool m_drawn = false;
    QElapsedTimer m_clock;
    // Lies far enough in the past for the first row to be drawn at once: at 0 ms the difference is
    // already 1000, above the 100 ms limit.
    qint64 m_lastDrawMs = -1000;
};

// "20 to 100000 Hz": the values a sweep of mode takes, up to max.
QString rangeText(SweepMode mode, double min, double max)
{
    const QString unit = mode == SweepMode::Frequency   ? QStringLiteral("Hz")
                         : mode == SweepMode::CurrentCC ? QStringLiteral("A")
                                                        : QStringLiteral("V");
    return QStringLiteral("%1 to %2 %3").arg(generalNumberText(min), generalNumberText(max), unit);
}

// The second line of a value out of range: which range, the model's or the one that the
// instrument's present settings leave.
QString rangeLine(const QString &message, SweepMode mode, const SweepLimits &limits, double ceiling)
{
    if (message == QLatin1String(Msg::OutOfRange))
        return QStringLiteral("%1 on this model").arg(rangeText(mode, limits.min, limits.max));
    if (message == QLatin1String(Msg::OutOfRangeForSettings))
        return QStringLiteral("%1 with the instrument's present settings")
            .arg(rangeText(mode, limits.min, std::min(ceiling, limits.max)));
    return {};
}

void printListFault(const SettingListCheck &check, SweepMode mode, const SweepLimits &limits,
                    double ceiling)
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
    if (const QString range = rangeLine(check.message, mode, limits, ceiling); !range.isEmpty())
        Cli::printError(QStringLiteral("--list takes values of %1.").arg(range));
}

// A step that lets the command go on; any other value is the exit code it ends with.
constexpr int Proceed = -1;

void addSweepOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral(
        "Connects, queries the instrument's settings, checks the setting list against the "
        "model's limits and the present settings, then sets each value, triggers and writes "
        "one comma-separated row per value to FILE (replaced) or to standard output. Ctrl+C "
        "acts as Stop. Progress goes to standard error."));
    CliSession::addOptions(parser);
    Cli::addParamsOption(parser);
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
    Cli::addAdaptiveOptions(parser);
    parser.addOption(
        QCommandLineOption(QStringLiteral("step-interval"),
                           QStringLiteral(
                               "Seconds from one trigger to the next, 0 to 32000 (default 0)."),
                           QStringLiteral("S"), QStringLiteral("0")));
    Cli::addMonitorOption(parser);
    Cli::addReplyTimeoutOption(parser);
    parser.addOption(
        QCommandLineOption(QStringLiteral("no-settings"),
                           QStringLiteral(
                               "Leave out the eight setting lines ahead of the header.")));
    Cli::addNoteOption(parser);
    Cli::addRunDestinationOptions(parser);
}

// What the command line asks of the sweep, checked before anything is contacted.
struct SweepRequest {
    SweepMode mode = SweepMode::Frequency;
    bool fromList = false;
    QStringList autoFields; // --auto START, END, COUNT and the optional type, trimmed
    bool logarithmic = false;
    SweepOptions options;
    int replyTimeoutMs = 0;
    ParamSelection selection;
    QString listText; // the --list file's text
    bool adaptive = false;
    Cli::AdaptiveRequest adaptiveRequest;
    QString note; // for the run's description in the catalogue
};

// --auto START,END,COUNT[,lin|log]: the fields as plain numbers, the count within the range
// every model takes.
int readAutoOption(const QCommandLineParser &parser, SweepRequest *request)
{
    QStringList &fields = request->autoFields;
    fields = parser.value(QStringLiteral("auto")).split(QLatin1Char(','));
    for (QString &field : fields)
        field = field.trimmed(); // "100, 1000, 5" reads as it is meant
    const QString type =
        fields.size() == 4 ? fields.at(3).trimmed().toLower() : QStringLiteral("lin");
    if (fields.size() < 3 || fields.size() > 4 ||
        (type != QLatin1String("lin") && type != QLatin1String("log"))) {
        Cli::printError(QStringLiteral("--auto takes START,END,COUNT and optionally lin or log."));
        return Cli::ExitInvalidInput;
    }
    request->logarithmic = type == QLatin1String("log");
    const QString autoName = QStringLiteral("auto");
    // The limits of START and END follow the model, known once connected.
    const QString valueRange = QStringLiteral("within the model's limits for the mode");
    const QString countRange = QStringLiteral("1 to %1").arg(AutoSetup::MaxDataCount);
    if (!Cli::checkNumberText(autoName, fields.at(0), Cli::NumberKind::Decimal, valueRange,
                              QStringLiteral("START")) ||
        !Cli::checkNumberText(autoName, fields.at(1), Cli::NumberKind::Decimal, valueRange,
                              QStringLiteral("END")) ||
        !Cli::checkNumberText(autoName, fields.at(2), Cli::NumberKind::Whole, countRange,
                              QStringLiteral("COUNT")))
        return Cli::ExitInvalidInput;
    // The count's range is the same on every model: it is checked before connecting.
    if (const int count = fields.at(2).toInt(); count < 1 || count > AutoSetup::MaxDataCount) {
        Cli::printError(QString::fromLatin1(Msg::OutOfRange));
        Cli::printError(
            QStringLiteral("--auto COUNT takes %1, not \"%2\".").arg(countRange, fields.at(2)));
        return Cli::ExitInvalidInput;
    }
    return Proceed;
}

// --list FILE: its text, or ExitFileError after saying why it could not be read.
int readListFile(const QString &path, QString *listText)
{
    QString reason;
    // A missing file gets its reason here, while a failed read keeps the reason that was filled in
    // by the reader. Both then share the two messages and the exit code below.
    switch (SettingListFile::read(path, *listText, &reason)) {
        case SettingListFile::ReadResult::Loaded:
            return Proceed;
        case SettingListFile::ReadResult::Missing:
            reason = QStringLiteral("no such file");
            [[fallthrough]];
        case SettingListFile::ReadResult::Failed:
            break;
    }
    Cli::printError(QString::fromLatin1(Msg::ReadingFileError) + QLatin1Char(' ') + path);
    Cli::printError(QStringLiteral("(%1: %2)").arg(path, reason));
    return Cli::ExitFileError;
}

int readSweepRequest(const QCommandLineParser &parser, SweepRequest *request)
{
    const std::optional<SweepMode> mode = sweepModeFromText(parser.value(QStringLiteral("mode")));
    if (!mode) {
        Cli::printError(QStringLiteral("--mode takes 0 to 3, freq, volt-v, volt-cv or curr-cc."));
        return Cli::ExitInvalidInput;
    }
    request->mode = *mode;
    request->fromList = parser.isSet(QStringLiteral("list"));
    request->adaptive = parser.isSet(QStringLiteral("adaptive"));
    if (request->adaptive) {
        if (request->fromList || parser.isSet(QStringLiteral("auto")) ||
            *mode != SweepMode::Frequency) {
            Cli::printError(
                QStringLiteral("--adaptive is a frequency sweep of its own: give it "
                               "with --mode freq and without --list or --auto."));
            return Cli::ExitInvalidInput;
        }
        if (!Cli::readAdaptiveOption(parser, &request->adaptiveRequest))
            return Cli::ExitInvalidInput;
    } else if (parser.isSet(QStringLiteral("tolerance"))) {
        Cli::printError(QStringLiteral("--tolerance goes with --adaptive only."));
        return Cli::ExitInvalidInput;
    } else if (request->fromList == parser.isSet(QStringLiteral("auto"))) {
        Cli::printError(
            QStringLiteral("Give either --list FILE or --auto START,END,COUNT[,lin|log]."));
        return Cli::ExitInvalidInput;
    }
    if (!request->fromList && !request->adaptive)
        if (const int code = readAutoOption(parser, request); code != Proceed)
            return code;
    request->options.sendSettings = !parser.isSet(QStringLiteral("no-settings"));
    request->options.monitor = parser.isSet(QStringLiteral("monitor"));
    if (!stepIntervalFromText(parser.value(QStringLiteral("step-interval")),
                              &request->options.stepInterval) ||
        !Cli::replyTimeoutFromOption(parser, &request->replyTimeoutMs) ||
        !Cli::noteFromOption(parser, &request->note) ||
        !Cli::paramsFromOption(parser, &request->selection) ||
        !Cli::coleColeDrawable(parser, request->selection, *mode == SweepMode::Frequency))
        return Cli::ExitInvalidInput;
    if (request->fromList)
        return readListFile(parser.value(QStringLiteral("list")), &request->listText);
    return Proceed;
}

// The list of values to set: --auto generated within the model's limits and the present
// settings' ceiling, then the list checked as the sweep window checks it.
int checkSettingList(const SweepRequest &request, ModelIndex model,
                     const InstrumentSettings &settings, SettingListCheck *check)
{
    const SweepLimits limits = sweepLimits(model, request.mode);
    const double ceiling = settingCeiling(model, request.mode, limits.max, settings);
    // A file's last line end ends its last value; kept, it would count as one value more, and
    // a list of the most values a sweep takes would be refused.
    QString listText = request.listText;
    while (listText.endsWith(QLatin1Char('\n')) || listText.endsWith(QLatin1Char('\r')))
        listText.chop(1);
    if (!request.fromList) {
        const AutoSetup::Check inputs =
            AutoSetup::checkInputs(request.autoFields.at(0), request.autoFields.at(1),
                                   request.autoFields.at(2), request.logarithmic, limits, ceiling);
        if (!inputs.ok()) {
            Cli::printError(inputs.message);
            const bool start = inputs.field == AutoSetup::Field::Start;
            if (const QString range = rangeLine(inputs.message, request.mode, limits, ceiling);
                !range.isEmpty())
                Cli::printError(QStringLiteral("--auto %1 takes %2, not \"%3\".")
                                    .arg(start ? QStringLiteral("START") : QStringLiteral("END"),
                                         range, request.autoFields.at(start ? 0 : 1)));
            return Cli::ExitInvalidInput;
        }
        const QStringList values = AutoSetup::generate(inputs.inputs, request.mode, model);
        listText = values.join(QStringLiteral("\r\n"));
    }
    *check = validateSettingList(listText, limits.min, limits.max, ceiling);
    if (!check->ok) {
        printListFault(*check, request.mode, limits, ceiling);
        return Cli::ExitInvalidInput;
    }
    return Proceed;
}

// The rows' destination: the worksheet of --sheet, the file of a destination option, else the
// --out file or standard output.
struct SweepOutput {
    std::unique_ptr<RunOutputs> outputs;
    std::shared_ptr<SheetRunOutput> worksheet;
};

int openSweepOutput(const QCommandLineParser &parser, CliSession &session, Cli::SheetSession *sheet,
                    const SweepRunSetup &setup, const SettingListCheck &check, const QString &note,
                    SweepOutput *output)
{
    RunOutputRequest request;
    request.destination = setup.destination;
    request.run = Cli::describeRun(SweepRun::describe(setup), session, note);
    if (sheet) {
        output->worksheet =
            sheet->output(sweepSheetPlan(setup, sheet->graph(), check.listMinDecade),
                          session.stop());
        request.parts.worksheet = output->worksheet;
    } else {
        request.parts.file = std::make_shared<TextResultFile>();
        if (!Cli::openDestinationFile(parser, setup.destination, *request.parts.file))
            return Cli::ExitFileError;
    }
    output->outputs = openRunOutputs(std::move(request));
    return Proceed;
}

// The end of an adaptive sweep: why it ended, and a result file's rows put in frequency order
// (they were written as measured, so that a stop or a kill keeps each one).
void finishAdaptiveSweep(const QCommandLineParser &parser, const AdaptiveSweep &adaptive,
                         const SweepRunSetup &setup, const RunOutcome &outcome, bool toSheet)
{
    Cli::printError(QStringLiteral("Adaptive sweep: %1 points, %2.")
                        .arg(outcome.rowsWritten)
                        .arg(AdaptiveSweep::endText(adaptive.end())));
    // A file that failed is not touched again.
    if (toSheet || !parser.isSet(QStringLiteral("out")) || outcome.rowsWritten < 2 ||
        outcome.end == RunEnd::FileError)
        return;
    QString error;
    const QString path = parser.value(QStringLiteral("out"));
    if (!putRowsInSettingOrder(path, outcome.rowsWritten, setup.options.timeColumn() ? 1 : 0,
                               &error))
        Cli::printError(
            QStringLiteral("The rows of %1 stay in measurement order: %2").arg(path, error));
}

} // namespace

// sweep --mode M (--list FILE | --auto START,END,COUNT[,lin|log] | --adaptive FMIN,FMAX,MAXPOINTS
//       [--tolerance PERCENT]) [--params LIST]
//       [--step-interval S] [--monitor] [--reply-timeout S] [--no-settings] [--out FILE]:
// one pass of the sweep run to a text file, exactly as the window's text-file destination.
int Cli::runSweep(const QStringList &args)
{
    QCommandLineParser parser;
    addSweepOptions(parser);
    std::unique_ptr<SheetSession> sheet;
    if (const int code = parseRunDestinations(parser, QStringLiteral("sweep"), args, &sheet);
        code >= 0)
        return code;
    SweepRequest request;
    if (const int code = readSweepRequest(parser, &request); code != Proceed)
        return code;
    std::unique_ptr<RunCataloguing> cataloguing; // every run of the command in the catalogue
    if (const int code = Cli::catalogueRuns(parser, &cataloguing); code >= 0)
        return code;

    CliSession session;
    InstrumentSettings settings;
    if (const int code = connectForRun(session, parser, request.selection, sheet.get(), &settings);
        code != ExitOk)
        return code;
    const ModelIndex model = session.modelIndex();
    SettingListCheck check;
    Cli::AdaptivePlan adaptive;
    if (request.adaptive) {
        if (!Cli::planAdaptiveSweep(request.adaptiveRequest, model, settings,
                                    valueCaptions(request.selection, model), &adaptive))
            return ExitInvalidInput;
        check = adaptive.band;
        check.settingValues = QStringList{adaptive.run->firstValue()};
    } else if (const int code = checkSettingList(request, model, settings, &check);
               code != Proceed) {
        return code;
    }
    PlotSetup plot;
    if (!setUpCharts(parser, request.selection, model, sheet.get(), &plot))
        return ExitInvalidInput;
    plot.kind = PlotSetup::Kind::Sweep;
    plot.sweepMode = request.mode;

    SweepRunSetup setup = makeSweepRunSetup(model, request.mode, check.settingValues,
                                            request.options, chosenDestination(parser, sheet.get()),
                                            valueCaptions(request.selection, model), settings);
    setup.units = valueUnits(request.selection, model);
    setup.replyTimeoutMs = request.replyTimeoutMs;
    setup.endCommandsAfterFileError = true;
    SweepOutput output;
    if (const int code =
            openSweepOutput(parser, session, sheet.get(), setup, check, request.note, &output);
        code != Proceed)
        return code;

    // From here an interrupt is Stop: the run ends as a stopped run does.
    session.stopRunOnSignal();
    ProgressPrinter progress(request.adaptive);
    RowRecorder recorder(parser.isSet(QStringLiteral("plot")));
    RunObservers observers({&progress, &recorder});
    RunOutcome outcome;
    session.run([&](LineChannel &channel) {
        SweepRun run(channel, setup, *output.outputs, observers, session.stop());
        if (adaptive.run)
            run.setAdaptive(adaptive.run->sweep());
        outcome = run.run();
        output.outputs->finish(outcome);
    });
    setStopHandler({});
    session.endAfterLineFailure(outcome);
    progress.finish();
    if (adaptive.run)
        finishAdaptiveSweep(parser, adaptive.run->sweep(), setup, outcome, sheet != nullptr);
    // An adaptive sweep planned the rows it measured, unless something ended it first.
    const qint64 plannedRows =
        !adaptive.run ? setup.settingValues.size() * SweepRun::passCount(setup)
        : adaptive.run->sweep().end() == AdaptiveEnd::Running ? adaptive.run->sweep().budget()
                                                              : outcome.rowsWritten;
    const int code =
        SheetSession::endRun(sheet.get(), output.worksheet.get(),
                             exitCodeOfRun(outcome, plannedRows, session.stop().requested(),
                                           Msg::SweepFileSavingError));
    const int plotCode = writePlot(parser, plot, recorder.rows());
    return code != ExitOk ? code : plotCode;
}
