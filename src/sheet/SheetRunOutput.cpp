/*
 * Writes a run's rows into a worksheet on the spreadsheet thread, while the caller's thread puts
 * the same rows into a recovery copy. For each pass, begin() posts the sheet's preparation and
 * waits only for the attach, writeRow() queues rows that a posted flush() takes together, and
 * end() posts the last chart steps and waits for the queue. Both threads share State: its mutex
 * guards the queue, the loss and the texts for the user, while the session and the chart flags are
 * used on the spreadsheet thread. Once missingFrom is set, later rows go to the recovery copy
 * only.
 */
#include "sheet/SheetRunOutput.h"

#include "sheet/SpreadsheetProgram.h"

#include <future>

SheetRunOutput::SheetRunOutput(SheetThread &thread, SheetRunPlan plan)
    : m_thread(thread), m_state(std::make_shared<State>())
{
    m_state->plan = std::move(plan);
}

SheetRunOutput::~SheetRunOutput() { endRecoveryCopy(); }

void SheetRunOutput::endRecoveryCopy(bool sheetKept)
{
    // The copy counts as kept elsewhere only if no row is missing and the spreadsheet thread was
    // not given up.
    m_recovery.close(sheetKept && !sheetLost() && !m_stopped);
}

void SheetRunOutput::keepInRecovery(const std::function<bool(RunRecoveryFile &)> &write)
{
    // Opening is tried once per run: after a failure, later rows skip the copy instead of trying
    // the folder again.
    if (!m_recoveryTried) {
        m_recoveryTried = true;
        m_recovery.open(m_state->plan.sheetBaseName);
    }
    if (m_recovery.problem().isEmpty())
        write(m_recovery);
    {
        // The path is copied into the shared state because the spreadsheet thread needs it for its
        // loss message and must not touch m_recovery.
        std::lock_guard lock(m_state->mutex);
        m_state->recoveryPath = m_recovery.path();
    }
    if (m_recovery.problem().isEmpty() || m_recoveryLostSaid)
        return;
    // Set before the callback, so the warning is given once although each later row comes through
    // here again.
    m_recoveryLostSaid = true;
    if (m_state->plan.recoveryLost)
        m_state->plan.recoveryLost(SpreadsheetProgram::recoveryLostMessage(m_recovery.problem()));
}

QString SheetRunOutput::State::lostMessage() const
{
    switch (loss) {
        case Loss::WorkbookClosed:
            return SpreadsheetProgram::workbookClosedMessage(missingFrom, recoveryPath);
        case Loss::SheetFull:
            return SpreadsheetProgram::sheetFullMessage(written.sheetName, missingFrom,
                                                        recoveryPath);
        case Loss::Gone:
            break;
    }
    return SpreadsheetProgram::sheetLostMessage(missingFrom, recoveryPath);
}

SheetRunOutput::State::Loss SheetRunOutput::State::lossOf(Spreadsheet &sheet) const
{
    // A full sheet is asked about first: its program still answers and its workbook is open, so
    // the test below would call it Gone.
    if (session && session->sheetFull())
        return Loss::SheetFull;
    return sheet.reachable() && !sheet.pinnedWorkbookOpen() ? Loss::WorkbookClosed : Loss::Gone;
}

void SheetRunOutput::State::markLost(qint64 fromLine, Loss why)
{
    std::function<void(const QString &)> tell;
    QString message;
    {
        std::lock_guard lock(mutex);
        // The first loss stands: a later one must not move missingFrom to a higher line and hide
        // the rows before it.
        if (missingFrom != 0)
            return;
        missingFrom = fromLine;
        loss = why;
        queued.clear();
        message = lostMessage();
        tell = plan.sheetLost;
    }
    // Called with the mutex released, since the callback may ask sheetLost() or
    // sheetLostMessage(), which lock it again.
    if (tell)
        tell(message);
}

// The rows queued since the last flush go into the sheet in one block: while the program
// keeps up that is one row, when rows queue it is all of them.
void SheetRunOutput::State::flush(Spreadsheet &sheet)
{
    QVector<CellRow> rows;
    int firstLine = 0;
    {
        std::lock_guard lock(mutex);
        // Cleared under the same lock that takes the queue, so a row added right after this block
        // posts a new flush and is not left waiting.
        flushPosted = false;
        rows.swap(queued);
        firstLine = queuedFirstLine;
        if (rows.isEmpty() || missingFrom != 0 || !session)
            return;
    }
    WorksheetSession &s = *session;
    s.reactivateOutput();
    if (!s.writeLines(firstLine, 0, rows)) {
        // Row by row, to find the first one the sheet lacks (a block may have been written
        // in part); a program that went away fails at once.
        for (int i = 0; i < rows.size(); ++i) {
            if (!s.writeLines(firstLine + i, 0, {rows.at(i)})) {
                markLost(firstLine + i, lossOf(sheet));
                return;
            }
        }
    }
    const int last = firstLine + int(rows.size()) - 1;
    {
        std::lock_guard lock(mutex);
        lastWritten = last;
    }
    s.followLatestRow(last);
    // A chart that holds for any rows is built once the first ones are in, over every planned
    // row, so that the pass waits after its last row only for what the office chose from them.
    ChartInput planned = plan.chart;
    planned.destination = s.destination();
    if (!chartBuilt && plan.buildChart && chartAheadOfRows(planned)) {
        // Set before building, so a chart that fails is not tried again with each flush.
        chartBuilt = true;
        buildChart(sheet, planned.plannedRows + 1, ChartInput::Steps::AheadOfRows);
    }
}

