/*
 * Exercises the output of measured data to a worksheet against an in-memory spreadsheet. Some
 * tests drive a WorksheetSession directly and read its sheet number and scroll position back.
 * Others take an output from SheetRig with a SheetRunPlan, feed it by hand or through a whole
 * sweep or interval run, and then read the cells. In both, the sheet is prepared first, rows
 * follow, and the closing step comes last. The sheet number is state that outlives a single sheet:
 * it decides which name is tried next, so several tests carry it across passes or runs.
 */
#include "RunRig.h"
#include "SheetRig.h"
#include "TestFiles.h"
#include "core/interval/IntervalRun.h"
#include "core/sweep/SweepRun.h"
#include "sheet/WorksheetSession.h"

#include <QTest>

using Cell = QPair<int, int>; // (column, row)

class TstWorksheetSteps : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with its _data slot by name and runs it once for each row added there,
    // so the two must be renamed together.
    void naming_data();
    void naming();
    void namingGivesUpAfterTheBound();
    void addressing_data();
    void addressing();
    void cursorMovedDuringARun();
    void scrolling_data();
    void scrolling();
    void sheetNoAcrossSweepPasses();
    void sheetNoAcrossIntervalRuns();
    void failingOperationIsSkipped();
};

void TstWorksheetSteps::naming_data()
{
    QTest::addColumn<QStringList>("existing"); // sheets of the open workbook; none: no workbook
    QTest::addColumn<DataDestination>("destination");
    QTest::addColumn<int>("sheetNoBefore");
    QTest::addColumn<QStringList>("sheetsAfter");
    QTest::addColumn<int>("sheetNoAfter");

    // The counter is raised before a name is tried: from 0 it goes through 1 and 2, both taken, to
    // 3. The new sheet goes in front of the others.
    QTest::newRow("time 1 and 2 taken: time 3 first")
        << QStringList{"time 1", "time 2"} << DataDestination::NewSheet << 0
        << QStringList{"time 3", "time 1", "time 2"} << 3;
    // Numbers 1 to 4 are free here, but the search goes on from the counter and does not look for
    // gaps: 4 + 1 = 5.
    QTest::newRow("free number after the last used")
        << QStringList{"Sheet1"} << DataDestination::NewSheet << 4
        << QStringList{"time 5", "Sheet1"} << 5;
    // With no workbook open one is created, which brings its own Sheet1, and the numbering starts
    // again: the 7 is dropped and the counter ends at 1.
    QTest::newRow("no workbook, new sheet")
        << QStringList{} << DataDestination::NewSheet << 7 << QStringList{"time 1", "Sheet1"} << 1;
    // Without a workbook there is no cursor to write at, so this destination must give the same
    // result as a new sheet.
    QTest::newRow("no workbook, at the cursor") << QStringList{} << DataDestination::SheetCursor
                                                << 7 << QStringList{"time 1", "Sheet1"} << 1;
    QTest::newRow("workbook open, at the cursor: nothing created")
        << QStringList{"Sheet1"} << DataDestination::SheetCursor << 3 << QStringList{"Sheet1"} << 3;
}

void TstWorksheetSteps::naming()
{
    // The name and type in each QFETCH must match a column of the _data slot, otherwise the test
    // stops when it runs.
    QFETCH(QStringList, existing);
    QFETCH(DataDestination, destination);
    QFETCH(int, sheetNoBefore);
    QFETCH(QStringList, sheetsAfter);
    QFETCH(int, sheetNoAfter);

    MemorySpreadsheet sheet;
    // An empty list leaves the spreadsheet with no workbook at all, and attach() must still
    // succeed then.
    if (!existing.isEmpty())
        sheet.addWorkbookWithSheets(QStringLiteral("Book1"), existing);
    int sheetNo = sheetNoBefore;
    // The session writes the number it settled on back into this variable, which is how the caller
    // learns where the next search starts.
    WorksheetSession session(sheet, destination, sheetNo);
    QVERIFY(session.attach());
    session.prepareOutputSheet(QStringLiteral("time"));
    QCOMPARE(sheet.sheetNames(), sheetsAfter);
    QCOMPARE(sheetNo, sheetNoAfter);
    // This holds for each data row because the output sheet is the first one in every expected
    // list, also where nothing was created.
    QCOMPARE(session.sheetName(), sheetsAfter.first());
    QCOMPARE(session.failedOperations(), 0);
}

