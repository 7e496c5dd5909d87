#include "RunRig.h"
#include "SheetRig.h"
#include "TestFiles.h"
#include "TestPaths.h"
#include "core/interval/IntervalRun.h"
#include "core/single/SingleAcquisition.h"
#include "core/sweep/SweepRun.h"
#include "sheet/CursorSheetOutput.h"
#include "sheet/IntervalChart.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <thread>

class TstSheetOutput : public QObject
{
    Q_OBJECT
private slots:
    void unreachableProgramEndsBeforeAnythingIsSent();
    void hungProgramDoesNotHoldTheRun();
    void slowProgramLosesNoRow();
    void chartAtTheEndOfTheRun();
    void chartBesideEveryWrittenColumn();
    void chartOnlyOverRowsAndFailuresReported();
    void chartAheadOfTheRows_data();
    void chartAheadOfTheRows();
    void queuedRowsGoInAsOneBlock();
    void sheetThatStopsTakingRowsIsReported();
    void recoveryCopyThatCannotBeKept();
    void stopEndsTheWaitForAStartThatBeginsLater();
    void singleAcquisitionAtTheCursor();
    void singleAcquisitionFailure_data();
    void singleAcquisitionFailure();
};

namespace {

SweepRunSetup sweepSetup(int points)
{
    SweepRunSetup setup;
    setup.modelIndex = ModelIndex::M7660;
    for (int i = 1; i <= points; ++i)
        setup.settingValues << QString::number(i * 100);
    setup.valueCount = 2;
    setup.captions = QStringList{"Z", "deg"};
    setup.units = QStringList{"ohm", "deg"};
    setup.destination = DataDestination::NewSheet;
    return setup;
}

} // namespace

void TstSheetOutput::unreachableProgramEndsBeforeAnythingIsSent()
{
    SheetRig rig;
    rig.sheet->setReachable(false);
    RunRig run(QStringLiteral("sheet-unreachable"));
    run.channel.useDefaultInstrument();
    WorksheetSink sink(rig.output({}));
    const SweepRunSetup setup = sweepSetup(3);
    const RunOutcome outcome = SweepRun(run.channel, setup, sink, run.observer, run.stop).run();
    QCOMPARE(outcome.end, RunEnd::SpreadsheetNotFound);
    QVERIFY(run.channel.sent().isEmpty());
}

void TstSheetOutput::hungProgramDoesNotHoldTheRun()
{
    SheetRig rig;
    rig.sheet->holdOperation(QStringLiteral("writeCells"), 2); // the first data row hangs
    RunRig run(QStringLiteral("sheet-hung"));
    run.channel.useDefaultInstrument();
    SheetRunPlan plan;
    plan.sheetBaseName = QStringLiteral("Frequency Characteristics");
    auto out = rig.output(plan);
    out->setStallTimeout(std::chrono::milliseconds(300));
    WorksheetSink sink(out);
    const SweepRunSetup setup = sweepSetup(50);
    QElapsedTimer clock;
    clock.start();
    SweepRun sweep(run.channel, setup, sink, run.observer, run.stop);
    sweep.setPacingClock(run.clock);
    const RunOutcome outcome = sweep.run();
    // Every point measured, the end steps sent, within the stall bound and not held forever.
    QCOMPARE(outcome.end, RunEnd::Finished);
    QCOMPARE(outcome.rowsWritten, 50);
    QCOMPARE(run.channel.sent().last(), QStringLiteral("TRIG INT"));
    QVERIFY(clock.elapsed() < 5000);
    QVERIFY(out->stoppedAnswering());
    QTRY_COMPARE(rig.thread->pending(), size_t(0)); // the queue was given up, the thread is free
}

void TstSheetOutput::slowProgramLosesNoRow()
{
    SheetRig rig;
    rig.sheet->holdOperation(QStringLiteral("writeCells"), 2);
    RunRig run(QStringLiteral("sheet-slow"));
    run.channel.useDefaultInstrument();
    SheetRunPlan plan;
    plan.sheetBaseName = QStringLiteral("Frequency Characteristics");
    auto out = rig.output(plan);
    WorksheetSink sink(out);
    const SweepRunSetup setup = sweepSetup(200);
    // The program answers again a little later; meanwhile the rows queue in order.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        rig.sheet->release();
    });
    SweepRun sweep(run.channel, setup, sink, run.observer, run.stop);
    sweep.setPacingClock(run.clock);
    const qint64 rows = sweep.run().rowsWritten;
    releaser.join();
    QCOMPARE(rows, 200);
    QVERIFY(!out->stoppedAnswering());
    const auto s = rig.sheet->sheet(QStringLiteral("Frequency Characteristics 1"));
    for (int r = 1; r <= 200; ++r)
        QCOMPARE(s.cells.value({0, r}), QString::number(r * 100));
}

