#pragma once

#include <QtGlobal>

#include <vector>

// What the benchmarks share: the figures of a series of round trips, the bare write-and-read
// loop on a pseudo-terminal that serves as the baseline of the link and sweep figures, and the
// median of alternating rounds (the machine may be shared).
struct RoundTripFigures {
    int roundTrips = 0;
    double seconds = 0;
    qint64 bytes = 0; // command and reply bytes of all round trips
    double perSecond() const { return roundTrips / seconds; }
};

// Raw file descriptors, an echo-server thread on the master answering a fixed reply to every
// line, the client writing a command and reading up to the LF on the slave.
RoundTripFigures bareRoundTrips(int count);

double median(std::vector<double> values);
