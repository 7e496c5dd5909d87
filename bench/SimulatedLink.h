#pragma once

#include "core/instrument/InstrumentThread.h"
#include "core/sim/PtyHost.h"

#include <functional>

// A simulated instrument on a pseudo-terminal, reached through SerialLink on an instrument
// thread as the program reaches a real one. The benchmark ends with a message when the
// pseudo-terminal, the port or the set-up fails.
class SimulatedLink
{
public:
    // setUp runs on the instrument thread once the port is open (start-up lines, a query);
    // false from it is a failure.
    SimulatedLink(const SimOptions &options, const std::function<bool(LineChannel &)> &setUp);

    InstrumentThread &thread() { return m_thread; }

private:
    PtyHost m_host; // outlives the thread, which closes the port first
    InstrumentThread m_thread;
};

// Seconds that bytes take on the wire at 9600 baud 8N1.
double wireSeconds(qint64 bytes);
