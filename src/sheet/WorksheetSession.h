#pragma once

#include "core/output/DataDestination.h"
#include "sheet/Spreadsheet.h"

#include <QString>
#include <QStringList>

#include <functional>

// The worksheet steps that the sweep and interval runs share: attach, prepare and name the
// output sheet, write cells by (line, column), keep the header and the latest row in view.
// The new sheet destination writes to the run's new sheet, the cursor destination relative to
// the cell that was active when the run started, on that sheet. Each failing
// spreadsheet operation is skipped and counted; the run goes on.
class WorksheetSession
{
public:
    // Attempts at naming a new sheet before it keeps the name the program gave it.
    static constexpr int NamingAttempts = 1000;
    // FollowLatestRow scrolls after rows above this one.
    static constexpr int RowsBeforeScrolling = 15;

    // sheetNo is the window's SheetNo: the number last used in an output sheet name.
    WorksheetSession(Spreadsheet &sheet, DataDestination destination, int &sheetNo);

    // AttachSpreadsheet: false when the program can be neither reached nor started.
    bool attach();
    bool newInstance() const { return m_newInstance; }

    // Which workbook the output sheet goes into: the one the user has active, a new one of the
    // run's own, or the one the run's earlier pass took.
    enum class Workbook { Active, New, Kept };
    // PrepareOutputSheet: a workbook, a new named sheet where the destination asks for it,
    // then BookName and SheetName read back.
    void prepareOutputSheet(const QString &baseName, Workbook workbook = Workbook::Active);
    // The cursor destination's sheet when another run of the program is writing it (empty
    // when it is free): the cursor run must not write over that run's rows.
    QString cursorSheetOfAnotherRun();
    // The output sheet is marked as this run's while it writes, and freed at the end.
    void markOutputSheet();
    void freeOutputSheet();
    // The anchor of the cursor destination: the active cell, fetched with the sheet when the
    // run starts; the run keeps writing there whatever is selected or activated later.
    void fetchAnchor();
    // WriteOutputCell for consecutive cells of one line from `column`.
    void writeLine(int line, int column, const CellRow &cells);
    // Lines firstLine, firstLine + 1, ... from `column`, in one operation. False when it
    // failed (the failure is counted too).
    bool writeLines(int firstLine, int column, const QVector<CellRow> &rows);
    void freezeHeaderRow();
    void reactivateOutput();
    void followLatestRow(int row);
    void scrollSheetToTop();

    DataDestination destination() const { return m_destination; }
    // The cell of line 0, column 0: A1 on a new sheet, the anchor at the cursor.
    SheetCell origin() const { return cellOf(0, 0); }
    const QString &bookName() const { return m_bookName; }
    const QString &sheetName() const { return m_sheetName; }
    int failedOperations() const { return m_failed; }
    // A write failed because the sheet has no more rows.
    bool sheetFull() const { return m_sheetFull; }

private:
    // Runs one spreadsheet operation; a failure is counted and skipped.
    bool attempt(const std::function<void()> &operation);
    SheetCell cellOf(int line, int column) const;
    void nameNewSheet(const QString &baseName);

    Spreadsheet &m_sheet;
    DataDestination m_destination;
    int &m_sheetNo;
    bool m_newInstance = false;
    QString m_bookName;
    QString m_sheetName;
    SheetCell m_anchor;
    int m_failed = 0;
    bool m_sheetFull = false;
};
