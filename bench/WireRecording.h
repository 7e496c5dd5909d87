#pragma once

#include "core/link/LineChannel.h"
#include "core/sim/SimInstrument.h"

#include <QStringList>

// Records the lines a run sends, so that their replies can be counted afterwards.
class RecordingChannel : public LineChannel
{
public:
    explicit RecordingChannel(LineChannel &inner) : m_inner(inner) {}
    bool sendLine(const QString &text) override
    {
        sent.append(text);
        return m_inner.sendLine(text);
    }
    ReadStatus readLine(QString &text, const ReadLimits &limits) override
    {
        return m_inner.readLine(text, limits);
    }
    ReadStatus readFields(ReplyFields &fields, const ReadLimits &limits) override
    {
        return m_inner.readFields(fields, limits);
    }
    void abortRead() override { m_inner.abortRead(); }
    void purgeBuffers() override { m_inner.purgeBuffers(); }

    QStringList sent;

private:
    LineChannel &m_inner;
};

// The bytes on the wire for the lines sent: each line with CR LF, and each reply of a fresh
// simulated instrument given the same lines (its replies are deterministic without noise).
qint64 wireBytes(const QStringList &sent, const SimOptions &options = {});