void TstSheetOutput::chartAtTheEndOfTheRun()
{
    SheetRig rig;
    RunRig run(QStringLiteral("sheet-chart"));
    run.channel.useDefaultInstrument();
    SheetRunPlan plan;
    plan.sheetBaseName = QStringLiteral("time");
    plan.buildChart = buildIntervalChart;
    plan.chart.captions = QStringList{"Z", "deg"};
    plan.chart.units = QStringList{"ohm", "deg"};
    plan.chart.options.create = true;
    auto out = rig.output(plan);
    IntervalRunSetup setup;
    setup.destination = DataDestination::NewSheet;
    setup.count = 20;
    setup.captions = plan.chart.captions;
    setup.units = plan.chart.units;
    IntervalRun interval(run.channel, setup, nullptr, run.stop, run.observer, run.clock);
    interval.setWorksheet(out.get());
    QCOMPARE(interval.run().rowsWritten, 20);
    const QStringList calls = rig.sheet->calls();
    // Scrolled back to the top just before the chart.
    QCOMPARE(calls.at(calls.indexOf(QStringLiteral("addScatterChart")) - 2),
             QStringLiteral("setFirstVisibleRow"));
    const auto charts = rig.sheet->charts();
    QCOMPARE(charts.size(), 1);
    QCOMPARE(charts.first().sheet, QStringLiteral("time 1"));
    QCOMPARE(charts.first().series.first().x, (SheetColumnRange{0, 1, 20}));
}

namespace {

// The interval chart plan of Z and deg.
SheetRunPlan intervalChartPlan()
{
    SheetRunPlan plan;
    plan.sheetBaseName = QStringLiteral("time");
    plan.buildChart = buildIntervalChart;
    plan.chart.captions = QStringList{"Z", "deg"};
    plan.chart.units = QStringList{"ohm", "deg"};
    plan.chart.options.create = true;
    return plan;
}

} // namespace

// With the monitor values the rows take columns A to E: the chart starts two columns right of
// them, not over Vmoni and Imoni.
void TstSheetOutput::chartBesideEveryWrittenColumn()
{
    SheetRig rig;
    auto out = rig.output(intervalChartPlan());
    QVERIFY(
        out->begin(textCells({"Measurement Time", "Z(ohm)", "deg(deg)", "Vmoni(V)", "Imoni(A)"}),
                   {}));
    out->writeRow(1, cellsFromTexts({"12:00:00", "1", "2", "3", "4"}));
    out->end(2);
    const auto charts = rig.sheet->charts();
    QCOMPARE(charts.size(), 1);
    QCOMPARE(charts.first().chartColumn, 6); // column G, past Imoni in E
}

// A run stopped before its first row gets no chart; a chart that cannot be made is reported.
void TstSheetOutput::chartOnlyOverRowsAndFailuresReported()
{
    SheetRig rig;
    auto empty = rig.output(intervalChartPlan());
    QVERIFY(empty->begin(textCells({"Measurement Time", "Z(ohm)", "deg(deg)"}), {}));
    empty->end(1);
    QVERIFY(rig.sheet->charts().isEmpty());
    QVERIFY(empty->chartFailure().isEmpty());

    rig.sheet->failOperation(QStringLiteral("addScatterChart"));
    auto failing = rig.output(intervalChartPlan());
    QVERIFY(failing->begin(textCells({"Measurement Time", "Z(ohm)", "deg(deg)"}), {}));
    failing->writeRow(1, cellsFromTexts({"12:00:00", "1", "2"}));
    failing->end(2);
    QVERIFY(!failing->chartFailure().isEmpty());
    QVERIFY(!failing->sheetLost()); // the rows are all there
}

void TstSheetOutput::chartAheadOfTheRows_data()
{
    QTest::addColumn<bool>("xLog");
    QTest::addColumn<bool>("coleCole");
    QTest::addColumn<int>("plannedRows");
    QTest::addColumn<bool>("ahead");
    QTest::addColumn<double>("officeStart"); // where the program starts a linear axis at the end
    QTest::addColumn<double>("crossing");    // where the vertical axis crosses the horizontal one
    QTest::addColumn<int>("crossingsSet");
    // A chart whose limits hold for any rows is built before the rows are all in; a linear
    // axis's minimum, where the vertical axis crosses, is read after them and set when it is
    // not where the chart crosses already.
    QTest::newRow("logarithmic frequency axis")
        << true << false << 20 << true << 50.0 << 100.0 << 1;
    QTest::newRow("linear axis: its minimum read at the end")
        << false << false << 20 << true << 50.0 << 50.0 << 2;
    QTest::newRow("linear axis starting at 0: left as crossed")
        << false << false << 20 << true << 0.0 << 0.0 << 1;
    QTest::newRow("Cole-Cole: built at the end") << true << true << 20 << false << 50.0 << 0.0 << 0;
    QTest::newRow("row count not known") << true << false << 0 << false << 50.0 << 100.0 << 1;
}

