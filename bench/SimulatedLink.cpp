/*
 * Starts the simulated instrument, then opens the port and runs the caller's set-up as one job on
 * the instrument thread, so that a constructed object is ready for further jobs.
 */
#include "SimulatedLink.h"

#include "core/link/SerialLink.h"

#include <cstdio>
#include <cstdlib>

SimulatedLink::SimulatedLink(const SimOptions &options,
                             const std::function<bool(LineChannel &)> &setUp)
    : m_host(options)
{
    if (!m_host.start()) {
        std::fprintf(stderr, "no pseudo-terminal\n");
        std::exit(1);
    }
    bool ok = true;
    m_thread.submit([&](InstrumentContext &context) {
        auto link = std::make_unique<SerialLink>();
        ok = link->openDevice(m_host.devicePath());
        context.install(std::move(link));
        if (ok)
            ok = setUp(*context.channel());
    });
    // The job writes ok through a reference, so it must be over before ok is read.
    m_thread.waitIdle();
    if (!ok) {
        std::fprintf(stderr, "cannot reach the simulated instrument on %s\n",
                     qPrintable(m_host.devicePath()));
        std::exit(1);
    }
}

double wireSeconds(qint64 bytes)
{
    constexpr double BitsPerByte = 10.0; // start bit, 8 data bits, stop bit
    // For example, 960 bytes are 9600 bits on the wire and take 1 s.
    return bytes * BitsPerByte / 9600.0;
}
