/*
 * Times a client that writes a command to the slave end of a pseudo-terminal and waits for the
 * reply before it writes again, while a local thread answers from the master end. The two sides
 * share the descriptors and the stop flag, and the thread is joined before the descriptors are
 * closed. The median reduces several rounds to one figure.
 */
#include "BareRoundTrips.h"

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

RoundTripFigures bareRoundTrips(int count)
{
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        std::fprintf(stderr, "no pseudo-terminal\n");
        std::exit(1);
    }
    // Raw mode turns echo off: otherwise each reply would return to the server as one more line
    // and be answered again.
    for (int fd : {master, slave}) {
        termios t{};
        tcgetattr(fd, &t);
        cfmakeraw(&t);
        tcsetattr(fd, TCSANOW, &t);
    }
    static const char reply[] = "1.0000E-07,3.1416E-05\n";
    static const char command[] = "*TRG;MEAS?\r\n";
    std::atomic_bool stop{false};
    std::thread server([&] {
        char buffer[256];
        while (!stop) {
            // The 50 ms limit lets an idle server see the stop flag.
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t i = 0; i < n; ++i) {
                if (buffer[i] == '\n' && ::write(master, reply, sizeof reply - 1) < 0)
                    return;
            }
        }
    });
    RoundTripFigures figures;
    QElapsedTimer clock;
    clock.start();
    char buffer[256];
    for (int i = 0; i < count; ++i) {
        if (::write(slave, command, sizeof command - 1) < 0)
            break;
        bool complete = false;
        while (!complete) {
            const ssize_t n = ::read(slave, buffer, sizeof buffer);
            if (n <= 0)
                break;
            complete = buffer[n - 1] == '\n';
        }
    }
    figures.seconds = clock.nsecsElapsed() / 1e9;
    figures.roundTrips = count;
    // The - 1 leaves out the terminating NUL: 12 command and 22 reply bytes, 34 a round trip.
    figures.bytes = qint64(count) * (sizeof command - 1 + sizeof reply - 1);
    stop = true;
    server.join();
    ::close(master);
    ::close(slave);
    return figures;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // Needs at least one value; of an even number it takes the upper middle one, 3 for {1, 2, 3,
    // 4}.
    return values[values.size() / 2];
}
