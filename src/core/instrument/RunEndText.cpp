/*
 * Builds the closing message of a run from its outcome: how it ended, then a line for each count
 * above zero, joined with CR LF.
 */
#include "core/instrument/RunEndText.h"

#include "core/Messages.h"

QString runEndText(const RunOutcome &outcome)
{
    return runEndText(outcome, QString::fromLatin1(Msg::MeasurementFinished));
}

QString runEndText(const RunOutcome &outcome, const QString &headline)
{
    QString text;
    // Tested first because a timed-out reply is flagged as abandoned too.
    if (outcome.replyTimedOut)
        text = QString::fromLatin1(Msg::StoppedReplyTimeOut);
    else if (outcome.replyAbandoned)
        text = QString::fromLatin1(Msg::StoppedWhileWaiting);
    // The standard headline is dropped after an abandoned reply, since the run did not finish;
    // another headline follows on its own line. Without such a text the headline stands alone,
    // with no line break before it.
    if (headline != QLatin1String(Msg::MeasurementFinished) || text.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral("\r\n")) + headline;
    if (outcome.rowsMissingFields > 0)
        text += QStringLiteral("\r\n%1 of %2 rows had missing fields (written empty).")
                    .arg(outcome.rowsMissingFields)
                    .arg(outcome.rowsWritten);
    if (outcome.discardedBytes > 0)
        text += QStringLiteral("\r\n%1 bytes left on the line before a query were discarded.")
                    .arg(outcome.discardedBytes);
    return text;
}

QString linkFailureText(const RunOutcome &outcome)
{
    const QString text = QString::fromLatin1(Msg::InputError);
    return outcome.lineFault.isEmpty() ? text : text + QStringLiteral("\r\n") + outcome.lineFault;
}
