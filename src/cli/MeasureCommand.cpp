/*
 * Takes one measurement and prints its values as tab-separated lines. The options are checked
 * first, then the session connects, and the model it finds determines how many values are
 * expected. The exchange with the meter happens in one lambda, whose status, error text and
 * reading are judged after it returns. Warnings go to standard error, so standard output holds
 * only values.
 */
#include "cli/CliCommon.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "core/instrument/Acquisition.h"
#include "core/instrument/Commands.h"
#include "core/params/ValueRows.h"
#include "core/params/ValueText.h"

namespace {
// One result line: name, reply text as received, FormatValue text, unit (tab-separated).
void printValue(const QString &name, const QString &reply, const QString &unit)
{
    // The four cells are joined whatever they hold, so an empty reply keeps its column and the
    // unit stays in the fourth.
    Cli::printLine(QStringList{name, reply, formatValue(reply), unit}.join(QLatin1Char('\t')));
}
} // namespace

// measure [--params LIST] [--trigger int|ext] [--monitor] [--reply-timeout S]: connects, sends the
// start-up commands, programs the selection when --params is given and takes one measurement.
int Cli::runMeasure(const QStringList &args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Connects and takes one measurement of the selected parameters; prints "
                       "one line per value: name, reply text, display text, unit."));
    CliSession::addOptions(parser);
    addParamsOption(parser);
    addTriggerOption(parser);
    addMonitorOption(parser);
    addReplyTimeoutOption(parser);
    if (const int code = parseArguments(parser, QStringLiteral("measure"), args); code >= 0)
        return code;

    ParamSelection selection;
    if (!paramsFromOption(parser, &selection))
        return ExitInvalidInput;
    bool external = false;
    if (!triggerFromOption(parser, &external))
        return ExitInvalidInput;
    int replyTimeoutMs = 0;
    if (!replyTimeoutFromOption(parser, &replyTimeoutMs))
        return ExitInvalidInput;
    const bool monitor = parser.isSet(QStringLiteral("monitor"));
    // Kept apart from the selection itself: the start-up commands are told whether --params was
    // really given, not just which parameters apply.
    const bool programParams = parser.isSet(QStringLiteral("params"));

    CliSession session;
    if (const int code = session.connect(parser, selection); code != ExitOk)
        return code;
    const ModelIndex model = session.modelIndex();

    // Depends on the model, so it cannot be worked out before the connection.
    const int count = valueCount(selection, model);
    Acquisition::Reading reading;
    reading.expectedValues = count;
    ReadStatus status = ReadStatus::Line;
    QString detail;
    const ReadLimits limits = Acquisition::stopLimits(&session.stop(), replyTimeoutMs);
    session.run([&](LineChannel &channel) {
        // Order matters: start-up commands, then the trigger source, then the query that fits that
        // source.
        CliSession::sendStartUp(channel, selection, model, programParams);
        channel.sendLine(external ? Cmd::trigExt() : Cmd::trigInt());
        status = Acquisition::acquire(channel, external ? Cmd::trgMeas() : Cmd::meas(), monitor,
                                      reading, limits);
        // Fetched before the next command goes out on the channel, so that the text belongs to the
        // failed read.
        if (status == ReadStatus::Failed)
            detail = channel.errorString();
        // Sent on failure too, and after an external trigger it puts the meter back to the
        // internal one.
        channel.sendLine(Cmd::trigInt());
    });
    if (status != ReadStatus::Line)
        return CliSession::readFailed(status, detail);
    // A line did arrive but carries a fault, so it ends like a failed read and no values are
    // printed.
    if (!reading.fault.isEmpty())
        return CliSession::readFailed(ReadStatus::Failed,
                                      Acquisition::lineFaultText(0, reading.fault, 0));

    ValueRows rows;
    rows.layout(getParamMask(selection, model));
    // Bounded by the rows of the table as well as by the count; value(k) yields an empty text
    // where the reply had too few fields.
    for (int k = 0; k < count && k < ValueRows::Rows; ++k)
        printValue(rows.row(k).name, reading.values.value(k), rows.rowUnit(k));
    if (monitor) {
        printValue(QStringLiteral("Vmoni"), reading.monitor.value(0), QStringLiteral("V"));
        printValue(QStringLiteral("Imoni"), reading.monitor.value(1), QStringLiteral("A"));
    }
    // Only a notice: the exit code does not change for it.
    if (reading.discardedBytes > 0)
        printError(QStringLiteral("%1 bytes left on the line before a query were discarded.")
                       .arg(reading.discardedBytes));
    // Checked after printing, so the values that did arrive are shown before the command ends with
    // ExitNoResponse.
    if (reading.missingFields(count, monitor)) {
        printError(QStringLiteral("The reply lacked fields (printed empty)."));
        return ExitNoResponse;
    }
    return ExitOk;
}
