#pragma once

#include "core/instrument/InstrumentThread.h"

#include <QStringList>

// Sends command lines that have no reply, in order, as one job on the instrument thread
// (SendLine each; nothing to wait for, so the caller goes on at once).
inline void submitSendLines(InstrumentThread &instrument, const QStringList &lines)
{
    instrument.submit([lines](InstrumentContext &c) {
        if (LineChannel *channel = c.channel()) {
            for (const QString &line : lines)
                channel->sendLine(line);
        }
    });
}
