#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The caller's fixed array of reply texts that ReadFields fills from index 0.
// Measurement and identification replies use four elements, monitor replies two.
// Elements past the fields of a reply keep the text they held before the read.
using ReplyFields = QStringList;

// How a read ended.
enum class ReadStatus {
    Line,     // a LF arrived: the line is complete
    Aborted,  // AbortRead, or the caller's give-up test: partial text kept, queues purged
    TimedOut, // the caller's deadline passed: partial text kept, queues purged
    Failed,   // the port reported an error (device gone), or a reply line grew past
              // MaxReplyLineBytes without its LF: the reply is lost
};

// Longest reply line taken: a line that grows past it without its LF is a failed reply,
// so a stream without line ends cannot take the program's memory.
inline constexpr qsizetype MaxReplyLineBytes = 64 * 1024;

struct ReadLimits {
    int timeoutMs = -1;           // -1: wait until LF or abort
    std::function<bool()> giveUp; // polled while waiting; true ends the read as Aborted
};

// The one path to the instrument: command lines out, reply lines in.
// The serial link and the scripted instrument of the tests both implement it.
// All members are called on the instrument thread except abortRead(), which any thread may call.
class LineChannel
{
public:
    virtual ~LineChannel() = default;

    // SendLine: writes text followed by CR LF; false when the write failed
    // (pending output is then discarded).
    virtual bool sendLine(const QString &text) = 0;

    // ReadLine: one reply line; bytes below 32 other than LF are dropped, LF ends the line.
    virtual ReadStatus readLine(QString &text, const ReadLimits &limits = {}) = 0;

    // ReadFields: one reply line split at ";" and "," into fields (see ReplyFields).
    virtual ReadStatus readFields(ReplyFields &fields, const ReadLimits &limits = {}) = 0;

    // AbortRead: a pending read returns after its next poll. Thread-safe.
    virtual void abortRead() = 0;

    // PurgeBuffers: discards pending output, then pending input.
    virtual void purgeBuffers() = 0;

    // Discards the input already waiting (bytes past an earlier reply, an echo, a flood)
    // without waiting for more, and returns how many bytes that was. Called before a query,
    // so that its reply cannot be taken from what an earlier exchange left on the line.
    virtual qsizetype discardInput() { return 0; }

    virtual QString errorString() const { return {}; }
};
