#include "sheet/WorksheetSession.h"

WorksheetSession::WorksheetSession(Spreadsheet &sheet, DataDestination destination, int &sheetNo)
    : m_sheet(sheet), m_destination(destination), m_sheetNo(sheetNo)
{
}

bool WorksheetSession::attempt(const std::function<void()> &operation)
{
    try {
        operation();
        return true;
    } catch (const SheetFullError &) {
        ++m_failed;
        m_sheetFull = true;
        return false;
    } catch (const SheetError &) {
        ++m_failed;
        return false;
    }
}

bool WorksheetSession::attach()
{
    m_newInstance = false;
    return m_sheet.attach(&m_newInstance);
}

// The sheet name is the base name, a blank and the number ("time" and 1 give "time 1").
static QString numberedSheetName(const QString &baseName, int number)
{
    return baseName + QLatin1Char(' ') + QString::number(number);
}

void WorksheetSession::nameNewSheet(const QString &baseName)
{
    // The first free number is taken; a name taken by another sheet is refused and the next
    // number tried. After the bound the sheet keeps the name the program gave it.
    for (int attempts = 0; attempts < NamingAttempts; ++attempts) {
        const QString name = numberedSheetName(baseName, m_sheetNo + 1);
        ++m_sheetNo;
        try {
            m_sheet.setActiveSheetName(name);
            return;
        } catch (const SheetError &) {
        }
    }
}

void WorksheetSession::prepareOutputSheet(const QString &baseName, Workbook workbook)
{
    // The run starts on the workbook the user has active, and keeps to it whatever is
    // activated later.
    if (workbook != Workbook::Kept)
        attempt([&] { m_sheet.followActiveWorkbook(); });
    int workbooks = -1;
    if (workbook != Workbook::New)
        attempt([&] { workbooks = m_sheet.workbookCount(); });
    if (workbooks == 0 || workbook == Workbook::New) {
        attempt([&] {
            if (workbook == Workbook::New)
                m_sheet.addOwnWorkbook();
            else
                m_sheet.addWorkbook();
        });
        m_sheetNo = 1;
        attempt([&] { m_sheet.addSheet(); });
        attempt([&] { m_sheet.setActiveSheetName(numberedSheetName(baseName, 1)); });
    } else if (m_destination == DataDestination::NewSheet) {
        // The workbook is taken before the sheet is added: another run in the same office
        // may make its own workbook the active one between any two steps.
        attempt([&] { m_sheet.pinActiveWorkbook(); });
        attempt([&] { m_sheet.addSheet(); });
        attempt([&] { m_sheet.moveActiveSheetFirst(); });
        nameNewSheet(baseName);
    }
    attempt([&] { m_sheet.pinActiveWorkbook(); });
    attempt([&] { m_bookName = m_sheet.activeWorkbookName(); });
    attempt([&] { m_sheetName = m_sheet.activeSheetName(); });
    if (m_destination == DataDestination::SheetCursor)
        fetchAnchor();
}

QString WorksheetSession::cursorSheetOfAnotherRun()
{
    QString name;
    bool taken = false;
    attempt([&] {
        m_sheet.followActiveWorkbook();
        name = m_sheet.activeSheetName();
        taken = m_sheet.sheetWrittenByAnotherRun(name);
    });
    return taken ? name : QString();
}

void WorksheetSession::markOutputSheet()
{
    attempt([&] { m_sheet.markRunSheet(m_sheetName); });
}

void WorksheetSession::freeOutputSheet()
{
    attempt([&] { m_sheet.freeRunSheet(); });
}

void WorksheetSession::fetchAnchor()
{
    attempt([&] { m_anchor = m_sheet.activeCell(); });
}

SheetCell WorksheetSession::cellOf(int line, int column) const
{
    if (m_destination == DataDestination::NewSheet)
        return {column, line};
    return {m_anchor.column + column, m_anchor.row + line};
}

void WorksheetSession::writeLine(int line, int column, const CellRow &cells)
{
    attempt([&] { m_sheet.writeCells(m_sheetName, cellOf(line, column), cells); });
}

bool WorksheetSession::writeLines(int firstLine, int column, const QVector<CellRow> &rows)
{
    return attempt([&] { m_sheet.writeBlock(m_sheetName, cellOf(firstLine, column), rows); });
}

void WorksheetSession::freezeHeaderRow()
{
    if (m_destination != DataDestination::NewSheet)
        return;
    attempt([&] { m_sheet.activateSheet(m_sheetName); });
    attempt([&] { m_sheet.freezeHeaderRow(); });
}

void WorksheetSession::reactivateOutput()
{
    attempt([&] { m_sheet.activateWorkbook(m_bookName); });
    attempt([&] { m_sheet.activateSheet(m_sheetName); });
}

void WorksheetSession::followLatestRow(int row)
{
    if (m_destination != DataDestination::NewSheet || row <= RowsBeforeScrolling)
        return;
    // One row further for every row past the first ones: the newest row stays in view.
    attempt([&] { m_sheet.setFirstVisibleRow(row - RowsBeforeScrolling); });
}

void WorksheetSession::scrollSheetToTop()
{
    attempt([&] { m_sheet.setFirstVisibleRow(0); });
}
