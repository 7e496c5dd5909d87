/*
 * Reads the graph settings from the store into plain values, so chart code can use them without
 * the store.
 */
#include "sheet/GraphOptions.h"

#include "core/store/ConfigStore.h"

GraphOptions GraphOptions::load(const ConfigStore &store)
{
    GraphOptions o;
    o.create = store.getGraphOnOff() == 1;
    o.xLog = store.getGraphXAxisLog() == 1;
    o.yLog = store.getGraphYAxisLog() == 1;
    o.y2Log = store.getGraphY2AxisLog() == 1;
    o.coleCole = store.getGraphCcplot() == 1;
    o.invert = store.getGraphYAxisInv() == 1;
    // Settings count from 1, the array from 0. Any non-zero value selects the secondary axis,
    // whereas the switches above need exactly 1.
    for (int n = 1; n <= 4; ++n)
        o.secondary[size_t(n - 1)] = store.getGraphParaAxis(n) != 0;
    return o;
}

int GraphOptions::axisGroupOf(int n) const
{
    if (n < 1 || n > 4)
        return 0;
    return secondary[size_t(n - 1)] ? 2 : 1;
}
