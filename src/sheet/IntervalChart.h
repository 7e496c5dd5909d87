#pragma once

#include "sheet/SweepChart.h"

// Write_Graph of the interval run: each parameter against the measurement time (column A),
// on its axis group. The first failing operation ends it. True when every step ran.
bool buildIntervalChart(Spreadsheet &sheet, const ChartInput &input);
