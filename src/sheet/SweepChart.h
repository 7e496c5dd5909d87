#pragma once

#include "core/output/DataDestination.h"
#include "core/types/GraphOptions.h"
#include "core/types/SweepMode.h"
#include "sheet/Spreadsheet.h"

#include <QString>
#include <QStringList>

// What a chart builder needs of the run that just wrote its sheet.
struct ChartInput {
    QString sheetName;
    DataDestination destination = DataDestination::NewSheet; // charts only on a new sheet
    int row = 1;          // the run's row counter: the sheet row of the last data row
    QStringList captions; // parameter captions of value rows 0 .. n-1 (n = captions.size())
    QStringList units;    // RowUnits of the same rows
    GraphOptions options;
    int dataColumns = 0; // columns the run's rows take, monitor values included
    // The data rows the pass writes when it runs to its end; 0 when not known in advance.
    int plannedRows = 0;
    QString *failure = nullptr; // where a builder says why it ended early
    // Sweep only.
    SweepMode sweepMode = SweepMode::Frequency;
    int col = 1; // 2 with the time column, else 1
    double listMinDecade = 1;
    // The steps a builder takes: all of them, or for a chart built ahead of its rows those that
    // hold for any rows and, after the pass's last row, those that read what the office chose
    // from the rows.
    enum class Steps { All, AheadOfRows, AfterRows };
    Steps steps = Steps::All;
};

// Whether the chart may be built when the pass's first rows are in, over every planned row
// (the office draws the rest as they come): a sweep chart whose only limit taken from the data
// is the minimum of a linear horizontal axis, where the vertical axis crosses it, read after
// the last row (Steps::AfterRows; a logarithmic frequency axis starts at the list's decade).
// The Cole-Cole plot reads its limits and sizes its plot area from them: it is built after the
// pass's last row.
bool chartAheadOfRows(const ChartInput &input);
// Whether a chart built ahead of its rows reads what the office chose from them once they are
// all in (Steps::AfterRows): a linear horizontal axis.
bool chartReadsAfterRows(const ChartInput &input);

// The vertical titles: caption "(" unit ") " of each parameter on its axis group.
struct AxisTitles {
    QString primary;
    QString secondary;
};
AxisTitles verticalAxisTitles(const ChartInput &input);

// The chart's left column: two columns right of the chart's block and of every data column.
int chartColumn(const ChartInput &input, int blockLastColumn);

// The end of every chart builder: the chart drawn with all its changes, whatever failed before.
void finishChart(Spreadsheet &sheet);

// Write_Graph of the sweep: an XY scatter chart of the rows just written, or the Cole-Cole
// plot; the steps that input.steps names. The first failing operation ends it (the chart keeps
// what was done). True when every step ran.
bool buildSweepChart(Spreadsheet &sheet, const ChartInput &input);
