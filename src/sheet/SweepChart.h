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
};

// Whether the chart may be built when the pass's first rows are in, over every planned row
// (the office draws the rest as they come): a sweep chart that reads no limit the office
// chooses from the data, since those are known only at the end (a logarithmic frequency axis
// starts at the list's decade; the Cole-Cole plot and a linear axis read their limits).
bool chartAheadOfRows(const ChartInput &input);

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
// plot. The first failing operation ends it (the chart keeps what was done). True when every
// step ran.
bool buildSweepChart(Spreadsheet &sheet, const ChartInput &input);