// If every renaming is refused, the search for a free name must end after NamingAttempts tries
// instead of looping for ever.
void TstWorksheetSteps::namingGivesUpAfterTheBound()
{
    MemorySpreadsheet sheet;
    sheet.addWorkbookWithSheets(QStringLiteral("Book1"), {QStringLiteral("Sheet1")});
    sheet.failOperation(QStringLiteral("setActiveSheetName"));
    int sheetNo = 0;
    WorksheetSession session(sheet, DataDestination::NewSheet, sheetNo);
    session.prepareOutputSheet(QStringLiteral("time"));
    QCOMPARE(sheet.calls().count(QStringLiteral("setActiveSheetName")),
             WorksheetSession::NamingAttempts);
    // Each refused try uses up one number, so from 0 the counter ends exactly at the bound.
    QCOMPARE(sheetNo, WorksheetSession::NamingAttempts);
    // The sheet keeps the program's own name, and the output goes there.
    QCOMPARE(session.sheetName(), QStringLiteral("Sheet2"));
    // Sheet2 is the name the added sheet got by itself. Writing a line shows that the session
    // addresses the sheet by that real name and not by the last one it tried.
    session.writeLine(0, 0, {CellValue::text(QStringLiteral("Measurement Time"))});
    QCOMPARE(sheet.cell(QStringLiteral("Sheet2"), 0, 0), QStringLiteral("Measurement Time"));
}

void TstWorksheetSteps::addressing_data()
{
    QTest::addColumn<DataDestination>("destination");
    QTest::addColumn<Cell>("cursor");
    QTest::addColumn<Cell>("header");   // first header cell
    QTest::addColumn<Cell>("settings"); // first settings name cell
    QTest::addColumn<Cell>("row1");     // first cell of data line 1
    QTest::addColumn<bool>("frozen");

    // Cells count from 0, so the cursor stands on E10 and must be ignored: header from A1,
    // settings from J2, data from A2. In both rows the settings start 9 columns right of the
    // header and 1 row below it; from C5 that is 2 + 9 = 11 and 4 + 1 = 5.
    QTest::newRow("new sheet") << DataDestination::NewSheet << Cell{4, 9} << Cell{0, 0}
                               << Cell{9, 1} << Cell{0, 1} << true;
    // Cursor on C5: header from C5, settings block from L6, first data row on row 6.
    QTest::newRow("cursor on C5") << DataDestination::SheetCursor << Cell{2, 4} << Cell{2, 4}
                                  << Cell{11, 5} << Cell{2, 5} << false;
}

