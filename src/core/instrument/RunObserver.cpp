#include "core/instrument/RunObserver.h"

void RunObserver::showReading(const MeasuredReading &reading)
{
    if (!showsValues())
        return;
    for (int k = 0; k < reading.values.size(); ++k) {
        const MeasuredValue &value = reading.values.at(k);
        showValue(k, {formatValue(value.text), value.number});
    }
}