// A sweep chart that holds for any rows is built once the first row is in, over every planned
// row, and not again at the end, where only the horizontal axis's minimum is read again; a
// failure of it is reported at the end of the pass.
void TstSheetOutput::chartAheadOfTheRows()
{
    QFETCH(bool, xLog);
    QFETCH(bool, coleCole);
    QFETCH(int, plannedRows);
    QFETCH(bool, ahead);
    QFETCH(double, officeStart);
    QFETCH(double, crossing);
    QFETCH(int, crossingsSet);
    SheetRig rig;
    SheetRunPlan plan;
    plan.sheetBaseName = QStringLiteral("Frequency Characteristics");
    plan.buildChart = buildSweepChart;
    plan.chart.captions = QStringList{"Z", "deg", "Rs", "X"};
    plan.chart.units = QStringList{"ohm", "deg", "ohm", "ohm"};
    plan.chart.options.create = true;
    plan.chart.options.xLog = xLog;
    plan.chart.options.coleCole = coleCole;
    plan.chart.plannedRows = plannedRows;
    plan.chart.listMinDecade = 100;
    // Where the program starts a linear axis for the first row, and for all five.
    rig.sheet->setAutomaticLimits(ChartAxis::X, 90, 110);
    auto out = rig.output(plan);
    QVERIFY(out->begin(textCells({"Frequency", "Z(ohm)", "deg(deg)", "Rs(ohm)", "X(ohm)"}), {}));
    const QStringList values{"1500", "-45", "1000", "-1000"};
    out->writeRow(1, cellsFromTexts(QStringList{"100"} + values));
    rig.settle();
    QCOMPARE(rig.sheet->charts().size(), ahead ? 1 : 0);
    if (ahead)
        QCOMPARE(rig.sheet->charts().first().series.first().x, (SheetColumnRange{0, 1, 20}));
    for (int line = 2; line <= 5; ++line)
        out->writeRow(line, cellsFromTexts(QStringList{QString::number(line * 100)} + values));
    rig.settle();
    rig.sheet->setAutomaticLimits(ChartAxis::X, officeStart, 600);
    out->end(6); // stopped after five rows
    const auto charts = rig.sheet->charts();
    QCOMPARE(charts.size(), 1);
    const int lastRow = ahead ? 20 : 5;
    QCOMPARE(charts.first().series.first().y.lastRow, lastRow);
    if (!coleCole)
        QCOMPARE(charts.first().axes.value(ChartAxis::X).crossesAt, crossing);
    QCOMPARE(rig.sheet->calls().count(QStringLiteral("setCrossesAt")), crossingsSet);

    rig.sheet->failOperation(QStringLiteral("addScatterChart"));
    auto failing = rig.output(plan);
    QVERIFY(
        failing->begin(textCells({"Frequency", "Z(ohm)", "deg(deg)", "Rs(ohm)", "X(ohm)"}), {}));
    failing->writeRow(1, cellsFromTexts(QStringList{"100"} + values));
    failing->end(2);
    QVERIFY(!failing->chartFailure().isEmpty());
    QVERIFY(!failing->sheetLost());
}

// Rows that arrive while the program is busy wait, and then go in as one block, in order.
void TstSheetOutput::queuedRowsGoInAsOneBlock()
{
    SheetRig rig;
    SheetRunPlan plan;
    plan.sheetBaseName = QStringLiteral("time");
    auto out = rig.output(plan);
    QVERIFY(out->begin(textCells({"Measurement Time", "Z(ohm)"}), {}));
    rig.settle();
    rig.sheet->holdOperation(QStringLiteral("writeCells"), 0);
    out->writeRow(1, cellsFromTexts({"12:00:01", "1"}));
    // Row 1 is being written (the header was the first write), held there.
    QTRY_COMPARE(rig.sheet->calls().count(QStringLiteral("writeCells")), 2);
    for (int line = 2; line <= 50; ++line)
        out->writeRow(line, cellsFromTexts({"12:00:02", QString::number(line)}));
    QCOMPARE(rig.thread->pending(), size_t(2)); // row 1, and one block for the other 49
    rig.sheet->release();
    out->end(51);
    const auto s = rig.sheet->sheet(QStringLiteral("time 1"));
    for (int line = 2; line <= 50; ++line)
        QCOMPARE(s.cells.value({1, line}), QString::number(line));
    QVERIFY(!out->sheetLost());
}

