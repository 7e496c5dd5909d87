#include "sheet/FitSheet.h"

#include "core/params/Catalogue.h"
#include "core/params/ImpedanceParameter.h"
#include "sheet/SweepChart.h"

#include <algorithm>
#include <cmath>

namespace {
// The settings block's value column (K).
constexpr int SettingsLastColumn = 10;

// A computed value to ten significant digits, as the fit's table shows it; a value that is no
// number leaves its cell empty.
CellValue number(double value)
{
    if (!std::isfinite(value))
        return {};
    const QString text = QString::number(value, 'g', 10);
    return CellValue::number(text.toDouble(), text);
}

CellValue text(const QString &text) { return CellValue::text(text); }

QVector<CellRow> tableRows(const FitSheetContent &fit)
{
    QVector<CellRow> rows;
    rows << CellRow{text(QStringLiteral("Circuit")), text(fit.circuit), {}, {}};
    rows << CellRow{text(QStringLiteral("rmse")), CellValue::fromText(fit.residual), {}, {}};
    rows << textCells({QStringLiteral("Parameter"), QStringLiteral("Value"), QStringLiteral("Unit"),
                       QStringLiteral("Std. error")});
    // The standard error is a number of percent, or a word ("fixed", "undetermined").
    for (const FitSheetParameter &p : fit.parameters)
        rows << CellRow{text(p.name), number(p.value), text(p.unit), CellValue::fromText(p.error)};
    while (rows.size() < 3 + FitSheet::TableRows)
        rows << CellRow(4);
    return rows;
}

QVector<CellRow> curveRows(const FitSheetTarget &target, const FitSheetContent &fit)
{
    CellRow header{text(QStringLiteral("Frequency fit"))};
    for (const QString &caption : target.captions)
        header << text(caption + QStringLiteral(" fit"));
    QVector<CellRow> rows{header};
    for (qsizetype i = 0; i < fit.frequency.size(); ++i) {
        CellRow row{number(fit.frequency.at(i))};
        for (const QString &caption : target.captions)
            row << number(impedanceParameter(Catalogue::paramIndexOfName(caption),
                                             fit.frequency.at(i), fit.z.at(i)));
        rows << row;
    }
    // An earlier, longer curve's rows are emptied.
    while (rows.size() <= target.curveRows)
        rows << CellRow(header.size());
    return rows;
}

// The fitted series of the run's chart: one per parameter against the frequency on the
// parameter's axis, or Rs against X for the Cole-Cole plot; added by the first fit, their
// ranges set anew by a later one.
void setChartSeries(Spreadsheet &sheet, FitSheetTarget &target, int points)
{
    const int c = FitSheet::curveColumn(target);
    const int last = points; // sheet rows from 0: the header, then the points
    struct Line {
        int x;
        int y;
        bool secondary;
    };
    QVector<Line> lines;
    if (target.options.coleCole) {
        if (target.captions.size() >= 4)
            lines << Line{c + 3, c + 4, false};
    } else {
        for (int i = 0; i < target.captions.size(); ++i)
            if (Catalogue::paramIndexOfName(target.captions.at(i)) >= 0)
                lines << Line{c, c + 1 + i, target.options.axisGroupOf(i + 1) == 2};
    }
    sheet.openChart(target.sheetName);
    const int first = target.fitSeries > 0 ? target.firstFitSeries : sheet.seriesCount();
    for (int k = 0; k < lines.size(); ++k) {
        const int index = first + k;
        sheet.setSeries(index, target.sheetName, {lines.at(k).x, 1, last},
                        {lines.at(k).y, 1, last});
        sheet.setSeriesOnSecondaryAxis(index, lines.at(k).secondary);
        sheet.setSeriesLine(index);
    }
    target.firstFitSeries = first;
    target.fitSeries = int(lines.size());
}
} // namespace

namespace FitSheet {
// With 5 data columns this is max(10, 4) + 2 = 12, with 14 it is max(10, 13) + 2 = 15, both
// relative to the origin.
int tableColumn(const FitSheetTarget &target)
{
    return std::max(SettingsLastColumn, target.dataColumns - 1) + 2;
}

// Four table columns and a free one: a table at 12 puts the curve at 17.
int curveColumn(const FitSheetTarget &target) { return tableColumn(target) + 5; }
} // namespace FitSheet

bool writeFitToSheet(Spreadsheet &sheet, FitSheetTarget &target, const FitSheetContent &fit,
                     QString *failure)
{
    try {
        sheet.activateWorkbook(target.bookName);
        sheet.activateSheet(target.sheetName);
        const SheetCell o = target.origin;
        sheet.writeBlock(target.sheetName, {o.column + FitSheet::tableColumn(target), o.row},
                         tableRows(fit));
        sheet.writeBlock(target.sheetName, {o.column + FitSheet::curveColumn(target), o.row},
                         curveRows(target, fit));
    } catch (const SheetError &e) {
        *failure = QString::fromStdString(e.what());
        return false;
    }
    const int points = int(fit.frequency.size());
    const bool sameRows = points == target.curveRows;
    target.curveRows = points;
    // The run made a chart only on a new sheet with "Graph OnOff"; a later fit of as many
    // points finds its series there already, following the rewritten cells.
    if (!target.options.create || target.origin != SheetCell{} ||
        (target.fitSeries > 0 && sameRows))
        return true;
    bool added = true;
    try {
        setChartSeries(sheet, target, points);
    } catch (const SheetError &e) {
        *failure = QString::fromStdString(e.what());
        added = false;
    }
    finishChart(sheet);
    return added;
}
