#include "sheet/SweepChart.h"

#include "core/sweep/SweepModes.h"
#include "sheet/ColeCole.h"

#include <QChar>

#include <algorithm>

// Marker colour of the fourth series: red.
static constexpr unsigned FourthSeriesMarker = 0xFF0000;
static constexpr double ChartScale = 1.3;
static constexpr double ChartFontSize = 11;
// Where the office starts a linear axis of positive values over a wide band.
static constexpr double LinearAxisStart = 0;

int chartColumn(const ChartInput &input, int blockLastColumn)
{
    // Columns count from 0. With the block ending at column 2 and five data columns, max(2, 4) + 2
    // gives 6, which leaves column 5 blank beside the data.
    return std::max(blockLastColumn, input.dataColumns - 1) + 2;
}

bool chartAheadOfRows(const ChartInput &input)
{
    const GraphOptions &o = input.options;
    return input.plannedRows > 0 && o.create && input.destination == DataDestination::NewSheet &&
           !o.coleCole;
}

bool chartReadsAfterRows(const ChartInput &input)
{
    return chartAheadOfRows(input) && !input.options.xLog;
}

void finishChart(Spreadsheet &sheet)
{
    try {
        sheet.finishChart();
    } catch (const SheetError &) {
        // The program has gone: there is nothing left to draw.
    }
}

AxisTitles verticalAxisTitles(const ChartInput &input)
{
    AxisTitles titles;
    // Parameters count from 1 for axisGroupOf but from 0 in the lists. A missing unit gives empty
    // brackets, because value() returns an empty string past the end where at() must stay in
    // range.
    for (int i = 1; i <= input.captions.size(); ++i) {
        const QString entry = input.captions.at(i - 1) + QLatin1Char('(') +
                              input.units.value(i - 1) + QStringLiteral(") ");
        if (input.options.axisGroupOf(i) == 1)
            titles.primary += entry;
        else
            titles.secondary += entry;
    }
    return titles;
}

static void ordinaryFormatting(Spreadsheet &sheet, const ChartInput &in, int n)
{
    const GraphOptions &o = in.options;
    if (o.xLog)
        sheet.setAxisLogarithmic(ChartAxis::X, true);
    sheet.setGridlines(ChartAxis::X, true, o.xLog);
    if (o.yLog)
        sheet.setGridlines(ChartAxis::Y, true, true);

    sheet.setAxisTitle(ChartAxis::X, sweepAxisTitle(in.sweepMode));
    if (in.sweepMode == SweepMode::Frequency && o.xLog)
        sheet.setAxisNumberFormat(ChartAxis::X, QStringLiteral("##0E+0"));

    const AxisTitles titles = verticalAxisTitles(in);
    sheet.setAxisTitle(ChartAxis::Y, titles.primary);
    if (!titles.secondary.isEmpty())
        sheet.setAxisTitle(ChartAxis::Y2, titles.secondary);

    sheet.setTickLabels(ChartAxis::X, TickLabels::Low);
    if (o.xLog)
        sheet.setAxisMinimum(ChartAxis::X, in.listMinDecade);
    // A linear axis starts where the office puts it for the rows: known once they are all in.
    // Ahead of them it is crossed where such an axis over a wide band starts.
    if (o.xLog || in.steps == ChartInput::Steps::All)
        sheet.setCrossesAt(ChartAxis::X, sheet.axisMinimum(ChartAxis::X));
    else
        sheet.setCrossesAt(ChartAxis::X, LinearAxisStart);

    if (o.yLog)
        sheet.setAxisLogarithmic(ChartAxis::Y, true);
    if (!titles.secondary.isEmpty() && o.y2Log)
        sheet.setAxisLogarithmic(ChartAxis::Y2, true);

    if (n == 4)
        sheet.setSeriesMarkerColour(3, FourthSeriesMarker);
    sheet.setChartSize(sheet.chartSize() * ChartScale);
    sheet.setChartFontSize(ChartFontSize);
}

