#pragma once

#include "sheet/OfficeLauncher.h"
#include "sheet/OfficeSpreadsheet.h"

#include <memory>

// LibreOffice Calc driven over UNO: attaches to the office listening on the program's pipe, or
// starts one there. The UNO types stay inside the implementation: the office's life in
// CalcSpreadsheet.cpp, the cells in CalcCells.cpp, the charts in CalcCharts.cpp (their shared
// state and helpers in CalcUno.h).
class CalcSpreadsheet : public OfficeSpreadsheet
{
public:
    explicit CalcSpreadsheet(OfficeOptions options = {});
    ~CalcSpreadsheet() override;

    // The process id of the office this object started (0 when it attached to a running one).
    qint64 startedPid() const;
    bool usesPrivateOffice() const override;
    bool wouldStartPrivateOffice() override;
    void endPrivateOffice() override;
    // The last row, from 0, that the active view shows in its scrolling part (below a frozen
    // header); in a headless office it follows the rows the view would show.
    int lastVisibleRow();

    bool attach(bool *newInstance) override;
    void abandon() override;
    bool reachable() override;
    void pinActiveWorkbook() override;
    void followActiveWorkbook() override;
    bool pinnedWorkbookOpen() override;
    void markRunSheet(const QString &sheet) override;
    void freeRunSheet() override;
    bool sheetWrittenByAnotherRun(const QString &sheet) override;
    void closePinnedWorkbook() override;
    void writeBlock(const QString &sheet, SheetCell first, const QVector<CellRow> &rows) override;
    int workbookCount() override;
    void addWorkbook() override;
    void addOwnWorkbook() override;
    QString activeWorkbookName() override;
    void activateWorkbook(const QString &name) override;
    int sheetCount() override;
    void addSheet() override;
    void moveActiveSheetFirst() override;
    void setActiveSheetName(const QString &name) override;
    QString activeSheetName() override;
    void activateSheet(const QString &name) override;
    SheetCell activeCell() override;
    void selectCell(SheetCell cell) override;
    void writeCells(const QString &sheet, SheetCell first, const CellRow &cells) override;
    void freezeHeaderRow() override;
    int firstVisibleRow() override;
    void setFirstVisibleRow(int row) override;
    void addScatterChart(const QString &sheet, SheetCell topLeft, SheetCell bottomRight,
                         int chartColumn) override;
    void setSeries(int index, const QString &sheet, SheetColumnRange x,
                   SheetColumnRange y) override;
    void setSeriesOnSecondaryAxis(int index, bool secondary) override;
    void setSeriesMarkerColour(int index, unsigned rgb) override;
    void setPlotAreaWhite() override;
    void setAxisLogarithmic(ChartAxis axis, bool logarithmic) override;
    void setGridlines(ChartAxis axis, bool major, bool dottedMinor) override;
    void setAxisTitle(ChartAxis axis, const QString &text) override;
    void setAxisNumberFormat(ChartAxis axis, const QString &format) override;
    void setTickLabels(ChartAxis axis, TickLabels position) override;
    double axisMinimum(ChartAxis axis) override;
    double axisMaximum(ChartAxis axis) override;
    void setAxisMinimum(ChartAxis axis, double value) override;
    void setAxisMaximum(ChartAxis axis, double value) override;
    void setAxisAutoScale(ChartAxis axis, bool automatic) override;
    void setCrossesAt(ChartAxis axis, double value) override;
    void setCrossesAtMaximum(ChartAxis axis) override;
    void setReversed(ChartAxis axis, bool reversed) override;
    void setLegend(bool shown) override;
    void setChartTitle(const QString &text) override;
    void setChartFontSize(double points) override;
    QSizeF chartSize() override;
    void setChartSize(QSizeF points) override;
    PlotAreaSize plotArea() override;
    void setPlotAreaHeight(double points) override;
    void setPlotAreaWidth(double points) override;
    void finishChart() override;
    void openChart(const QString &sheet) override;
    int seriesCount() override;
    void setSeriesLine(int index) override;
    void saveCopy(const QString &path) override;

private:
    // Waits for an office started here to answer: empty, or what went wrong.
    QString awaitStartedOffice(OfficeProcess &process, const QString &officeLog);

    struct Uno;
    std::unique_ptr<Uno> d;
};