void SheetRunOutput::State::buildChart(Spreadsheet &sheet, int rowCounter, ChartInput::Steps steps)
{
    ChartInput input = plan.chart;
    input.steps = steps;
    input.sheetName = session->sheetName();
    input.destination = session->destination();
    input.row = rowCounter;
    input.dataColumns = dataColumns;
    QString failure;
    input.failure = &failure;
    if (plan.buildChart(sheet, input))
        return;
    const Loss why = lossOf(sheet);
    // Only a closed workbook or an unreachable program counts as a loss of rows here; with both
    // still there, the failure concerns the chart alone.
    if (why == Loss::WorkbookClosed || !sheet.reachable()) {
        // The program or the workbook went away: the sheet lacks every row after the last
        // one written.
        int from = 0;
        {
            std::lock_guard lock(mutex);
            // Read in a block of its own, because markLost() takes the mutex itself.
            from = lastWritten + 1;
        }
        markLost(from, why);
        return;
    }
    std::lock_guard lock(mutex);
    chartFailure = failure.isEmpty() ? QStringLiteral("a step of the chart failed.") : failure;
}

bool SheetRunOutput::begin(const CellRow &header, const QVector<CellRow> &settingsBlock)
{
    keepInRecovery([&](RunRecoveryFile &copy) {
        return copy.writeHead(cellTexts(settingsBlock), cellTexts(header));
    });
    {
        std::lock_guard lock(m_state->mutex);
        m_state->dataColumns = int(header.size());
        m_state->lastWritten = 0;
        // A sheet lost in an earlier pass stays lost: the rest of the run goes to the
        // recovery file only, the office is not started again.
        if (m_state->missingFrom != 0)
            return true;
    }
    // Shared with the task, which may still be running and set its answer after begin() has given
    // up waiting.
    auto reached = std::make_shared<std::promise<bool>>();
    std::future<bool> answer = reached->get_future();
    std::shared_ptr<State> state = m_state;
    m_thread.post([state, reached, header, settingsBlock](Spreadsheet &sheet) {
        const SheetRunPlan &plan = state->plan;
        state->chartBuilt = false; // a new pass, a new chart
        state->session = std::make_unique<WorksheetSession>(sheet, plan.destination, *plan.sheetNo);
        WorksheetSession &session = *state->session;
        bool ok = session.attach();
        if (!ok) {
            std::lock_guard lock(state->mutex);
            state->unreachable = sheet.attachError();
        }
        // The cursor is the user's, but never on a sheet that another run is writing.
        if (ok && plan.destination == DataDestination::SheetCursor) {
            const QString taken = session.cursorSheetOfAnotherRun();
            if (!taken.isEmpty()) {
                ok = false;
                std::lock_guard lock(state->mutex);
                state->unreachable = SpreadsheetProgram::cursorOnRunSheetMessage(taken);
            }
        }
        // Answered before the sheet is prepared, so begin() does not wait for that work. The
        // reason for a failure is stored earlier, so the caller can read it as soon as it has the
        // answer.
        reached->set_value(ok);
        if (!ok)
            return;
        using Workbook = WorksheetSession::Workbook;
        // With a workbook of its own, the run's first pass makes it and later passes add their
        // sheets to it; otherwise the active workbook is used.
        session.prepareOutputSheet(plan.sheetBaseName, !plan.ownWorkbook ? Workbook::Active
                                                       : state->prepared ? Workbook::Kept
                                                                         : Workbook::New);
        state->prepared = true;
        session.markOutputSheet();
        {
            std::lock_guard lock(state->mutex);
            state->written = {session.bookName(), session.sheetName(), session.origin(),
                              int(header.size())};
        }
        session.writeLine(0, 0, header);
        if (!settingsBlock.isEmpty())
            session.writeLines(1, 9, settingsBlock);
        session.freezeHeaderRow();
        if (session.newInstance() && plan.programStarted)
            plan.programStarted();
    });
    // The wait ends when the program answers, when the run is stopped (a start under way is
    // given up), or at the bound.
    const auto stopped = [this] {
        return m_stopRequested || (m_state->plan.stop && m_state->plan.stop->requested());
    };
    if (!m_thread.awaitAttach(answer, stopped, m_attachTimeout)) {
        std::lock_guard lock(m_state->mutex);
        m_state->unreachable = SpreadsheetProgram::notFoundMessage();
        return false;
    }
    m_stopped = false;
    return answer.get();
}

