#include "gui/graph/LivePlotSetup.h"

#include "gui/app/AppContext.h"

#include <algorithm>

PlotSetup livePlotSetup(const AppContext &ctx, PlotSetup::Kind kind, int valueCount,
                        SweepMode sweepMode, int passes)
{
    PlotSetup setup;
    setup.kind = kind;
    setup.sweepMode = sweepMode;
    setup.passes = passes;
    for (int row = 0; row < std::min(valueCount, int(ValueRows::Rows)); ++row) {
        setup.captions << ctx.valueRows.caption(row);
        setup.units << ctx.valueRows.rowUnit(row);
    }
    const ConfigStore &store = *ctx.store;
    setup.axes.xLog = store.getGraphXAxisLog() != 0;
    setup.axes.yLog = store.getGraphYAxisLog() != 0;
    setup.axes.y2Log = store.getGraphY2AxisLog() != 0;
    setup.axes.coleCole = store.getGraphCcplot() != 0;
    setup.axes.invert = store.getGraphYAxisInv() != 0;
    for (int n = 1; n <= 4; ++n)
        setup.axes.secondary[size_t(n - 1)] = store.getGraphParaAxis(n) != 0;
    return setup;
}