// From the row that cannot be written on, the sheet is given up and that is said at once, with
// the row and the recovery file that holds every row.
void TstSheetOutput::sheetThatStopsTakingRowsIsReported()
{
    SheetRig rig;
    SheetRunPlan plan;
    plan.sheetBaseName = QStringLiteral("time");
    QString told;
    plan.sheetLost = [&told](const QString &message) { told = message; };
    auto out = rig.output(plan);
    QVERIFY(out->begin(textCells({"Measurement Time", "Z(ohm)"}),
                       cellRowsFromTexts({{"FREQ    ", "1kHz"}})));
    out->writeRow(1, cellsFromTexts({"12:00:01", "1"}));
    rig.settle();
    rig.sheet->failOperation(QStringLiteral("writeCells")); // the workbook was closed
    out->writeRow(2, cellsFromTexts({"12:00:02", "2"}));
    rig.settle();
    QVERIFY(told.contains(QStringLiteral("from data row 2 on")));
    QVERIFY(told.contains(out->recoveryPath()));
    out->writeRow(3, cellsFromTexts({"12:00:03", "3,5"}));
    out->end(4);
    QVERIFY(out->sheetLost());
    QCOMPARE(out->sheetLostMessage(), told);
    QCOMPARE(rig.sheet->sheet(QStringLiteral("time 1")).cells.value({1, 1}), QStringLiteral("1"));
    QCOMPARE(fileLines(out->recoveryPath()),
             (QStringList{"FREQ    ,1kHz", "Measurement Time,Z(ohm)", "12:00:01,1", "12:00:02,2",
                          "12:00:03,\"3,5\""}));
}

// A recovery copy that cannot be kept is said once, when the run starts; the run goes on, and
// the sheet's loss later names no file.
void TstSheetOutput::recoveryCopyThatCannotBeKept()
{
    const QString dir = freshTestDir(QStringLiteral("sheet-recovery-blocked"));
    QFile blocker(dir + QStringLiteral("/home"));
    QVERIFY(blocker.open(QIODevice::WriteOnly)); // a plain file where the home folder would be
    blocker.close();
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(blocker.fileName()));
    const auto restore = qScopeGuard([&] { qputenv("HOME", home); });
    SheetRig rig;
    SheetRunPlan plan;
    plan.sheetBaseName = QStringLiteral("time");
    QStringList warned;
    QString told;
    plan.recoveryLost = [&warned](const QString &message) { warned << message; };
    plan.sheetLost = [&told](const QString &message) { told = message; };
    auto out = rig.output(plan);
    QVERIFY(out->begin(textCells({"Measurement Time", "Z(ohm)"}), {}));
    QCOMPARE(warned.size(), 1);
    QVERIFY2(warned.first().contains(QLatin1String("recovery copy of this run cannot be kept")) &&
                 warned.first().contains(blocker.fileName()),
             qPrintable(warned.first()));
    out->writeRow(1, cellsFromTexts({"12:00:01", "1"}));
    rig.settle();
    rig.sheet->failOperation(QStringLiteral("writeCells"));
    out->writeRow(2, cellsFromTexts({"12:00:02", "2"}));
    rig.settle();
    out->end(3);
    QCOMPARE(warned.size(), 1);
    QVERIFY(out->recoveryPath().isEmpty());
    QVERIFY2(told.contains(QLatin1String("from data row 2 on")) &&
                 told.contains(QLatin1String("no recovery copy")) && !told.contains(dir),
             qPrintable(told));
    QCOMPARE(out->sheetLostMessage(), told);

    // Acquisitions at the cursor say it once too, and go on writing to the sheet.
    SheetRig cursorRig;
    cursorRig.sheet->addWorkbookWithSheets(QStringLiteral("Book1"), {QStringLiteral("Sheet1")});
    CursorSheetOutput cursor(*cursorRig.thread);
    QStringList cursorWarned;
    cursor.setRecoveryLost([&cursorWarned](const QString &message) { cursorWarned << message; });
    QVERIFY(cursor.ensureWorkbook());
    QVERIFY(cursor.writeRowAtCursor(textCells({"Z"}), true));
    QVERIFY(cursor.writeRowAtCursor(cellsFromTexts({"1.2345E+04"}), false));
    QCOMPARE(cursorWarned.size(), 1);
    QVERIFY2(cursorWarned.first().contains(QLatin1String("cannot be kept")),
             qPrintable(cursorWarned.first()));
    QVERIFY(cursor.recoveryPath().isEmpty());
}

