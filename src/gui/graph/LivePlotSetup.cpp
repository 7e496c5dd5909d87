/*
 * Fills a PlotSetup from the context and returns it by value, with one caption and one unit per
 * value row.
 */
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
    // A valueCount above ValueRows::Rows is cut to it; zero leaves both lists empty.
    for (int row = 0; row < std::min(valueCount, int(ValueRows::Rows)); ++row) {
        setup.captions << ctx.valueRows.caption(row);
        setup.units << ctx.valueRows.rowUnit(row);
    }
    setup.axes = ctx.store->graphOptions();
    return setup;
}