void SheetRunOutput::writeRow(int line, const CellRow &cells)
{
    // The recovery copy comes first, so it gets the row even when the sheet is already lost.
    keepInRecovery([&](RunRecoveryFile &copy) { return copy.writeRow(cellTexts(cells)); });
    std::shared_ptr<State> state = m_state;
    {
        std::lock_guard lock(state->mutex);
        if (state->missingFrom != 0)
            return;
        // Only the first line's number is kept, so rows must come with consecutive lines: 8, 9 and
        // 10 queued together are written from 8.
        if (state->queued.isEmpty())
            state->queuedFirstLine = line;
        state->queued.append(cells);
        // A flush already posted will take this row too, so a slow program gets one larger block
        // instead of a growing list of tasks.
        if (state->flushPosted)
            return;
        state->flushPosted = true;
    }
    m_thread.post([state](Spreadsheet &sheet) { state->flush(sheet); });
}

void SheetRunOutput::end(int rowCounter)
{
    std::shared_ptr<State> state = m_state;
    m_thread.post([state, rowCounter](Spreadsheet &sheet) {
        if (!state->session)
            return;
        // Frees the sheet on each way out of the task, including the early returns for a lost
        // sheet or a run without rows.
        struct FreeSheet {
            WorksheetSession &session;
            ~FreeSheet() { session.freeOutputSheet(); }
        } freeSheet{*state->session};
        {
            std::lock_guard lock(state->mutex);
            if (state->missingFrom != 0)
                return;
        }
        state->session->scrollSheetToTop();
        // No chart over a sheet without rows (a run stopped before its first row).
        if (!state->plan.buildChart || rowCounter <= 1)
            return;
        if (!state->chartBuilt) {
            state->buildChart(sheet, rowCounter);
            return;
        }
        ChartInput planned = state->plan.chart;
        planned.destination = state->session->destination();
        bool builtAhead = false;
        {
            std::lock_guard lock(state->mutex);
            builtAhead = state->chartFailure.isEmpty();
        }
        // A chart built ahead gets its remaining steps only if no chart failure is recorded and it
        // has steps that depend on the rows.
        if (builtAhead && chartReadsAfterRows(planned))
            state->buildChart(sheet, rowCounter, ChartInput::Steps::AfterRows);
    });
    if (!m_thread.waitIdle(m_stall)) {
        // Giving the thread up lets the run finish its own end steps; m_stopped also keeps the
        // recovery copy from being marked as kept elsewhere.
        m_thread.abandon();
        m_stopped = true;
        int lastWritten = 0;
        {
            std::lock_guard lock(m_state->mutex);
            lastWritten = m_state->lastWritten;
        }
        if (lastWritten + 1 < rowCounter)
            m_state->markLost(lastWritten + 1, State::Loss::Gone);
    }
}

bool SheetRunOutput::sheetLost() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->missingFrom != 0;
}

QString SheetRunOutput::sheetLostMessage() const
{
    std::lock_guard lock(m_state->mutex);
    if (m_state->missingFrom == 0)
        return {};
    return m_state->lostMessage();
}

QString SheetRunOutput::unreachableReason() const
{
    std::lock_guard lock(m_state->mutex);
    // Falls back to the general message when the task stored no reason of its own.
    return m_state->unreachable.isEmpty() ? SpreadsheetProgram::notFoundMessage()
                                          : m_state->unreachable;
}

QString SheetRunOutput::chartFailure() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->chartFailure;
}

WrittenSheet SheetRunOutput::writtenSheet() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->written;
}

QVector<WrittenOutput> SheetRunOutput::writtenOutputs() const
{
    QVector<WrittenOutput> outputs;
    const WrittenSheet sheet = writtenSheet();
    // The name stays empty until a pass has prepared its sheet; a sheet lost later is still
    // listed, as it holds the rows before the loss.
    if (!sheet.sheetName.isEmpty())
        outputs.append({QStringLiteral("sheet"), {}, sheet.bookName, sheet.sheetName});
    if (const QString copy = recoveryPath(); !copy.isEmpty())
        outputs.append({QStringLiteral("recovery"), copy, {}, {}});
    return outputs;
}