void TstWorksheetSteps::addressing()
{
    QFETCH(DataDestination, destination);
    // The alias is needed here: the comma in QPair<int, int> would split the macro's arguments.
    QFETCH(Cell, cursor);
    QFETCH(Cell, header);
    QFETCH(Cell, settings);
    QFETCH(Cell, row1);
    QFETCH(bool, frozen);

    SheetRig rig;
    rig.sheet->addWorkbookWithSheets(QStringLiteral("Book1"), {QStringLiteral("Sheet1")});
    rig.sheet->moveCursor({cursor.first, cursor.second});
    SheetRunPlan plan;
    plan.destination = destination;
    plan.sheetBaseName = QStringLiteral("time");
    auto out = rig.output(plan);
    QVERIFY(out->begin(textCells({QStringLiteral("Measurement Time"), QStringLiteral("Z(ohm)")}),
                       cellRowsFromTexts({QStringList{"FREQ    ", "1kHz"}})));
    // Row numbers are relative to the header, so row 1 is the line just below it, wherever the
    // header stands.
    out->writeRow(1, cellsFromTexts({QStringLiteral("12:00:00"), QStringLiteral("+1.0E+03")}));
    // The argument is one past the last row written. The cells are read right after this call, so
    // the test relies on end() having brought the queued writes to the sheet.
    out->end(2);

    const QString name = destination == DataDestination::NewSheet ? QStringLiteral("time 1")
                                                                  : QStringLiteral("Sheet1");
    QCOMPARE(rig.sheet->cell(name, header.first, header.second),
             QStringLiteral("Measurement Time"));
    QCOMPARE(rig.sheet->cell(name, header.first + 1, header.second), QStringLiteral("Z(ohm)"));
    // The padding blanks are part of the expected text: names and values must arrive as they were
    // given, not trimmed or reformatted.
    QCOMPARE(rig.sheet->cell(name, settings.first, settings.second), QStringLiteral("FREQ    "));
    QCOMPARE(rig.sheet->cell(name, settings.first + 1, settings.second), QStringLiteral("1kHz"));
    QCOMPARE(rig.sheet->cell(name, row1.first, row1.second), QStringLiteral("12:00:00"));
    QCOMPARE(rig.sheet->cell(name, row1.first + 1, row1.second), QStringLiteral("+1.0E+03"));
    QCOMPARE(rig.sheet->sheet(name).frozen, frozen);
}

void TstWorksheetSteps::cursorMovedDuringARun()
{
    SheetRig rig;
    rig.sheet->addWorkbookWithSheets(QStringLiteral("Book1"), {QStringLiteral("Sheet1")});
    rig.sheet->moveCursor({2, 4});
    SheetRunPlan plan;
    plan.destination = DataDestination::SheetCursor;
    auto out = rig.output(plan);
    QVERIFY(out->begin(textCells({QStringLiteral("H")}), {}));
    out->writeRow(1, cellsFromTexts({QStringLiteral("a")}));
    // This must come before the cursor moves: the start and row 1 then belong to the old position,
    // and only row 2 is written after the change.
    rig.settle();
    rig.sheet->moveCursor({0, 19}); // the operator (or another run) clicks A20
    rig.sheet->addWorkbookWithSheets(QStringLiteral("Book2"), {QStringLiteral("Other")});
    out->writeRow(2, cellsFromTexts({QStringLiteral("b")}));
    out->end(3);
    // The run keeps to the sheet and cell it started at.
    QCOMPARE(rig.sheet->cell(QStringLiteral("Sheet1"), 2, 5), QStringLiteral("a"));
    QCOMPARE(rig.sheet->cell(QStringLiteral("Sheet1"), 2, 6), QStringLiteral("b"));
    // Row 2 would land here if the position were read again for each row: A20 is row 19, and 19 +
    // 2 = 21. Counted from C5 it belongs in row 4 + 2 = 6.
    QVERIFY(rig.sheet->cell(QStringLiteral("Sheet1"), 0, 21).isEmpty());
}

void TstWorksheetSteps::scrolling_data()
{
    QTest::addColumn<DataDestination>("destination");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("firstScrollAfterRow"); // 0: never during the run
    QTest::addColumn<int>("firstVisibleBeforeEnd");

    // Up to row 15 the view stays at the top. Row 16 is the first to move it, and after row 20 the
    // top row is 20 - 15 = 5.
    QTest::newRow("new sheet, 15 rows") << DataDestination::NewSheet << 15 << 0 << 0;
    QTest::newRow("new sheet, 20 rows") << DataDestination::NewSheet << 20 << 16 << 5;
    // At the cursor the sheet is the operator's own, and its view must not move during the run.
    QTest::newRow("cursor, 20 rows") << DataDestination::SheetCursor << 20 << 0 << 0;
}

