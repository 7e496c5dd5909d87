// Link benchmark: round trips of "*TRG;MEAS?" through the serial link and the instrument
// thread against the simulated instrument, a bare write-and-read loop on a pseudo-terminal as
// the baseline, and 100 paced round trips against their 9600-baud wire time.

#include "BareRoundTrips.h"
#include "SimulatedLink.h"
#include "core/instrument/Commands.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using Figures = RoundTripFigures;

// (a) and (c): one instrument-thread job per round trip, as the runs do it.
Figures linkRoundTrips(const SimOptions &options, int count)
{
    SimulatedLink simulated(options, [](LineChannel &channel) {
        channel.sendLine(QStringLiteral(":HEAD OFF;MEAS:ITEM 40,0;TRIG EXT"));
        return true;
    });
    InstrumentThread &thread = simulated.thread();
    Figures figures;
    const QString command = Cmd::trgMeas();
    ReplyFields fields(4);
    qint64 replyBytes = 0;
    // One warm-up round trip, then the timed ones.
    for (int pass = 0; pass < 2; ++pass) {
        const int n = pass == 0 ? 1 : count;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < n; ++i) {
            thread.submit([&](InstrumentContext &context) {
                LineChannel &channel = *context.channel();
                channel.sendLine(command);
                channel.readFields(fields);
                replyBytes = fields.at(0).size() + 1 + fields.at(1).size() + 1; // "a,b" LF
            });
        }
        thread.waitIdle();
        figures.seconds = clock.nsecsElapsed() / 1e9;
    }
    figures.roundTrips = count;
    figures.bytes = qint64(count) * (command.size() + 2 + replyBytes);
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(100, std::atoi(argv[1])) : 20000;
    // The machine may be shared: (a) and (b) alternate over several rounds and their medians
    // are compared, so that a burst of other work does not favour one of them.
    constexpr int Rounds = 5;
    SimOptions fast;
    std::vector<double> bareRates;
    std::vector<double> linkRates;
    for (int round = 0; round < Rounds; ++round) {
        bareRates.push_back(bareRoundTrips(count / Rounds).perSecond());
        linkRates.push_back(linkRoundTrips(fast, count / Rounds).perSecond());
    }
    const double bare = median(bareRates);
    const double link = median(linkRates);
    std::printf(
        "(b) bare write-and-read loop on a pseudo-terminal: %.0f round trips per second "
        "(median of %d rounds of %d)\n",
        bare, Rounds, count / Rounds);
    std::printf(
        "(a) \"*TRG;MEAS?\" through SerialLink and instrument-thread jobs, simulated "
        "instrument without pacing: %.0f round trips per second (median of %d rounds of "
        "%d); %.0f %% of the bare loop (goal at least 50 %%)\n",
        link, Rounds, count / Rounds, 100.0 * link / bare);

    SimOptions paced = fast;
    paced.pace = true;
    std::vector<double> overruns;
    for (int run = 0; run < 3; ++run) {
        const Figures wire = linkRoundTrips(paced, 100);
        const double wireTime = wireSeconds(wire.bytes);
        overruns.push_back(100.0 * (wire.seconds - wireTime) / wireTime);
        std::printf(
            "(c) 100 round trips with 9600-baud pacing: %.3f s; wire time of their %lld "
            "bytes %.3f s; %+.2f %%\n",
            wire.seconds, static_cast<long long>(wire.bytes), wireTime, overruns.back());
    }
    std::printf("(c) median over the wire time: %+.2f %% (goal within 2 %%)\n", median(overruns));
    return 0;
}
