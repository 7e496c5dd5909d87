#pragma once

#include "core/sim/SimInstrument.h"

#include <QString>

#include <memory>

// Serves a simulated instrument on a pseudo-terminal from a thread of its own. The program
// opens devicePath() through the same serial code as a real port.
// With SimOptions::pace every byte takes its 9600-baud wire time in both directions: a command
// counts as received when its last byte would have arrived, and the reply leaves on an absolute
// schedule of one byte per 10/9600 s, so pacing does not drift over a long run.
class PtyHost
{
public:
    explicit PtyHost(const SimOptions &options = {});
    ~PtyHost(); // stops serving

    // Creates the pseudo-terminal (raw mode; the slave side is kept open so that the program
    // closing the port is no hang-up) and starts serving. False when no pseudo-terminal could be
    // made.
    bool start();
    void stop();
    QString devicePath() const;

    // Wire time of one byte at 9600 baud 8N1 (start bit, 8 data bits, stop bit), in nanoseconds.
    static constexpr qint64 ByteTimeNs = 10'000'000'000LL / 9600;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