void TstWorksheetSteps::scrolling()
{
    QFETCH(DataDestination, destination);
    QFETCH(int, rows);
    QFETCH(int, firstScrollAfterRow);
    QFETCH(int, firstVisibleBeforeEnd);

    MemorySpreadsheet sheet;
    sheet.addWorkbookWithSheets(QStringLiteral("Book1"), {QStringLiteral("Sheet1")});
    int sheetNo = 0;
    WorksheetSession session(sheet, destination, sheetNo);
    session.prepareOutputSheet(QStringLiteral("time"));
    // 0 can stand for "never scrolled" because data rows start at 1.
    int firstScroll = 0;
    for (int row = 1; row <= rows; ++row) {
        session.writeLine(row, 0, {CellValue::number(row)});
        session.followLatestRow(row);
        if (!firstScroll && sheet.sheet(session.sheetName()).firstVisibleRow > 0)
            firstScroll = row;
    }
    QCOMPARE(firstScroll, firstScrollAfterRow);
    QCOMPARE(sheet.sheet(session.sheetName()).firstVisibleRow, firstVisibleBeforeEnd);
    // Where the run never scrolled, this must leave the view at the top, too.
    session.scrollSheetToTop();
    QCOMPARE(sheet.sheet(session.sheetName()).firstVisibleRow, 0);
}

namespace {

// A sweep of three values through the worksheet, in `passes` passes.
RunOutcome runSweep(RunRig &rig, RunSink &sink, int passes)
{
    // Each of the three setting values gives one row per pass, and valueCount must agree with the
    // number of captions and units.
    SweepRunSetup setup;
    setup.modelIndex = ModelIndex::M7660;
    setup.settingValues = QStringList{"100", "1000", "10000"};
    setup.valueCount = 2;
    setup.captions = QStringList{"Z", "deg"};
    setup.units = QStringList{"ohm", "deg"};
    setup.destination = DataDestination::NewSheet;
    // A single pass runs with repeat off, so only calls with more than one pass go through the
    // repeating path.
    setup.options.repeat = passes > 1;
    setup.options.repeatCount = passes;
    SweepRun run(rig.channel, setup, sink, rig.observer, rig.stop);
    run.setPacingClock(rig.clock);
    return run.run();
}

} // namespace

// Each pass takes a new sheet. Run 1 uses 1, skips the existing 2, and goes on with 3 and 4. Run 2
// starts from 0 again, finds 1 to 4 taken and uses 5, 6 and 7.
void TstWorksheetSteps::sheetNoAcrossSweepPasses()
{
    SheetRig rig;
    rig.sheet->addWorkbookWithSheets(QStringLiteral("Book1"),
                                     {QStringLiteral("Frequency Characteristics 2")});
    for (int runNo = 0; runNo < 2; ++runNo) {
        RunRig run(QStringLiteral("sheetno-sweep"));
        run.channel.useDefaultInstrument();
        SheetRunPlan plan;
        plan.sheetBaseName = QStringLiteral("Frequency Characteristics");
        plan.sheetNo = std::make_shared<int>(0); // the sweep starts SheetNo at 0 each run
        WorksheetSink sink(rig.output(plan));
        QCOMPARE(runSweep(run, sink, 3).end, RunEnd::Finished);
    }
    // Newest first, since each new sheet goes in front. The extra parentheses keep the commas of
    // the list from splitting the macro's arguments.
    QCOMPARE(rig.sheet->sheetNames(),
             (QStringList{"Frequency Characteristics 7", "Frequency Characteristics 6",
                          "Frequency Characteristics 5", "Frequency Characteristics 4",
                          "Frequency Characteristics 3", "Frequency Characteristics 1",
                          "Frequency Characteristics 2"}));
    // This is the sheet of run 1's second pass: a repeated pass must write the header again as
    // well as its three data rows.
    const auto s = rig.sheet->sheet(QStringLiteral("Frequency Characteristics 3"));
    QCOMPARE(s.cells.value({0, 0}), QStringLiteral("Frequency"));
    QCOMPARE(s.cells.value({1, 0}), QStringLiteral("Z(ohm)"));
    QCOMPARE(s.cells.value({0, 3}), QStringLiteral("10000"));
}

