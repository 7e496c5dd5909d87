#include "sheet/CursorSheetOutput.h"

#include "sheet/SpreadsheetProgram.h"

#include <future>
#include <utility>

CursorSheetOutput::CursorSheetOutput(SheetThread &thread) : m_thread(thread) {}

CursorSheetOutput::~CursorSheetOutput() { m_recovery.close(*m_reached && !sheetLost()); }

CursorSheetOutput::Answer CursorSheetOutput::runAndWait(
    const std::function<Answer(Spreadsheet &)> &job)
{
    auto result = std::make_shared<std::promise<Answer>>();
    std::future<Answer> answer = result->get_future();
    m_thread.post([job, result](Spreadsheet &sheet) {
        Answer a = Answer::Failed;
        try {
            a = job(sheet);
        } catch (const SheetError &) {
        }
        // A failure with the office or the workbook gone is a loss, not one failed row.
        if (a == Answer::Failed && !sheet.reachable())
            a = Answer::Lost;
        else if (a == Answer::Failed && !sheet.pinnedWorkbookOpen())
            a = Answer::Closed;
        result->set_value(a);
    });
    if (answer.wait_for(m_timeout) != std::future_status::ready) {
        m_thread.abandon(); // the program stopped answering
        return Answer::Lost;
    }
    return answer.get();
}

void CursorSheetOutput::markLost(qint64 missingFrom, bool closed)
{
    QString message;
    {
        std::lock_guard lock(m_mutex);
        if (!m_lostMessage.isEmpty())
            return;
        m_lostMessage =
            closed ? SpreadsheetProgram::workbookClosedMessage(missingFrom, m_recovery.path())
                   : SpreadsheetProgram::sheetLostMessage(missingFrom, m_recovery.path());
        message = m_lostMessage;
    }
    if (m_lostNotice)
        m_lostNotice(message);
}

QString CursorSheetOutput::takeRefusal()
{
    std::lock_guard lock(m_mutex);
    const QString sheet = std::exchange(*m_refusedSheet, QString());
    return sheet.isEmpty() ? QString() : SpreadsheetProgram::cursorOnRunSheetMessage(sheet);
}

QString CursorSheetOutput::sheetLostMessage() const
{
    std::lock_guard lock(m_mutex);
    return m_lostMessage;
}

bool CursorSheetOutput::ensureWorkbook()
{
    if (sheetLost())
        return true; // the rows go to the recovery file
    std::function<void()> started = m_started;
    auto newWorkbook = m_newWorkbook;
    auto reached = m_reached;
    const Answer a = runAndWait([started, newWorkbook, reached](Spreadsheet &sheet) {
        // Once reached, the office and the workbook of the first acquisition are the ones
        // written to: one that went away is not replaced by a new one.
        if (*reached)
            return !sheet.reachable()            ? Answer::Lost
                   : !sheet.pinnedWorkbookOpen() ? Answer::Closed
                                                 : Answer::Done;
        bool newInstance = false;
        if (!sheet.attach(&newInstance))
            return Answer::Failed;
        bool opened = false;
        try {
            sheet.followActiveWorkbook(); // the user's active workbook, not a run's
            if (sheet.workbookCount() == 0) {
                sheet.addWorkbook();
                opened = true;
            } else if (sheet.sheetCount() == 0) {
                sheet.addSheet();
                opened = true;
            }
            sheet.pinActiveWorkbook();
        } catch (const SheetError &) {
            // Reached all the same: the write that follows reports its own failure.
        }
        *reached = true;
        if (opened)
            newWorkbook->store(true);
        if ((newInstance || opened) && started)
            started();
        return Answer::Done;
    });
    if ((a == Answer::Lost || a == Answer::Closed) && *m_reached) {
        markLost(m_dataRows + 1, a == Answer::Closed);
        return true;
    }
    return a == Answer::Done;
}

bool CursorSheetOutput::writeRowAtCursor(const CellRow &cells, bool header)
{
    if (!m_recoveryTried) {
        m_recoveryTried = true;
        m_recovery.open(QStringLiteral("acquisition"));
    }
    if (m_recovery.problem().isEmpty())
        m_recovery.writeRow(cellTexts(cells));
    if (!m_recovery.problem().isEmpty() && !m_recoveryLostSaid) {
        m_recoveryLostSaid = true; // said once, when the copy was lost
        if (m_recoveryLostNotice)
            m_recoveryLostNotice(SpreadsheetProgram::recoveryLostMessage(m_recovery.problem()));
    }
    if (!header)
        ++m_dataRows;
    if (sheetLost())
        return true; // kept in the recovery file
    auto refusedSheet = m_refusedSheet;
    const Answer a = runAndWait([cells, refusedSheet](Spreadsheet &sheet) {
        // Never over the rows of another run: the user's cursor may be on its sheet.
        const QString active = sheet.activeSheetName();
        if (sheet.sheetWrittenByAnotherRun(active)) {
            *refusedSheet = active;
            return Answer::Refused;
        }
        const SheetCell anchor = sheet.activeCell();
        sheet.writeCells(QString(), anchor, cells);
        sheet.selectCell({anchor.column, anchor.row + 1});
        return Answer::Done;
    });
    if (a == Answer::Lost || a == Answer::Closed) {
        markLost(header ? m_dataRows + 1 : m_dataRows, a == Answer::Closed);
        return true;
    }
    return a == Answer::Done;
}

QVector<WrittenOutput> CursorSheetOutput::writtenOutputs() const
{
    QVector<WrittenOutput> outputs; // the cursor's sheet is the user's choice, not known here
    if (const QString copy = recoveryPath(); !copy.isEmpty())
        outputs.append({QStringLiteral("recovery"), copy, {}, {}});
    return outputs;
}
