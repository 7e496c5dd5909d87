#pragma once

#include "core/link/LineAssembler.h"
#include "core/link/LineChannel.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>

// A scripted instrument for tests: records every line it receives and answers from a
// responder (command line -> reply bytes, LF included). A read with no reply waiting behaves
// like a silent instrument: it waits until aborted, timed out or given up.
class ScriptedChannel : public LineChannel
{
public:
    using Responder = std::function<QByteArray(const QString &line)>;

    ScriptedChannel();

    // Fixed replies by exact command line (case-sensitive), tried before the responder.
    void setReply(const QString &line, const QByteArray &reply);
    void setResponder(Responder responder) { m_responder = std::move(responder); }
    // Replies of a simple well-behaved instrument: measurements, monitor values and the
    // settings queries (settable with setReply).
    void useDefaultInstrument(const QString &measReply = QStringLiteral("1.2345E+04,5.6789E-01"));
    // Those replies by command line (a model 7660 on 1 kHz, 1 V, auto range, limit off).
    static QHash<QString, QByteArray> defaultReplies(
        const QString &measReply = QStringLiteral("1.2345E+04,5.6789E-01"));
    // Called after each line is recorded (for instance to request a stop at a chosen point).
    void setOnSend(std::function<void(const QString &)> hook) { m_onSend = std::move(hook); }
    void setFailWrites(bool fail) { m_failWrites = fail; }
    void setFailReads(bool fail) { m_failReads = fail; }

    QStringList sent() const;
    void clearSent();

    bool sendLine(const QString &text) override;
    ReadStatus readLine(QString &text, const ReadLimits &limits = {}) override;
    ReadStatus readFields(ReplyFields &fields, const ReadLimits &limits = {}) override;
    void abortRead() override { m_abort = true; }
    void purgeBuffers() override;
    qsizetype discardInput() override;
    // Bytes put on the line as if the instrument had sent them unasked.
    void inject(const QByteArray &bytes);

private:
    ReadStatus read(const ReadLimits &limits);

    mutable std::mutex m_mutex;
    QStringList m_sent;
    QByteArray m_pending;
    QHash<QString, QByteArray> m_replies;
    Responder m_responder;
    std::function<void(const QString &)> m_onSend;
    LineAssembler m_assembler;
    std::atomic_bool m_abort{false};
    bool m_failWrites = false;
    bool m_failReads = false;
};
