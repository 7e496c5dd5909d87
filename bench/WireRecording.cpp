/*
 * Replays a run's recorded commands through a fresh simulator to total its traffic.
 */
#include "WireRecording.h"

qint64 wireBytes(const QStringList &sent, const SimOptions &options)
{
    SimOptions quiet = options;
    quiet.noise = false;
    quiet.pace = false;
    SimInstrument replay(quiet);
    // The adaptive benchmark sends this before recording starts, so it stays uncounted.
    replay.handleLine(QStringLiteral(":HEAD OFF"));
    qint64 bytes = 0;
    for (const QString &line : sent)
        bytes += line.size() + 2 + replay.handleLine(line).size();
    return bytes;
}
