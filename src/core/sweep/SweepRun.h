#pragma once

#include "core/instrument/Pacing.h"
#include "core/instrument/RunObserver.h"
#include "core/instrument/StopToken.h"
#include "core/link/LineChannel.h"
#include "core/settings/InstrumentSettings.h"
#include "core/sweep/SweepOptions.h"
#include "core/sweep/SweepSink.h"

#include <QStringList>
#include <QTime>
#include <QVector>

#include <functional>

// Everything a sweep run needs, prepared on the window thread (or by the command-line tool).
struct SweepRunSetup {
    int modelIndex = 5;
    int sweepMode = 0;
    QStringList settingValues;       // the checked list, each entry as typed
    SweepOptions options;            // read from the store once, when the run starts
    int destination = 0;             // FlagOutputMethod: 0 text file, 1 new sheet, 2 at the cursor
    int valueCount = 0;              // N: values in one measurement reply
    QStringList captions;            // header captions of value rows 0 .. N-1
    QStringList units;               // RowUnits of the same rows (worksheet headers)
    QVector<SettingRow> settingRows; // the eight rows written when settings are sent
    int replyTimeoutMs = -1;         // a reply not come by then ends the run; -1 waits for Stop
    // The command-line tool still sends the end commands (the first value, "TRIG INT") after
    // a file error, so that the instrument is not left in external triggering.
    bool endCommandsAfterFileError = false;
};

// StartMeas: one sweep run over the list, in passes (several only with repetition on and a
// new sheet per pass). Runs on the instrument thread; reports through the observer.
class SweepRun
{
public:
    SweepRun(LineChannel &channel, const SweepRunSetup &setup, SweepSink &sink,
             RunObserver &observer, const StopToken &stop);

    // Tests give a clock of their own, so that pacing takes no real time.
    void setPacingClock(PacingClock &clock) { m_clock = &clock; }
    // The clock time written in the time column (the local time by default).
    void setClockTime(std::function<QTime()> clockTime) { m_clockTime = std::move(clockTime); }

    // The number of passes the setup asks for.
    static int passCount(const SweepRunSetup &setup);

    RunOutcome run();

private:
    enum class PassEnd { Complete, Stopped, SinkFailed, LinkFailed };

    PassEnd measurePass(int pass, PacingTimer &stepTimer, qint64 total, RunOutcome &outcome);
    void sendSetting(const QString &value);
    RunOutcome failed(RunEnd end, const QString &detail, RunOutcome outcome);

    LineChannel &m_channel;
    const SweepRunSetup &m_setup;
    SweepSink &m_sink;
    RunObserver &m_observer;
    const StopToken &m_stop;
    PacingClock *m_clock = &PacingClock::steady();
    std::function<QTime()> m_clockTime = [] { return QTime::currentTime(); };
    qint64 m_firstTriggerMs = -1; // pacing clock time of the run's first measurement
};
