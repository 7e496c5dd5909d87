#include "core/instrument/Acquisition.h"

#include "core/instrument/Commands.h"
#include "core/instrument/Model.h"
#include "core/params/ValueText.h"

namespace Acquisition {

void sendRunSetup(LineChannel &channel, int modelIndex)
{
    channel.sendLine(Cmd::trigExt());
    if (modelIndex != Model7640)
        channel.sendLine(Cmd::scaleOffShort());
    if (modelIndex != Model7660v16)
        channel.sendLine(Cmd::compOff());
}

ReadLimits stopLimits(const StopToken *stop)
{
    ReadLimits limits;
    if (stop)
        limits.giveUp = [stop] { return stop->pendingReadAbandoned(); };
    return limits;
}

ReadStatus acquire(LineChannel &channel, const QString &query, bool monitor, Reading &reading,
                   const StopToken *stop)
{
    const ReadLimits limits = stopLimits(stop);
    if (stop)
        stop->betweenMeasurements();
    channel.sendLine(query);
    ReadStatus status = channel.readFields(reading.values, limits);
    if (status != ReadStatus::Line || !monitor)
        return status;
    channel.sendLine(Cmd::dispMoni());
    return channel.readFields(reading.monitor, limits);
}

void showValues(RunObserver &observer, const ReplyFields &values, int count)
{
    for (int k = 0; k < count; ++k)
        observer.showValue(k, formatValue(values.value(k)));
}

} // namespace Acquisition