void TstSheetOutput::singleAcquisitionAtTheCursor()
{
    SheetRig rig;
    rig.sheet->addWorkbookWithSheets(QStringLiteral("Book1"), {QStringLiteral("Sheet1")});
    rig.sheet->moveCursor({1, 2});
    auto worksheet = std::make_shared<CursorSheetOutput>(*rig.thread);
    RunRig run(QStringLiteral("single-sheet"));
    run.channel.useDefaultInstrument();
    SingleAcquisition acquisition;
    acquisition.configure(0, true);
    acquisition.open(DataDestination::SheetCursor, QString(), worksheet);
    QVERIFY(worksheet->ensureWorkbook());
    const QStringList captions{"Z", "deg"};
    for (int i = 0; i < 2; ++i)
        QCOMPARE(acquisition.acquireRow(run.channel, captions, run.observer).rowsWritten, 1);
    const auto s = rig.sheet->sheet(QStringLiteral("Sheet1"));
    QCOMPARE(s.cells.value({1, 2}), QStringLiteral("Z"));
    QCOMPARE(s.cells.value({4, 2}), QStringLiteral("Imoni"));
    QCOMPARE(s.cells.value({1, 3}), QStringLiteral("1.2345E+04"));
    QCOMPARE(s.cells.value({1, 4}), QStringLiteral("1.2345E+04"));
    QCOMPARE(s.cursor, (SheetCell{1, 5}));
}

void TstSheetOutput::singleAcquisitionFailure_data()
{
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<QString>("failing");
    QTest::addColumn<int>("end");
    QTest::addColumn<bool>("measured");

    QTest::newRow("not reachable")
        << false << QString() << int(RunEnd::SpreadsheetNotFound) << false;
    QTest::newRow("write fails") << true << "writeCells" << int(RunEnd::FileError) << true;
    QTest::newRow("cursor fails") << true << "activeCell" << int(RunEnd::FileError) << true;
}

void TstSheetOutput::singleAcquisitionFailure()
{
    QFETCH(bool, reachable);
    QFETCH(QString, failing);
    QFETCH(int, end);
    QFETCH(bool, measured);
    SheetRig rig;
    rig.sheet->setReachable(reachable);
    if (!failing.isEmpty())
        rig.sheet->failOperation(failing);
    auto worksheet = std::make_shared<CursorSheetOutput>(*rig.thread);
    RunRig run(QStringLiteral("single-sheet-failure"));
    run.channel.useDefaultInstrument(QStringLiteral("1.2345E+04"));
    SingleAcquisition acquisition;
    acquisition.open(DataDestination::SheetCursor, QString(), worksheet);
    const RunOutcome outcome = acquisition.acquireRow(run.channel, {"Z"}, run.observer);
    QCOMPARE(int(outcome.end), end);
    QCOMPARE(!run.channel.sent().isEmpty(), measured);
    QVERIFY(run.observer.values.isEmpty()); // a row the sheet refused is not shown, as in a file
}

// A program that takes long to start and gives the start up when told, clearing at the start
// of each attach a cancel meant for an earlier one, as the office launcher does.
class SlowStartingSpreadsheet : public MemorySpreadsheet
{
public:
    bool attach(bool *newInstance) override
    {
        startCancelled();
        for (int waited = 0; waited < 20000; waited += 20) {
            QThread::msleep(20);
            if (startCancelled())
                return false;
        }
        return MemorySpreadsheet::attach(newInstance);
    }
};

// The run is stopped while the spreadsheet thread is still busy with earlier work: the start
// that follows is given up at once all the same.
void TstSheetOutput::stopEndsTheWaitForAStartThatBeginsLater()
{
    QStandardPaths::setTestModeEnabled(true);
    auto slow = std::make_shared<SlowStartingSpreadsheet>();
    SheetThread thread(slow);
    thread.post([](Spreadsheet &) { QThread::msleep(300); }); // earlier work
    StopToken stop;
    stop.request();
    SheetRunPlan plan;
    plan.sheetBaseName = QStringLiteral("time");
    plan.stop = &stop;
    SheetRunOutput out(thread, plan);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!out.begin(textCells({"Measurement Time", "Z(ohm)"}), {}));
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
}

QTEST_GUILESS_MAIN(TstSheetOutput)
#include "tst_sheetoutput.moc"
