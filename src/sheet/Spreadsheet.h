#pragma once

#include "core/output/CellValue.h"

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>
#include <stdexcept>

// A spreadsheet operation that failed (the workbook was closed, the sheet renamed, a value
// refused, the program gone). The worksheet steps skip the one operation; a chart builder ends.
class SheetError : public std::runtime_error
{
public:
    explicit SheetError(const QString &what) : std::runtime_error(what.toStdString()) {}
};

// A write past the last row of a sheet (the office's limit, 1,048,576 rows in Calc): nothing of
// it was written.
class SheetFullError : public SheetError
{
public:
    SheetFullError(const QString &sheet, int rows)
        : SheetError(QStringLiteral("the sheet %1 is full (%2 rows)").arg(sheet).arg(rows))
    {
    }
};

// A cell, both coordinates from 0 (column 0 is column A, row 0 is sheet row 1).
struct SheetCell {
    int column = 0;
    int row = 0;
    friend bool operator==(const SheetCell &, const SheetCell &) = default;
};

// Rows firstRow .. lastRow of one column of a sheet.
struct SheetColumnRange {
    int column = 0;
    int firstRow = 0;
    int lastRow = 0;
    friend bool operator==(const SheetColumnRange &, const SheetColumnRange &) = default;
};

enum class ChartAxis { X, Y, Y2 };
enum class TickLabels { Low, High };

// The sizes of the chart's plot area, in points: outer (with the axes) and inner.
struct PlotAreaSize {
    double width = 0;
    double height = 0;
    double insideWidth = 0;
    double insideHeight = 0;
};

// What the program needs of a spreadsheet program: workbooks, sheets, cells, the view, and one
// embedded XY chart at a time (the chart operations act on the chart added last). Every
// operation may throw SheetError. One thread uses an object at a time, except abandon().
class Spreadsheet
{
public:
    virtual ~Spreadsheet() = default;

    // Attach to the running program or start it; newInstance tells whether it was started
    // here. False when neither works; attachError() then says why.
    virtual bool attach(bool *newInstance) = 0;
    // Ends a connection that stopped answering, from any thread: a pending call and every
    // later one fail.
    virtual void abandon() = 0;
    // Whether the program still answers (after a failed operation: was it the program that
    // went away, or only the operation).
    virtual bool reachable() = 0;
    // From any thread: a start of the program under way is given up (the run was stopped).
    void cancelStart() { m_startCancelled = true; }

    // Later operations act on the workbook active now, whatever the user or another run
    // activates meanwhile, until followActiveWorkbook().
    virtual void pinActiveWorkbook() {}
    virtual void followActiveWorkbook() {}
    // Marks `sheet` of the pinned workbook as written by this run, for other runs of the
    // program (other processes too) to see, until freeRunSheet(); a mark of a run that ended
    // without freeing it counts no more.
    virtual void markRunSheet(const QString &sheet) { (void)sheet; }
    virtual void freeRunSheet() {}
    // Whether another run is writing `sheet` of the active workbook.
    virtual bool sheetWrittenByAnotherRun(const QString &sheet)
    {
        (void)sheet;
        return false;
    }
    // Whether the pinned workbook is still open (true while none is pinned): false once the
    // user closed it.
    virtual bool pinnedWorkbookOpen() { return true; }

    virtual int workbookCount() = 0;
    virtual void addWorkbook() = 0; // the new workbook becomes the active one
    // A workbook of the run's own, which the user and other runs do not see as theirs (it is
    // saved as a copy and closed at the end); active for this object like addWorkbook().
    virtual void addOwnWorkbook() { addWorkbook(); }
    virtual QString activeWorkbookName() = 0;
    virtual void activateWorkbook(const QString &name) = 0;

    virtual int sheetCount() = 0; // of the active workbook
    virtual void addSheet() = 0;  // a new sheet in the active workbook, made the active sheet
    virtual void moveActiveSheetFirst() = 0;
    virtual void setActiveSheetName(const QString &name) = 0; // throws when the name is taken
    virtual QString activeSheetName() = 0;
    virtual void activateSheet(const QString &name) = 0;

    virtual SheetCell activeCell() = 0;
    virtual void selectCell(SheetCell cell) = 0;
    // Writes cells into consecutive cells of one row from `first`, as data, never as typed
    // input or a formula: a number as a number, a clock time as a time of day shown hh:mm:ss,
    // a text as that text (whatever it looks like), an empty cell empty. An empty sheet name
    // means the active sheet.
    virtual void writeCells(const QString &sheet, SheetCell first, const CellRow &cells) = 0;
    // Rows of cells from `first` down, as writeCells writes each (a program may write the
    // whole block at once).
    virtual void writeBlock(const QString &sheet, SheetCell first, const QVector<CellRow> &rows)
    {
        for (int i = 0; i < rows.size(); ++i)
            writeCells(sheet, {first.column, first.row + i}, rows.at(i));
    }

