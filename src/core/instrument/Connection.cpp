#include "core/instrument/Connection.h"

#include "core/instrument/Commands.h"
#include "core/instrument/Model.h"
#include "core/link/LineAssembler.h"
#include "core/models/MeterModel.h"

namespace Connection {

CheckResult checkConnection(LineChannel &channel, int timeoutMs)
{
    channel.discardInput(); // a reply is never taken from what an earlier exchange left
    if (!channel.sendLine(Cmd::headOffIdn()))
        return CheckResult::WriteFailed;
    QString reply;
    ReadLimits limits;
    limits.timeoutMs = timeoutMs;
    switch (channel.readLine(reply, limits)) {
        case ReadStatus::Line:
            return CheckResult::Answered;
        case ReadStatus::Failed:
            return CheckResult::LinkFailed;
        default:
            return CheckResult::NoResponse;
    }
}

Identity identifyModel(LineChannel &channel, const ReadLimits &limits)
{
    Identity id;
    id.fields = ReplyFields(4);
    channel.discardInput();
    channel.sendLine(Cmd::idn());
    // Read as a line so that the reply can be shown as received; the fields follow the
    // same byte rules as ReadFields.
    id.status = channel.readLine(id.idnLine, limits);
    LineAssembler::splitFields(id.idnLine, id.fields);
    id.modelIndex = modelIndexFromIdn(id.fields);
    return id;
}

void initLcr(LineChannel &channel, const ParamSelection &selection, ModelIndex model)
{
    const MeasItemBytes bytes = getMeasItemBytes(selection, model);
    channel.sendLine(Cmd::measItem(bytes.low, bytes.high));
    channel.sendLine(Cmd::headOff());
    const MeterModel &row = meterModel(model);
    if (row.takesScaleOff)
        channel.sendLine(Cmd::scaleOffLong());
    if (row.takesCompOff)
        channel.sendLine(Cmd::compOff());
}

} // namespace Connection
