#include "sheet/SheetRunOutput.h"

#include <future>

SheetRunOutput::SheetRunOutput(SheetThread &thread, SheetRunPlan plan)
    : m_thread(thread), m_state(std::make_shared<State>())
{
    m_state->plan = std::move(plan);
}

bool SheetRunOutput::begin(const QStringList &header, const QVector<QStringList> &settingsBlock)
{
    auto reached = std::make_shared<std::promise<bool>>();
    std::future<bool> answer = reached->get_future();
    std::shared_ptr<State> state = m_state;
    m_thread.post([state, reached, header, settingsBlock](Spreadsheet &sheet) {
        const SheetRunPlan &plan = state->plan;
        state->session = std::make_unique<WorksheetSession>(sheet, plan.destination, *plan.sheetNo);
        WorksheetSession &session = *state->session;
        const bool ok = session.attach();
        reached->set_value(ok);
        if (!ok)
            return;
        session.prepareOutputSheet(plan.sheetBaseName);
        session.writeLine(0, 0, header);
        for (int k = 0; k < settingsBlock.size(); ++k)
            session.writeLine(k + 1, 9, settingsBlock.at(k));
        session.freezeHeaderRow();
        if (session.newInstance() && plan.programStarted)
            plan.programStarted();
    });
    if (answer.wait_for(m_attachTimeout) != std::future_status::ready) {
        m_thread.abandon();
        return false;
    }
    m_stopped = false;
    return answer.get();
}

void SheetRunOutput::writeRow(int line, const QStringList &cells)
{
    std::shared_ptr<State> state = m_state;
    m_thread.post([state, line, cells](Spreadsheet &) {
        if (!state->session)
            return;
        WorksheetSession &session = *state->session;
        session.reactivateOutput();
        if (session.destination() == DataDestination::SheetCursor)
            session.fetchAnchor();
        session.writeLine(line, 0, cells);
        session.followLatestRow(line);
    });
}

void SheetRunOutput::end(int rowCounter)
{
    std::shared_ptr<State> state = m_state;
    m_thread.post([state, rowCounter](Spreadsheet &sheet) {
        if (!state->session)
            return;
        WorksheetSession &session = *state->session;
        session.scrollSheetToTop();
        if (!state->plan.buildChart)
            return;
        ChartInput input = state->plan.chart;
        input.sheetName = session.sheetName();
        input.destination = session.destination();
        input.row = rowCounter;
        state->plan.buildChart(sheet, input);
    });
    if (!m_thread.waitIdle(m_stall)) {
        m_thread.abandon();
        m_stopped = true;
    }
}
