/*
 * Plays the instrument's end of a line channel in memory. Sending a line records it and queues the
 * bytes of its reply; a read feeds those queued bytes to the line assembler until a line is
 * complete or the read ends another way. One mutex guards the record, the fixed replies and the
 * queue, so a test's thread can inspect or inject while another thread sends and reads. The mutex
 * is not recursive, so no code holding it may call a method that locks it.
 */
#include "ScriptedChannel.h"

#include <QElapsedTimer>
#include <QThread>

ScriptedChannel::ScriptedChannel() = default;

void ScriptedChannel::setReply(const QString &line, const QByteArray &reply)
{
    std::lock_guard guard(m_mutex);
    m_replies.insert(line, reply);
}

QHash<QString, QByteArray> ScriptedChannel::defaultReplies(const QString &measReply)
{
    const QByteArray meas = measReply.toLatin1() + '\n';
    // Lookup is case-sensitive, so the two spellings of the frequency query need an entry each.
    return {{QStringLiteral("*TRG;MEAS?"), meas},
            {QStringLiteral("MEAS?"), meas},
            {QStringLiteral("DISP:MONI?"), "1.0000E+00,2.0000E-03\n"},
            {QStringLiteral(":HEAD OFF;*IDN?"), "TALVO,7660,0,1.00\n"},
            {QStringLiteral("*IDN?"), "TALVO,7660,0,1.00\n"},
            {QStringLiteral("Freq?"), "1000\n"},
            {QStringLiteral("FREQ?"), "1000\n"},
            {QStringLiteral("LEV?"), "V\n"},
            {QStringLiteral("LEV:VOLT?"), "1.000\n"},
            {QStringLiteral("LEV:CVOLT?"), "1.000\n"},
            {QStringLiteral("LEV:CCURR?"), "0.01000\n"},
            {QStringLiteral("LIM?"), "OFF\n"},
            {QStringLiteral("LIM:VOLT?"), "5.000\n"},
            {QStringLiteral("LIM:CURR?"), "0.09999\n"},
            {QStringLiteral("RANG:AUTO?"), "ON\n"},
            {QStringLiteral("RANG?"), "3\n"},
            {QStringLiteral("CORR:OPEN?"), "OFF\n"},
            {QStringLiteral("CORR:SHOR?"), "OFF\n"},
            {QStringLiteral("TRIG:DELA?"), "0\n"},
            {QStringLiteral("AVER?"), "1\n"},
            {QStringLiteral("SPEE?"), "MED\n"}};
}

void ScriptedChannel::useDefaultInstrument(const QString &measReply)
{
    const QHash<QString, QByteArray> replies = defaultReplies(measReply);
    // Replaces replies already set for these same lines and keeps the others, so a test's own
    // variations must be set afterwards.
    for (auto it = replies.constBegin(); it != replies.constEnd(); ++it)
        setReply(it.key(), it.value());
}

QStringList ScriptedChannel::sent() const
{
    // A copy of its own, made under the lock: a shared copy would be read by the test's thread
    // while the instrument's thread appends to the same list.
    std::lock_guard guard(m_mutex);
    QStringList copy = m_sent;
    copy.detach();
    return copy;
}

void ScriptedChannel::clearSent()
{
    std::lock_guard guard(m_mutex);
    m_sent.clear();
}

bool ScriptedChannel::sendLine(const QString &text)
{
    {
        // A failed write leaves no record, queues no reply and skips the hook. The responder runs
        // under this lock, so it must not call back into methods such as sent() or inject().
        std::lock_guard guard(m_mutex);
        if (m_failWrites)
            return false;
        m_sent.append(text);
        auto it = m_replies.constFind(text);
        if (it != m_replies.constEnd())
            m_pending += it.value();
        else if (m_responder)
            m_pending += m_responder(text);
    }
    // Called with the lock released, so the hook may use sent(), setReply() or inject().
    if (m_onSend)
        m_onSend(text);
    return true;
}

ReadStatus ScriptedChannel::readLine(QString &text, const ReadLimits &limits)
{
    m_assembler.beginLine(&text);
    return read(limits);
}

ReadStatus ScriptedChannel::readFields(ReplyFields &fields, const ReadLimits &limits)
{
    m_assembler.beginFields(&fields);
    return read(limits);
}

void ScriptedChannel::purgeBuffers()
{
    std::lock_guard guard(m_mutex);
    m_pending.clear();
}

qsizetype ScriptedChannel::discardInput()
{
    std::lock_guard guard(m_mutex);
    // Counts bytes, not lines: with "1000\n" waiting the result is 5.
    const qsizetype discarded = m_pending.size();
    m_pending.clear();
    return discarded;
}

void ScriptedChannel::inject(const QByteArray &bytes)
{
    std::lock_guard guard(m_mutex);
    m_pending += bytes;
}

ReadStatus ScriptedChannel::read(const ReadLimits &limits)
{
    // Forgets an abort raised before this read began; only one arriving from here on ends it.
    m_abort = false;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        {
            std::lock_guard guard(m_mutex);
            if (m_failReads)
                return ReadStatus::Failed;
            // Waiting bytes are tried before abort and timeout, so a complete queued reply is
            // returned even with a timeout of 0. Bytes the assembler does not take stay queued for
            // the next read.
            if (!m_pending.isEmpty()) {
                const qsizetype used = m_assembler.feed(m_pending.constData(), m_pending.size());
                m_pending.remove(0, used);
                if (m_assembler.complete())
                    return ReadStatus::Line;
                if (m_assembler.overlong()) {
                    m_pending.clear();
                    return ReadStatus::Failed;
                }
            }
        }
        if (m_abort || (limits.giveUp && limits.giveUp())) {
            purgeBuffers();
            return ReadStatus::Aborted;
        }
        // A negative timeout means no time limit.
        if (limits.timeoutMs >= 0 && clock.elapsed() >= limits.timeoutMs) {
            purgeBuffers();
            return ReadStatus::TimedOut;
        }
        QThread::msleep(2);
    }
}
