#pragma once

#include "core/output/CellValue.h"
#include "core/output/WrittenOutput.h"

#include <QVector>

// A worksheet destination of the sweep and interval runs (a new sheet, or the cursor of the
// active sheet), fed line by line from the instrument thread. The spreadsheet layer implements
// it; its calls never wait for the spreadsheet program except begin(), which must know whether
// the program can be reached before anything is sent to the instrument.
class WorksheetOutput
{
public:
    virtual ~WorksheetOutput() = default;

    // Reach the program, prepare the output sheet, write the header (line 0 from column 0) and
    // the settings block (line 1 on, columns 9 and 10: name and value of each setting row).
    // False when the program cannot be reached: nothing was written.
    virtual bool begin(const CellRow &header, const QVector<CellRow> &settingsBlock) = 0;
    // Data line `line` (from 1), its cells from column 0.
    virtual void writeRow(int line, const CellRow &cells) = 0;
    // End of a sweep pass or an interval run: back to the top of the sheet, then the chart;
    // rowCounter is one more than the number of data lines. Waits for the rows still queued.
    virtual void end(int rowCounter) = 0;
    // Why begin() failed, in words for the user (empty: the program was not found).
    virtual QString unreachableReason() const { return {}; }
    // After end(): the workbook and sheet written and the recovery copy; whether the sheet lacks
    // rows that the run measured.
    virtual QVector<WrittenOutput> writtenOutputs() const { return {}; }
    virtual bool rowsLost() const { return false; }
};

// The single acquisition's worksheet (behind `CursorWorksheetSink`): written at the active cell,
// synchronously, since the acquisition's message depends on the result.
class CursorWorksheet
{
public:
    virtual ~CursorWorksheet() = default;
    // EnsureWorkbook: reach the program, make sure a workbook with a sheet is open.
    virtual bool ensureWorkbook() = 0;
    // True once after ensureWorkbook() had to open a new workbook (the earlier one was closed):
    // the rows that follow need their header there too.
    virtual bool takeNewWorkbook() { return false; }
    // The cells at the active cell and to its right, then the cursor one row down; `header`
    // tells the header row from a data row. False when a spreadsheet operation failed (the
    // cells written before it stay).
    virtual bool writeRowAtCursor(const CellRow &cells, bool header) = 0;
    // The workbook and sheet written and the recovery copy (see WorksheetOutput).
    virtual QVector<WrittenOutput> writtenOutputs() const { return {}; }
    virtual bool rowsLost() const { return false; }
};
