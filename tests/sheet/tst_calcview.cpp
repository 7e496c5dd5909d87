#include "OfficeFixture.h"
#include "SheetRig.h"
#include "sheet/CalcSpreadsheet.h"
#include "sheet/WorksheetSession.h"

#include <QProcess>
#include <QTest>

#include <sys/prctl.h>
#include <csignal>
#include <future>
#include <memory>

// The view of a visible office, on an X server of the suite's own (Xvfb on a free display):
// a new sheet follows its newest row.
class TstCalcView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void newSheetFollowsItsNewestRow();

private:
    // Runs a job on the spreadsheet thread and waits for it.
    template <typename T>
    T onSheetThread(const std::function<T(Spreadsheet &)> &job);

    QProcess m_xvfb;
    std::unique_ptr<ConnectedOffice> m_office;
};

void TstCalcView::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true); // the runs' recovery files
    // Xvfb picks a free display and names it on its output once it takes clients; it ends
    // with the suite however the suite ends.
    m_xvfb.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_xvfb.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                  QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp")});
    QVERIFY2(m_xvfb.waitForStarted(10000), "Xvfb did not start (package xvfb)");
    QByteArray display;
    while (!display.endsWith('\n') && m_xvfb.waitForReadyRead(30000))
        display += m_xvfb.readAllStandardOutput();
    QVERIFY2(display.trimmed().toInt() >= 0 && !display.trimmed().isEmpty(),
             "Xvfb named no display");
    qputenv("DISPLAY", ":" + display.trimmed());

    m_office = std::make_unique<ConnectedOffice>(OfficeOptions::Display::Visible);
    QString error;
    QVERIFY2(m_office->start(&error), qPrintable(error));
}

void TstCalcView::cleanupTestCase()
{
    m_office.reset();
    m_xvfb.terminate();
    m_xvfb.waitForFinished(10000);
}

template <typename T>
T TstCalcView::onSheetThread(const std::function<T(Spreadsheet &)> &job)
{
    // The job holds what it touches (see savedWorkbookSheets).
    auto done = std::make_shared<std::promise<T>>();
    m_office->thread().post([done, job](Spreadsheet &sheet) { done->set_value(job(sheet)); });
    return done->get_future().get();
}

// Rows as an interval run writes them, each after the last is in: the view (its scrolling
// part, below the frozen header) stays at the top for the first fifteen rows, then moves one
// row down with every row; rows that went in as one block end with the newest in view too.
void TstCalcView::newSheetFollowsItsNewestRow()
{
    SheetRunPlan plan;
    plan.sheetBaseName = QStringLiteral("time");
    auto out = std::make_shared<SheetRunOutput>(m_office->thread(), plan);
    QVERIFY(out->begin(textCells({"Measurement Time", "Z(ohm)", "deg(deg)"}), {}));
    auto visibleRows = [this] {
        return onSheetThread<QPair<int, int>>([this](Spreadsheet &sheet) {
            return qMakePair(sheet.firstVisibleRow(), m_office->calc().lastVisibleRow());
        });
    };
    const int scrollFrom = WorksheetSession::RowsBeforeScrolling;
    for (int line = 1; line <= 53; ++line) {
        out->writeRow(line, cellsFromTexts({"12:00:00", QString::number(line), "2"}));
        const auto [first, last] = visibleRows();
        // Sheet row 1 is the frozen header; the data line is the row's index from 0.
        QCOMPARE(first, std::max(1, line - scrollFrom));
        QVERIFY2(last >= line,
                 qPrintable(QStringLiteral("line %1, view to %2").arg(line).arg(last)));
    }
    for (int line = 54; line <= 120; ++line)
        out->writeRow(line, cellsFromTexts({"12:00:00", QString::number(line), "2"}));
    m_office->thread().waitIdle(std::chrono::seconds(60));
    const auto [first, last] = visibleRows();
    QCOMPARE(first, 120 - scrollFrom);
    QVERIFY(last >= 120);
    out->end(121);
    QVERIFY(!out->sheetLost());
}

QTEST_GUILESS_MAIN(TstCalcView)
#include "tst_calcview.moc"