    virtual void freezeHeaderRow() = 0; // the active sheet's first row stays in view
    virtual int firstVisibleRow() = 0;  // of the active view, from 0
    virtual void setFirstVisibleRow(int row) = 0;

    // An XY scatter chart of the block (corners inclusive) embedded in the sheet, its left
    // edge at column chartColumn below the settings block, beside every written cell.
    virtual void addScatterChart(const QString &sheet, SheetCell topLeft, SheetCell bottomRight,
                                 int chartColumn) = 0;
    // Series `index` (from 0) plots y against x; a new index adds a series.
    virtual void setSeries(int index, const QString &sheet, SheetColumnRange x,
                           SheetColumnRange y) = 0;
    virtual void setSeriesOnSecondaryAxis(int index, bool secondary) = 0;
    virtual void setSeriesMarkerColour(int index, unsigned rgb) = 0;
    virtual void setPlotAreaWhite() = 0;
    virtual void setAxisLogarithmic(ChartAxis axis, bool logarithmic) = 0;
    virtual void setGridlines(ChartAxis axis, bool major, bool dottedMinor) = 0;
    virtual void setAxisTitle(ChartAxis axis, const QString &text) = 0;
    virtual void setAxisNumberFormat(ChartAxis axis, const QString &format) = 0;
    virtual void setTickLabels(ChartAxis axis, TickLabels position) = 0;
    // Limits as they stand, the automatic ones computed by the program.
    virtual double axisMinimum(ChartAxis axis) = 0;
    virtual double axisMaximum(ChartAxis axis) = 0;
    virtual void setAxisMinimum(ChartAxis axis, double value) = 0;
    virtual void setAxisMaximum(ChartAxis axis, double value) = 0;
    virtual void setAxisAutoScale(ChartAxis axis, bool automatic) = 0;
    // The other axis crosses `axis` at `value` of `axis`, or at its maximum.
    virtual void setCrossesAt(ChartAxis axis, double value) = 0;
    virtual void setCrossesAtMaximum(ChartAxis axis) = 0;
    virtual void setReversed(ChartAxis axis, bool reversed) = 0;
    virtual void setLegend(bool shown) = 0;
    virtual void setChartTitle(const QString &text) = 0;
    virtual void setChartFontSize(double points) = 0;
    virtual QSizeF chartSize() = 0; // the embedded object, points
    virtual void setChartSize(QSizeF points) = 0;
    virtual PlotAreaSize plotArea() = 0;
    virtual void setPlotAreaHeight(double points) = 0;
    virtual void setPlotAreaWidth(double points) = 0;
    // The chart built: a program may hold back redrawing the chart from addScatterChart until
    // this call, which every builder makes last, after a failing step too.
    virtual void finishChart() = 0;
    // Later chart operations act on the first chart of `sheet` (the one its run made), as on a
    // chart just added; finishChart() ends the changes. Throws when the sheet has none.
    virtual void openChart(const QString &sheet) = 0;
    virtual int seriesCount() = 0;
    // Series `index` drawn as a line without markers (a computed curve over measured points).
    virtual void setSeriesLine(int index) = 0;

    // A copy of the active workbook: .xlsx, .ods or .pdf by the file's extension.
    virtual void saveCopy(const QString &path) = 0;

    // Why the last attach() failed, in words for the user.
    QString attachError() const { return m_attachError; }

    // Told on the spreadsheet thread when attach() starts the program (true) and when the
    // program has answered or the start was given up (false): a start takes seconds, and the
    // windows say that it is under way. Set before the spreadsheet thread starts.
    void setStartingNotice(std::function<void(bool starting)> notice)
    {
        m_startingNotice = std::move(notice);
    }

protected:
    void noticeStarting(bool starting) const
    {
        if (m_startingNotice)
            m_startingNotice(starting);
    }
    void setAttachError(const QString &text) { m_attachError = text; }
    // Taken once: true when a start was cancelled since the last call.
    bool startCancelled() { return m_startCancelled.exchange(false); }

private:
    std::function<void(bool starting)> m_startingNotice;
    QString m_attachError;
    std::atomic<bool> m_startCancelled{false};
};
