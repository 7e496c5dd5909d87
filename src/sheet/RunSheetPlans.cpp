/*
 * Turns a run's setup into the plan that SheetRunOutput carries out: both kinds of run fill a
 * common base, then add their sheet name and chart builder.
 */
#include "sheet/RunSheetPlans.h"

#include "core/sweep/SweepModes.h"
#include "sheet/IntervalChart.h"
#include "sheet/SweepChart.h"

static SheetRunPlan commonPlan(DataDestination destination, const QStringList &captions,
                               const QStringList &units, const GraphOptions &graph)
{
    // The plan brings its own sheet counter, at 0; a caller that replaces it must not leave it
    // null, as begin() dereferences it.
    SheetRunPlan plan;
    plan.destination = destination;
    plan.chart.captions = captions;
    plan.chart.units = units;
    plan.chart.options = graph;
    return plan;
}

SheetRunPlan sweepSheetPlan(const SweepRunSetup &setup, const GraphOptions &graph,
                            double listMinDecade)
{
    SheetRunPlan plan = commonPlan(setup.destination, setup.captions, setup.units, graph);
    plan.sheetBaseName = sweepSheetBaseName(setup.sweepMode);
    plan.buildChart = buildSweepChart;
    plan.chart.sweepMode = setup.sweepMode;
    plan.chart.col = setup.options.timeColumn() ? 2 : 1;
    plan.chart.listMinDecade = listMinDecade;
    plan.chart.plannedRows = int(setup.settingValues.size());
    return plan;
}

SheetRunPlan intervalSheetPlan(const IntervalRunSetup &setup, const GraphOptions &graph)
{
    SheetRunPlan plan = commonPlan(setup.destination, setup.captions, setup.units, graph);
    plan.sheetBaseName = QStringLiteral("time");
    plan.buildChart = buildIntervalChart;
    return plan;
}
