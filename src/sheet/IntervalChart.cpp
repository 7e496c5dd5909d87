/*
 * Draws the scatter chart of an interval run, one series per caption over the shared first column,
 * and reports success as a bool. buildIntervalChart runs the steps and then finishChart, whatever
 * the steps returned. The steps turn a SheetError into false and a text for the caller.
 */
#include "sheet/IntervalChart.h"

static bool intervalChartSteps(Spreadsheet &sheet, const ChartInput &in)
{
    const GraphOptions &o = in.options;
    const int n = int(in.captions.size());
    const int last = in.row - 1;
    try {
        sheet.activateSheet(in.sheetName);
        // The sheet is already active here, and skipping the chart counts as success.
        if (!o.create || in.destination != DataDestination::NewSheet || o.coleCole)
            return true;
        sheet.addScatterChart(in.sheetName, {1, 0}, {n, last}, chartColumn(in, n));
        sheet.setPlotAreaWhite();
        for (int i = 1; i <= n; ++i) {
            // With in.row 11, last is 10, so series 0 pairs rows 1 to 10 of column 0 with those of
            // column 1.
            sheet.setSeries(i - 1, in.sheetName, {0, 1, last}, {i, 1, last});
            sheet.setSeriesOnSecondaryAxis(i - 1, o.axisGroupOf(i) == 2);
        }
        const AxisTitles titles = verticalAxisTitles(in);
        sheet.setAxisTitle(ChartAxis::Y, titles.primary);
        if (!titles.secondary.isEmpty())
            sheet.setAxisTitle(ChartAxis::Y2, titles.secondary);

        sheet.setTickLabels(ChartAxis::X, TickLabels::Low);
        sheet.setCrossesAt(ChartAxis::X, sheet.axisMinimum(ChartAxis::X));
        if (o.yLog)
            sheet.setAxisLogarithmic(ChartAxis::Y, true);
        if (!titles.secondary.isEmpty() && o.y2Log)
            sheet.setAxisLogarithmic(ChartAxis::Y2, true);
        if (o.yLog)
            sheet.setGridlines(ChartAxis::Y, true, true);
        sheet.setAxisTitle(ChartAxis::X, QStringLiteral("Measurement Time"));
        if (n == 4)
            sheet.setSeriesMarkerColour(3, 0xFF0000);
        sheet.setChartSize(sheet.chartSize() * 1.3);
        sheet.setChartFontSize(11);
        return true;
    } catch (const SheetError &e) {
        // The caller may pass no place for the text.
        if (in.failure)
            *in.failure = QString::fromStdString(e.what());
        return false;
    }
}

bool buildIntervalChart(Spreadsheet &sheet, const ChartInput &in)
{
    const bool built = intervalChartSteps(sheet, in);
    finishChart(sheet);
    return built;
}
