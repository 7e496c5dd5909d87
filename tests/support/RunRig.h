#pragma once

#include "FakePacingClock.h"
#include "RecordingObserver.h"
#include "ScriptedChannel.h"
#include "TestFiles.h"
#include "TestPaths.h"
#include "core/instrument/StopToken.h"

// What a run test needs around one run: the scripted instrument, a pacing clock that stands
// still, the stop token, an observer that keeps every report, and the result file's path in a
// fresh folder of its own.
struct RunRig {
    ScriptedChannel channel;
    FakePacingClock clock;
    StopToken stop;
    RecordingObserver observer;
    QString path;

    explicit RunRig(const QString &dirName)
        : path(freshTestDir(dirName) + QStringLiteral("/out.csv"))
    {
    }

    QByteArray written() const { return fileBytes(path); }
    int measurements() const { return int(channel.sent().count(QStringLiteral("*TRG;MEAS?"))); }
};
