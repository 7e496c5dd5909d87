#include "CliCommon.h"
#include "CliSession.h"
#include "Commands.h"
#include "Messages.h"
#include "instrument/Commands.h"
#include "interval/IntervalInputs.h"
#include "interval/IntervalRun.h"
#include "output/TextResultFile.h"
#include "params/ValueRows.h"
#include "settings/InstrumentSettings.h"

#include <algorithm>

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

// interval [--count N] [--interval S] [--params LIST] [--monitor] [--no-settings] [--out FILE]:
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
        QStringLiteral("count"), QStringLiteral("Number of measurements, 0 to 32000 (default 0: until interrupted)."),
        QStringLiteral("N"), QStringLiteral("0")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("interval"),
        QStringLiteral("Seconds from the start of one measurement to the next, 0 to 32000 (default 0)."),
        QStringLiteral("S"), QStringLiteral("0")));
    parser.addOption(QCommandLineOption(QStringLiteral("monitor"),
                                        QStringLiteral("Also read the voltage and current monitor.")));
    parser.addOption(QCommandLineOption(QStringLiteral("no-settings"),
                                        QStringLiteral("Leave out the nine setting lines ahead of the header.")));
    parser.addOption(QCommandLineOption(QStringLiteral("out"),
                                        QStringLiteral("Result file (replaced); standard output when absent."),
                                        QStringLiteral("FILE")));
    if (const int code = parseArguments(parser, QStringLiteral("interval"), args); code >= 0)
        return code;

    ParamSelection selection;
    QString error;
    if (!paramsFromOption(parser, &selection, &error)) {
        printError(error);
        return ExitInvalidInput;
    }
    // The window's checks, interval first; nothing is contacted when an input is out of range.
    const QString intervalText = parser.value(QStringLiteral("interval"));
    const QString countText = parser.value(QStringLiteral("count"));
    if (!IntervalInputs::checkInterval(intervalText) || !IntervalInputs::checkCount(countText)) {
        printError(QString::fromLatin1(Msg::NumericalValueOutOfRange));
        return ExitInvalidInput;
    }

    CliSession session;
    if (const int code = session.connect(parser); code != ExitOk)
        return code;
    const int model = session.modelIndex();
    if (!checkParamsForModel(selection, model, &error)) {
        printError(error);
        return ExitInvalidInput;
    }

    InstrumentSettings settings;
    ReadStatus status = ReadStatus::Line;
    const bool programParams = parser.isSet(QStringLiteral("params"));
    session.run([&](LineChannel &channel) {
        Connection::initLcr(channel, selection, model);
        if (programParams) {
            for (const QString &line : Cmd::paramSelection(selection, model))
                channel.sendLine(line);
        }
        status = settings.query(channel, model);
    });
    if (status != ReadStatus::Line)
        return CliSession::readFailed(status);

    TextResultFile file;
    const bool opened = parser.isSet(QStringLiteral("out"))
                            ? file.open(parser.value(QStringLiteral("out")), TextResultFile::OpenMode::Replace)
                            : file.openStdout();
    if (!opened) {
        printError(file.errorString());
        return ExitFileError;
    }

    IntervalRunSetup setup;
    setup.modelIndex = model;
    setup.destination = 0;
    setup.count = IntervalInputs::countValue(countText);
    setup.interval = IntervalInputs::intervalValue(intervalText);
    setup.monitor = parser.isSet(QStringLiteral("monitor"));
    setup.settings = !parser.isSet(QStringLiteral("no-settings"));
    setup.settingRows = settings.settingRows();
    ValueRows rows;
    rows.layout(getParamMask(selection, model));
    const int values = std::min(valueCount(selection, model), int(ValueRows::Rows));
    for (int j = 0; j < values; ++j)
        setup.captions << rows.caption(j);

    // From here an interrupt is Stop: the measurement in progress is completed and written.
    setStopHandler([&session] { session.stop().request(); });
    ProgressPrinter progress;
    RunOutcome outcome;
    session.run([&](LineChannel &channel) {
        IntervalRun run(channel, setup, &file, session.stop(), progress);
        outcome = run.run();
    });

    switch (outcome.end) {
    case RunEnd::Finished:
        printError(QString::fromLatin1(Msg::MeasurementFinished));
        return ExitOk;
    case RunEnd::FileError:
        printError(QString::fromLatin1(Msg::SavingFileError));
        return ExitFileError;
    case RunEnd::LinkFailure:
        return CliSession::readFailed(ReadStatus::Failed);
    case RunEnd::SpreadsheetNotFound:
        break;
    }
    return ExitFileError;
}