// Returns false when the plot cannot be made square (a vertical extent or inside width of 0).
static bool coleColeFormatting(Spreadsheet &sheet, const ChartInput &in)
{
    const bool inverted = in.options.invert;
    sheet.setAxisMinimum(ChartAxis::X, 0);
    // Read once the minimum is 0, then written back so that the limit is a set value while the
    // vertical axis is fitted to it.
    double xmax = sheet.axisMaximum(ChartAxis::X);
    sheet.setAxisMaximum(ChartAxis::X, xmax);

    if (inverted) {
        sheet.setTickLabels(ChartAxis::X, TickLabels::High);
        sheet.setReversed(ChartAxis::Y, true);
    } else {
        sheet.setTickLabels(ChartAxis::X, TickLabels::Low);
    }

    double ymax = sheet.axisMaximum(ChartAxis::Y);
    double ymin = sheet.axisMinimum(ChartAxis::Y);
    const ColeCole::VerticalFit fit = ColeCole::fitVertical(xmax, ymin, ymax, inverted);
    // Either the vertical limits give way or the horizontal maximum does. The local copies follow
    // the change, because the plot area is worked out from them further down.
    if (fit.fixVertical) {
        sheet.setAxisAutoScale(ChartAxis::Y, false);
        sheet.setAxisMinimum(ChartAxis::Y, fit.min);
        sheet.setAxisMaximum(ChartAxis::Y, fit.max);
        ymin = fit.min;
        ymax = fit.max;
    } else {
        sheet.setAxisMaximum(ChartAxis::X, fit.horizontalMax);
        xmax = sheet.axisMaximum(ChartAxis::X);
    }

    sheet.setAxisTitle(ChartAxis::X, QStringLiteral("Rs(") + QChar(0x03A9) + QLatin1Char(')'));
    sheet.setAxisTitle(ChartAxis::Y, QStringLiteral("X(") + QChar(0x03A9) + QLatin1Char(')'));
    sheet.setGridlines(ChartAxis::X, true, false);
    sheet.setGridlines(ChartAxis::Y, true, false);
    // A reversed Y axis has its maximum at the bottom, so crossing there puts the horizontal axis
    // along the lower edge, next to its High labels.
    if (inverted)
        sheet.setCrossesAtMaximum(ChartAxis::Y);
    sheet.setLegend(false);

    if (ymax - ymin == 0)
        return false;
    const QSizeF size = sheet.chartSize();
    // The chart is made square before the plot area is read, since resizing the chart changes that
    // area: 360 by 216 becomes 216 by 216.
    const double side = std::min(size.width(), size.height());
    sheet.setChartSize({side, side});

    const PlotAreaSize area = sheet.plotArea();
    const ColeCole::PlotAreaChange change =
        ColeCole::plotAreaChange(xmax, ymin, ymax, area.width, area.height, area.insideWidth,
                                 area.insideHeight);
    if (!change.valid)
        return false;
    if (change.setHeight)
        sheet.setPlotAreaHeight(change.value);
    else
        sheet.setPlotAreaWidth(change.value);
    return true;
}

static bool sweepChartSteps(Spreadsheet &sheet, const ChartInput &in)
{
    const GraphOptions &o = in.options;
    if (o.coleCole && in.sweepMode != SweepMode::Frequency)
        return true;
    const int n = int(in.captions.size());
    const int t = in.col - 1;
    const int last = in.row - 1; // sheet rows from 0: the last data row
    try {
        if (in.steps == ChartInput::Steps::AfterRows) {
            // The run's chart, whatever chart was made since.
            sheet.openChart(in.sheetName);
            // Left as it is when it is right: a changed chart is drawn again when it is saved.
            if (const double start = sheet.axisMinimum(ChartAxis::X); start != LinearAxisStart)
                sheet.setCrossesAt(ChartAxis::X, start);
            return true;
        }
        sheet.activateSheet(in.sheetName);
        if (!o.create || in.destination != DataDestination::NewSheet)
            return true;
        // The chart is added over its source block: the setting column and the n parameters,
        // or for the Cole-Cole plot the fourth parameter column on.
        const int firstColumn = o.coleCole ? t + 4 : t;
        sheet.addScatterChart(in.sheetName, {firstColumn, 0}, {t + n, last},
                              chartColumn(in, t + n));
        sheet.setPlotAreaWhite();
        if (o.coleCole) {
            sheet.setSeries(0, in.sheetName, {t + 3, 1, last}, {t + 4, 1, last});
            sheet.setChartTitle(QStringLiteral("Cole-Cole Plot"));
            return coleColeFormatting(sheet, in);
        }
        for (int i = 1; i <= n; ++i) {
            sheet.setSeries(i - 1, in.sheetName, {t, 1, last}, {t + i, 1, last});
            sheet.setSeriesOnSecondaryAxis(i - 1, o.axisGroupOf(i) == 2);
        }
        ordinaryFormatting(sheet, in, n);
        return true;
    } catch (const SheetError &e) {
        if (in.failure)
            *in.failure = QString::fromStdString(e.what());
        return false;
    }
}

bool buildSweepChart(Spreadsheet &sheet, const ChartInput &in)
{
    const bool built = sweepChartSteps(sheet, in);
    finishChart(sheet);
    return built;
}