void TstWorksheetSteps::sheetNoAcrossIntervalRuns()
{
    SheetRig rig;
    // All three plans share this one counter, unlike the sweep, where each run gets a fresh one.
    auto sheetNo = std::make_shared<int>(0); // the interval window's, never reset
    QStringList names;
    for (int runNo = 0; runNo < 3; ++runNo) {
        RunRig run(QStringLiteral("sheetno-interval"));
        run.channel.useDefaultInstrument();
        IntervalRunSetup setup;
        setup.destination = DataDestination::NewSheet;
        setup.count = 2;
        setup.captions = QStringList{"Z", "deg"};
        setup.units = QStringList{"ohm", "deg"};
        SheetRunPlan plan;
        plan.sheetBaseName = QStringLiteral("time");
        plan.sheetNo = sheetNo;
        auto out = rig.output(plan);
        IntervalRun interval(run.channel, setup, nullptr, run.stop, run.observer, run.clock);
        // The run gets a plain pointer, so out must stay alive until run() has returned.
        interval.setWorksheet(out.get());
        QCOMPARE(interval.run().end, RunEnd::Finished);
        if (runNo == 0) // the operator opens another workbook, which holds a sheet time 3
            rig.sheet->addWorkbookWithSheets(QStringLiteral("Book2"), {QStringLiteral("time 3")});
    }
    // Run 1 created the workbook (time 1); run 2 went on in Book2 from 1 (time 2);
    // run 3 found time 3 taken and took time 4.
    QCOMPARE(rig.sheet->sheetNames(), (QStringList{"time 4", "time 2", "time 3"}));
    // The counter went 1, 2, 4. The list above lacks time 1 because sheetNames() covers only the
    // workbook in use, and that sheet is in the first one.
    QCOMPARE(*sheetNo, 4);
}

// A failing step of the sheet's set-up is skipped; a row whose write fails once is tried
// again, so a passing failure loses nothing.
void TstWorksheetSteps::failingOperationIsSkipped()
{
    SheetRig rig;
    rig.sheet->addWorkbookWithSheets(QStringLiteral("Book1"), {QStringLiteral("Sheet1")});
    rig.sheet->failOperation(QStringLiteral("writeCells"), 3); // the second data row
    // Without a call number the failure is not limited to one call, so the header row can never be
    // frozen in this test.
    rig.sheet->failOperation(QStringLiteral("freezeHeaderRow"));
    RunRig run(QStringLiteral("skip"));
    run.channel.useDefaultInstrument();
    SheetRunPlan plan;
    plan.sheetBaseName = QStringLiteral("Frequency Characteristics");
    // Kept in a variable besides the sink, so that its state can still be asked for after the run.
    auto output = rig.output(plan);
    WorksheetSink sink(output);
    const RunOutcome outcome = runSweep(run, sink, 1);
    QCOMPARE(outcome.end, RunEnd::Finished);
    // The row that was tried again counts once.
    QCOMPARE(outcome.rowsWritten, 3);
    QVERIFY(run.channel.sent().contains(QStringLiteral("TRIG INT")));
    const auto s = rig.sheet->sheet(QStringLiteral("Frequency Characteristics 1"));
    QCOMPARE(s.cells.value({0, 1}), QStringLiteral("100"));
    // This is the row whose first write failed: it must stand in its own place, with the next row
    // below it and neither lost nor shifted.
    QCOMPARE(s.cells.value({0, 2}), QStringLiteral("1000"));
    QCOMPARE(s.cells.value({0, 3}), QStringLiteral("10000"));
    QVERIFY(!output->sheetLost());
    // A new sheet is normally frozen, so this shows that the set-up step really failed while the
    // run still finished.
    QVERIFY(!s.frozen);
}

// Starts the tests with a QCoreApplication, so no display is needed. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstWorksheetSteps)
#include "tst_worksheetsteps.moc"
