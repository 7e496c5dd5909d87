#pragma once

#include "core/link/LineChannel.h"
#include "core/params/ParamSelection.h"
#include "core/types/ModelIndex.h"

#include <QString>

// The conversation of connecting: the connection check, the model identification
// and the start-up commands. Run these on the instrument thread.
namespace Connection {

constexpr int CheckTimeoutMs = 4000; // four one-second ticks

enum class CheckResult { Answered, NoResponse, WriteFailed, LinkFailed };

// Sends ":HEAD OFF;*IDN?" and waits up to timeoutMs for any reply line (its content is
// not examined). On no answer the pending read is abandoned and the queues purged.
CheckResult checkConnection(LineChannel &channel, int timeoutMs = CheckTimeoutMs);

struct Identity {
    QString idnLine; // the "*IDN?" reply line as received
    ReplyFields fields;
    ModelIndex modelIndex = ModelIndex::Other;
    ReadStatus status = ReadStatus::Line;
};

// IdentifyModel: sends "*IDN?", reads its fields and sets the model index.
Identity identifyModel(LineChannel &channel, const ReadLimits &limits = {});

// InitLCR: ":MEAS:ITEM a,b", ":HEAD OFF", then ":SCALE OFF" and "COMP OFF" where the model
// takes them.
// No replies are read.
void initLcr(LineChannel &channel, const ParamSelection &selection, ModelIndex model);

} // namespace Connection
