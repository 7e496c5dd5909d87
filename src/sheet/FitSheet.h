#pragma once

#include "core/types/GraphOptions.h"
#include "sheet/Spreadsheet.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <complex>

// Where a frequency sweep's run wrote its sheet: what a circuit fit needs to write beside it.
struct FitSheetTarget {
    QString bookName;
    QString sheetName;
    SheetCell origin;     // the run's first cell: A1 on a new sheet, else the cursor it started at
    int dataColumns = 0;  // columns the run's rows take, monitor values included
    QStringList captions; // the measured parameters, in the order of their columns
    GraphOptions options; // whether the run made a chart, and which
    // Fitted series the chart holds already, from index firstFitSeries: a later fit rewrites
    // their cells and their ranges, and adds none.
    int fitSeries = 0;
    int firstFitSeries = 0;
    // Rows of the fitted curve in the sheet, its header left out: a later, shorter curve
    // empties the rest.
    int curveRows = 0;
};

struct FitSheetParameter {
    QString name;
    double value = 0;
    QString unit;
    QString error; // the standard error in %, "fixed" or "undetermined"
};

// A fit as the sheet shows it: the parameter table, and the fitted curve over the band.
struct FitSheetContent {
    QString circuit;
    QString residual; // the rmse as the fit reports it
    QVector<FitSheetParameter> parameters;
    QVector<double> frequency;
    QVector<std::complex<double>> z;
};

namespace FitSheet {
// The parameter table's first column: right of the settings block (columns J and K) and of
// every data column, one column left free.
int tableColumn(const FitSheetTarget &target);
// The fitted curve's first column (its frequency), right of the parameter table.
int curveColumn(const FitSheetTarget &target);
// Rows the parameter table clears below its parameters, so a later fit of a smaller circuit
// leaves none of an earlier one's rows behind.
constexpr int TableRows = 16;
} // namespace FitSheet

// Writes the fit into the run's sheet: the parameter table beside the settings block (name,
// value, unit, standard error, under the circuit and the residual), the fitted curve as
// columns beside the data (frequency, then each measured parameter computed from the fitted
// impedance), and, when the run made a chart, the fitted series added to it as lines without
// markers (the Cole-Cole plot gets the fitted Rs against X). The cells a fit leaves unused stay
// empty. False at the first failing operation, with its reason in *failure.
bool writeFitToSheet(Spreadsheet &sheet, FitSheetTarget &target, const FitSheetContent &fit,
                     QString *failure);
