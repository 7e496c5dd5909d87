#include "OfficeFixture.h"
#include "OfficeUser.h"
#include "RunRig.h"
#include "core/interval/IntervalRun.h"
#include "core/single/SingleAcquisition.h"
#include "core/sweep/SweepRun.h"
#include "sheet/CalcSpreadsheet.h"
#include "sheet/CursorSheetOutput.h"
#include "sheet/IntervalChart.h"
#include "sheet/SheetRunOutput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <atomic>
#include <future>
#include <mutex>
#include <optional>

// The Calc backend against a real headless office that this suite starts and ends: a sweep in
// three passes to new sheets with a chart on each, a Cole-Cole sweep, an interval run at the
// cursor and two single acquisitions, then the workbook saved as .xlsx and read back.
class TstCalcOffice : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void sweepToNewSheets();
    void coleColeSweep();
    void intervalAtTheCursor();
    void singleAcquisitions();
    void savedWorkbook();
    // After the saved workbook: these make workbooks of their own, or write far down.
    void closedWorkbookIsALoss_data();
    void closedWorkbookIsALoss();
    void closedWorkbookDuringAnIntervalRun();
    void everyOperationOnAClosedWorkbookFails();
    void closedWorkbookDuringAcquisitions();
    void fullSheetIsSaidSo();
    void emptyFieldsStayEmptyCells();
    void rowReadsBackByType();
    void workbookFoundAfterSaveAs();
    void cursorRefusesAnotherRunsSheet();

private:
    void selectCell(SheetCell cell);
    QJsonObject sheetNamed(const QString &name) const;

    // One office serves every slot, so the sheets, the active sheet and the cursor carry over from
    // test to test.
    ConnectedOffice m_office;
    // Atomic because the chart builder works on the spreadsheet in a job for the office's thread,
    // while the test reads the count from its own.
    std::atomic<int> m_chartsBuilt{0};
    // Empty until savedWorkbook fills it; sheetNamed finds nothing before that.
    QJsonArray m_saved;
};

namespace {

// Z, deg, Rs and X of one measurement.
const QString FourValues = QStringLiteral("1.5000E+03,-4.5000E+01,1.0000E+03,-1.0000E+03");

// Each pass runs through the four settings, so a finished run writes 4 x passes rows. Repeat is
// switched on only from two passes up. The captions follow the order of the values in FourValues.
SweepRunSetup sweepSetup(int passes)
{
    SweepRunSetup setup;
    setup.modelIndex = ModelIndex::M7660;
    setup.settingValues = QStringList{"100", "1000", "10000", "100000"};
    setup.valueCount = 4;
    setup.captions = QStringList{"Z", "deg", "Rs", "X"};
    setup.units = QStringList{"ohm", "deg", "ohm", "ohm"};
    setup.destination = DataDestination::NewSheet;
    setup.options.repeat = passes > 1;
    setup.options.repeatCount = passes;
    setup.options.sendSettings = false;
    return setup;
}

} // namespace

void TstCalcOffice::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true); // the runs' recovery files
    QString error;
    QVERIFY2(m_office.start(&error), qPrintable(error));
}

void TstCalcOffice::cleanupTestCase() { m_office.stop(); }

namespace {
bool onThread(SheetThread &thread, const std::function<void(Spreadsheet &)> &call);
} // namespace

void TstCalcOffice::selectCell(SheetCell cell)
{
    // The user's active sheet, whichever workbook a run held last.
    onThread(m_office.thread(), [cell](Spreadsheet &sheet) {
        sheet.followActiveWorkbook();
        sheet.selectCell(cell);
    });
}

void TstCalcOffice::sweepToNewSheets()
{
    RunRig run(QStringLiteral("calc-sweep"));
    run.channel.useDefaultInstrument(FourValues);
    SheetRunPlan plan;
    plan.sheetBaseName = QStringLiteral("Frequency Characteristics");
    // Wraps the real builder to count the charts that succeeded; the result is still passed on, so
    // the output sees a failure as usual.
    plan.buildChart = [this](Spreadsheet &sheet, const ChartInput &in) {
        const bool ok = buildSweepChart(sheet, in);
        m_chartsBuilt += ok ? 1 : 0;
        return ok;
    };
    plan.chart.captions = QStringList{"Z", "deg", "Rs", "X"};
    plan.chart.units = QStringList{"ohm", "deg", "ohm", "ohm"};
    plan.chart.options.create = true;
    plan.chart.options.xLog = true;
    // Only deg goes to the secondary axis. savedWorkbook relies on this when it expects two
    // scatter groups and a secondary axis on the right.
    plan.chart.options.secondary = {false, true, false, false};
    // The logarithmic axis starts at this value, which here equals the lowest setting, 100.
    plan.chart.listMinDecade = 100;
    // Each pass's chart is built once its first row is in, over the four planned rows.
    plan.chart.plannedRows = 4;
    // Kept in a shared pointer of the test's own, so that the output can still be questioned after
    // the sink has used it for the run.
    auto out = std::make_shared<SheetRunOutput>(m_office.thread(), plan);
    WorksheetSink sink(out);
    const SweepRunSetup setup = sweepSetup(3);
    SweepRun sweep(run.channel, setup, sink, run.observer, run.stop);
    sweep.setPacingClock(run.clock);
    const RunOutcome outcome = sweep.run();
    QCOMPARE(outcome.end, RunEnd::Finished);
    // Four settings in each of three passes: 4 x 3 = 12.
    QCOMPARE(outcome.rowsWritten, 12);
    QVERIFY(!out->stoppedAnswering());
    QCOMPARE(m_chartsBuilt.load(), 3);
}

void TstCalcOffice::coleColeSweep()
{
    RunRig run(QStringLiteral("calc-colecole"));
    run.channel.useDefaultInstrument(FourValues);
    SheetRunPlan plan;
    plan.sheetBaseName = QStringLiteral("Frequency Characteristics");
    // Numbering continues after the three sheets of sweepToNewSheets, so this sweep's sheet
    // becomes number 4. A different number of passes there would need a different start here.
    plan.sheetNo = std::make_shared<int>(3);
    std::atomic<bool> built{false};
    plan.buildChart = [&built](Spreadsheet &sheet, const ChartInput &in) {
        built = buildSweepChart(sheet, in);
        return built.load();
    };
    plan.chart.captions = QStringList{"Z", "deg", "Rs", "X"};
    plan.chart.units = QStringList{"ohm", "deg", "ohm", "ohm"};
    plan.chart.options.create = true;
    plan.chart.options.coleCole = true;
    auto out = std::make_shared<SheetRunOutput>(m_office.thread(), plan);
    WorksheetSink sink(out);
    const SweepRunSetup setup = sweepSetup(1);
    SweepRun sweep(run.channel, setup, sink, run.observer, run.stop);
    sweep.setPacingClock(run.clock);
    QCOMPARE(sweep.run().end, RunEnd::Finished);
    QVERIFY(built); // every step ran, reading the office's own automatic limits
}

void TstCalcOffice::intervalAtTheCursor()
{
    // Cells are given as column and row from 0. Row 31 is well below the sweep's block, which ends
    // at row 5, so nothing of it is overwritten.
    selectCell({0, 30}); // A31 of the active sheet
    RunRig run(QStringLiteral("calc-interval"));
    run.channel.useDefaultInstrument(QStringLiteral("1.2345E+04,5.6789E-01"));
    IntervalRunSetup setup;
    setup.destination = DataDestination::SheetCursor;
    setup.count = 3;
    setup.captions = QStringList{"Z", "deg"};
    setup.units = QStringList{"ohm", "deg"};
    SheetRunPlan plan;
    plan.destination = DataDestination::SheetCursor;
    plan.sheetBaseName = QStringLiteral("time");
    // A builder is set although the rows go to the cursor. No chart may come of it: savedWorkbook
    // accepts just one chart on this sheet, the Cole-Cole plot.
    plan.buildChart = buildIntervalChart;
    auto out = std::make_shared<SheetRunOutput>(m_office.thread(), plan);
    IntervalRun interval(run.channel, setup, nullptr, run.stop, run.observer, run.clock);
    // The run gets a plain pointer, so out has to outlive it, as it does in this scope.
    interval.setWorksheet(out.get());
    QCOMPARE(interval.run().rowsWritten, 3);
}

void TstCalcOffice::singleAcquisitions()
{
    // Column K is clear of the interval run's block, which starts at A31 in the same rows.
    selectCell({10, 30}); // K31
    RunRig run(QStringLiteral("calc-single"));
    run.channel.useDefaultInstrument(QStringLiteral("1.2345E+04,5.6789E-01"));
    auto worksheet = std::make_shared<CursorSheetOutput>(m_office.thread());
    SingleAcquisition acquisition;
    acquisition.configure(0, false);
    acquisition.open(DataDestination::SheetCursor, QString(), worksheet);
    QVERIFY(worksheet->ensureWorkbook());
    // Two rows from one acquisition share a single caption row: captions in row 31, values in rows
    // 32 and 33. A caption row written twice would fill K34, which savedWorkbook expects to be
    // absent.
    for (int i = 0; i < 2; ++i)
        QCOMPARE(acquisition.acquireRow(run.channel, {"Z", "deg"}, run.observer).end,
                 RunEnd::Finished);
}

// Gives the first sheet of that name, or an empty object. Lookups in an empty object yield empty
// values, so a missing sheet shows up as a failed comparison in the caller.
QJsonObject TstCalcOffice::sheetNamed(const QString &name) const
{
    for (const QJsonValue &v : m_saved)
        if (v.toObject().value("name").toString() == name)
            return v.toObject();
    return {};
}

void TstCalcOffice::savedWorkbook()
{
    const QString path = freshTestDir(QStringLiteral("calc-saved")) + QStringLiteral("/book.xlsx");
    QString error;
    // Saving goes through the office's thread, and the script then reads the file itself, so the
    // checks below see what reached the disk and not what the office holds in memory.
    m_saved =
        savedWorkbookSheets(m_office.thread(), path, QStringLiteral(READ_WORKBOOK_SCRIPT), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    // Only the first four names are compared, which leaves room for other sheets behind them.
    QStringList names;
    for (const QJsonValue &v : m_saved)
        names << v.toObject().value("name").toString();
    // Each new sheet went in front; the Cole-Cole sweep's sheet is the newest.
    QCOMPARE(names.mid(0, 4),
             (QStringList{"Frequency Characteristics 4", "Frequency Characteristics 3",
                          "Frequency Characteristics 2", "Frequency Characteristics 1"}));

    for (int n = 1; n <= 3; ++n) {
        const QJsonObject s = sheetNamed(QStringLiteral("Frequency Characteristics %1").arg(n));
        const QJsonObject cells = s.value("cells").toObject();
        QCOMPARE(cells.value("A1").toObject().value("value").toString(),
                 QStringLiteral("Frequency"));
        QCOMPARE(cells.value("B1").toObject().value("value").toString(), QStringLiteral("Z(ohm)"));
        QCOMPARE(cells.value("E1").toObject().value("value").toString(), QStringLiteral("X(ohm)"));
        QVERIFY(cells.value("A5").toObject().value("number").toBool()); // 100000 as a number
        QVERIFY(cells.value("B2").toObject().value("number").toBool());
        // Compared as a number, so the way the file writes 1.5000E+03 does not matter.
        QCOMPARE(cells.value("B2").toObject().value("value").toString().toDouble(), 1500.0);
        const QJsonArray charts = s.value("charts").toArray();
        // Checked before first() is called, which needs an array with something in it; QCOMPARE
        // leaves the test when it fails.
        QCOMPARE(charts.size(), 1);
        const QJsonObject chart = charts.first().toObject();
        QCOMPARE(chart.value("series").toInt(), 4);
        QCOMPARE(chart.value("scatterGroups").toInt(), 2); // one series on the secondary axis
        // Both axes of a scatter group are value axes, so two groups give 2 x 2 = 4.
        QCOMPARE(chart.value("valueAxes").toInt(), 4);
        QVERIFY(chart.value("secondaryRight").toBool());
        QVERIFY(chart.value("logarithmic").toBool());
        QVERIFY(chart.value("scientificTicks").toBool());
    }

    const QJsonObject coleCole = sheetNamed(QStringLiteral("Frequency Characteristics 4"));
    const QJsonArray ccCharts = coleCole.value("charts").toArray();
    QCOMPARE(ccCharts.size(), 1);
    QCOMPARE(ccCharts.first().toObject().value("series").toInt(), 1);
    // The plan left the invert option alone, so this also depends on its default being on.
    QVERIFY(ccCharts.first().toObject().value("reversed").toBool());
    QVERIFY(!ccCharts.first().toObject().value("legend").toBool());

    // The interval run and the single acquisitions wrote at the cursor of the active sheet.
    const QJsonObject cursorSheet = sheetNamed(QStringLiteral("Frequency Characteristics 4"));
    const QJsonObject cells = cursorSheet.value("cells").toObject();
    QCOMPARE(cells.value("A31").toObject().value("value").toString(),
             QStringLiteral("Measurement Time"));
    QCOMPARE(cells.value("B31").toObject().value("value").toString(), QStringLiteral("Z(ohm)"));
    // Captions in row 31 and three rows after them end at row 34; row 35 shows that no fourth row
    // was written.
    QVERIFY(cells.contains("A34"));
    QVERIFY(!cells.contains("A35"));
    QVERIFY(cells.value("B34").toObject().value("number").toBool());
    // The clock time column holds times of day, shown as such.
    for (const char *cell : {"A32", "A34"})
        QVERIFY2(cells.value(cell).toObject().value("time").toBool(), cell);
    // The captions stand without units here, unlike the Z(ohm) of the runs, because acquireRow was
    // given bare captions.
    QCOMPARE(cells.value("K31").toObject().value("value").toString(), QStringLiteral("Z"));
    QCOMPARE(cells.value("L31").toObject().value("value").toString(), QStringLiteral("deg"));
    QVERIFY(cells.value("K32").toObject().value("number").toBool());
    QVERIFY(cells.value("L33").toObject().value("number").toBool());
    QVERIFY(!cells.contains("K34"));
}

namespace {

// Data rows whose first cell names them ("row 1", ...), for finding them in the recovery file.
QStringList markedRow(int n) { return {QStringLiteral("row %1").arg(n), "1.5000E+03"}; }

// Whether the recovery file holds the header and data rows 1 to `rows`.
bool recoveryHoldsRows(const QString &path, int rows)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(file.readAll());
    for (int n = 1; n <= rows; ++n)
        if (!text.contains(QStringLiteral("row %1,").arg(n)))
            return false;
    return text.contains(QStringLiteral("Z(ohm)")) &&
           !text.contains(QStringLiteral("row %1,").arg(rows + 1));
}

// A spreadsheet call on the thread (attached to the office), waited for: its value, none when
// it failed. The value comes back through the promise: the thread writes nothing of the
// caller's own.
template <typename T>
std::optional<T> valueOnThread(SheetThread &thread, std::function<T(Spreadsheet &)> call)
{
    auto done = std::make_shared<std::promise<std::optional<T>>>();
    std::future<std::optional<T>> answer = done->get_future();
    thread.post([done, call = std::move(call)](Spreadsheet &sheet) {
        try {
            if (!sheet.attach(nullptr))
                throw SheetError(sheet.attachError());
            done->set_value(call(sheet));
        } catch (const SheetError &) {
            done->set_value(std::nullopt);
        }
    });
    return answer.get();
}

// The same for a call without a value: false when it failed.
bool onThread(SheetThread &thread, const std::function<void(Spreadsheet &)> &call)
{
    return valueOnThread<bool>(thread,
                               [call](Spreadsheet &sheet) {
                                   call(sheet);
                                   return true;
                               })
        .has_value();
}

} // namespace

// A run to a new sheet or at the cursor whose workbook the user closes: said at once, naming
// the recovery file, which holds every row; the run writes on to its end without a crash.
void TstCalcOffice::closedWorkbookIsALoss_data()
{
    QTest::addColumn<DataDestination>("destination");
    QTest::newRow("new sheet") << DataDestination::NewSheet;
    QTest::newRow("cursor") << DataDestination::SheetCursor;
}

void TstCalcOffice::closedWorkbookIsALoss()
{
    QFETCH(DataDestination, destination);
    SheetRunPlan plan;
    plan.destination = destination;
    plan.sheetBaseName = QStringLiteral("closed %1").arg(int(destination));
    plan.ownWorkbook = true;
    plan.buildChart = buildIntervalChart;
    plan.chart.options.create = true;
    // What the run said at once, from the spreadsheet thread; kept past this function.
    struct Told {
        std::mutex mutex;
        QStringList messages;
    };
    auto told = std::make_shared<Told>();
    plan.sheetLost = [told](const QString &message) {
        std::lock_guard lock(told->mutex);
        told->messages << message;
    };
    auto out = std::make_shared<SheetRunOutput>(m_office.thread(), plan);
    QVERIFY(out->begin(textCells({"Measurement Time", "Z(ohm)"}), {}));
    for (int n = 1; n <= 3; ++n)
        out->writeRow(n, cellsFromTexts(markedRow(n)));
    QVERIFY(m_office.thread().waitIdle(std::chrono::seconds(60)));
    QVERIFY(!out->sheetLost());
    QString error;
    QVERIFY2(OfficeUser::closeWorkbookWithSheet(m_office.office().options(),
                                                out->writtenSheet().sheetName, &error),
             qPrintable(error));
    for (int n = 4; n <= 6; ++n)
        out->writeRow(n, cellsFromTexts(markedRow(n)));
    QVERIFY(m_office.thread().waitIdle(std::chrono::seconds(60)));
    QStringList messages;
    {
        std::lock_guard lock(told->mutex);
        messages = told->messages;
    }
    QCOMPARE(messages.size(), 1); // at once, before the end
    out->end(7);
    QVERIFY(out->sheetLost());
    QVERIFY(!out->stoppedAnswering());
    const QString message = out->sheetLostMessage();
    QCOMPARE(message, messages.first());
    QVERIFY2(message.contains("workbook of the run was closed") &&
                 message.contains("from data row 4 on") && message.contains(out->recoveryPath()),
             qPrintable(message));
    QVERIFY(recoveryHoldsRows(out->recoveryPath(), 6));
    QVERIFY(m_office.calc().reachable()); // the office itself lives on
}

// The workbook closed while an interval run measures: the run measures to its last row, which
// all reach the recovery file, and ends with its "TRIG INT".
void TstCalcOffice::closedWorkbookDuringAnIntervalRun()
{
    RunRig run(QStringLiteral("calc-interval-closed"));
    run.channel.useDefaultInstrument(QStringLiteral("1.2345E+04,5.6789E-01"));
    IntervalRunSetup setup;
    setup.destination = DataDestination::NewSheet;
    setup.count = 8;
    setup.captions = QStringList{"Z", "deg"};
    setup.units = QStringList{"ohm", "deg"};
    SheetRunPlan plan;
    plan.sheetBaseName = QStringLiteral("interval closed");
    plan.ownWorkbook = true;
    auto out = std::make_shared<SheetRunOutput>(m_office.thread(), plan);
    int queries = 0;
    QString closeError = QStringLiteral("not closed");
    run.channel.setOnSend([&](const QString &line) {
        if (!line.contains(QLatin1String("MEAS?")) || ++queries != 4)
            return;
        m_office.thread().waitIdle(std::chrono::seconds(60)); // rows 1 to 3 in the sheet
        closeError.clear();
        OfficeUser::closeWorkbookWithSheet(m_office.office().options(),
                                           out->writtenSheet().sheetName, &closeError);
    });
    IntervalRun interval(run.channel, setup, nullptr, run.stop, run.observer, run.clock);
    interval.setWorksheet(out.get());
    const RunOutcome outcome = interval.run();
    QVERIFY2(closeError.isEmpty(), qPrintable(closeError));
    QCOMPARE(outcome.end, RunEnd::Finished);
    QCOMPARE(outcome.rowsWritten, 8);
    QCOMPARE(run.channel.sent().last(), QStringLiteral("TRIG INT"));
    QVERIFY(out->sheetLost());
    QVERIFY2(out->sheetLostMessage().contains("from data row 4 on"),
             qPrintable(out->sheetLostMessage()));
    QFile recovery(out->recoveryPath());
    QVERIFY(recovery.open(QIODevice::ReadOnly));
    QCOMPARE(recovery.readAll().count("1.2345E+04"), 8);
}

// Every operation on a workbook, sheet and chart that the user has closed fails as a
// SheetError; none ends the program or the office (the office gives back null references).
void TstCalcOffice::everyOperationOnAClosedWorkbookFails()
{
    const QString name = QStringLiteral("closed operations");
    const std::optional<QString> made =
        valueOnThread<QString>(m_office.thread(), [name](Spreadsheet &sheet) {
            sheet.addWorkbook();
            sheet.setActiveSheetName(name);
            sheet.writeBlock(name, {0, 0},
                             cellRowsFromTexts(
                                 {{"f", "Z"}, {"100", "1.0E+03"}, {"1000", "2.0E+03"}}));
            sheet.addScatterChart(name, {0, 0}, {1, 2}, 4);
            sheet.setSeries(0, name, {0, 1, 2}, {1, 1, 2});
            return sheet.activeWorkbookName();
        });
    QVERIFY(made);
    const QString book = *made;
    QString error;
    QVERIFY2(OfficeUser::closeWorkbookWithSheet(m_office.office().options(), name, &error),
             qPrintable(error));
    // The chart's own object outlives the workbook: the office ended when a limit was read
    // from it; its operations fail as the others do.
    const QList<std::pair<const char *, std::function<void(Spreadsheet &)>>> operations{
        {"activateWorkbook", [book](Spreadsheet &s) { s.activateWorkbook(book); }},
        {"sheetCount", [](Spreadsheet &s) { s.sheetCount(); }},
        {"addSheet", [](Spreadsheet &s) { s.addSheet(); }},
        {"moveActiveSheetFirst", [](Spreadsheet &s) { s.moveActiveSheetFirst(); }},
        {"setActiveSheetName", [](Spreadsheet &s) { s.setActiveSheetName("x"); }},
        {"activeSheetName", [](Spreadsheet &s) { s.activeSheetName(); }},
        {"activateSheet", [name](Spreadsheet &s) { s.activateSheet(name); }},
        {"activeCell", [](Spreadsheet &s) { s.activeCell(); }},
        {"selectCell",
         [](Spreadsheet &s) {
             s.selectCell({0, 1});
         }},
        {"writeCells",
         [name](Spreadsheet &s) {
             s.writeCells(name, {0, 3}, {CellValue::number(1)});
         }},
        {"writeCells at the active sheet",
         [](Spreadsheet &s) {
             s.writeCells({}, {0, 3}, {CellValue::number(1)});
         }},
        {"freezeHeaderRow", [](Spreadsheet &s) { s.freezeHeaderRow(); }},
        {"firstVisibleRow", [](Spreadsheet &s) { s.firstVisibleRow(); }},
        {"setFirstVisibleRow", [](Spreadsheet &s) { s.setFirstVisibleRow(0); }},
        {"setSeries",
         [name](Spreadsheet &s) {
             s.setSeries(0, name, {0, 1, 2}, {1, 1, 2});
         }},
        {"setAxisLogarithmic", [](Spreadsheet &s) { s.setAxisLogarithmic(ChartAxis::X, true); }},
        {"axisMaximum", [](Spreadsheet &s) { s.axisMaximum(ChartAxis::Y); }},
        {"setChartTitle", [](Spreadsheet &s) { s.setChartTitle("t"); }},
        {"setChartFontSize", [](Spreadsheet &s) { s.setChartFontSize(8); }},
        {"chartSize", [](Spreadsheet &s) { s.chartSize(); }},
        {"plotArea", [](Spreadsheet &s) { s.plotArea(); }},
        {"seriesCount", [](Spreadsheet &s) { s.seriesCount(); }},
        {"setSeriesLine", [](Spreadsheet &s) { s.setSeriesLine(0); }},
        {"addScatterChart",
         [name](Spreadsheet &s) {
             s.addScatterChart(name, {0, 0}, {1, 2}, 4);
         }},
        {"openChart", [name](Spreadsheet &s) { s.openChart(name); }},
        {"saveCopy",
         [](Spreadsheet &s) {
             s.saveCopy(freshTestDir(QStringLiteral("calc-closed-ops")) + "/copy.ods");
         }},
    };
    for (const auto &[what, operation] : operations) {
        const std::optional<bool> failed =
            valueOnThread<bool>(m_office.thread(), [operation](Spreadsheet &sheet) {
                try {
                    operation(sheet);
                    return false;
                } catch (const SheetError &) {
                    return true;
                }
            });
        QVERIFY2(failed && *failed, what);
    }
    QVERIFY(m_office.calc().reachable());
}

// Single acquisitions into a workbook that the user closes: the loss is said once, the rows go
// on into the recovery file, and no other workbook is opened for them.
void TstCalcOffice::closedWorkbookDuringAcquisitions()
{
    const std::optional<int> workbooks =
        valueOnThread<int>(m_office.thread(), [](Spreadsheet &sheet) {
            sheet.addWorkbook();
            sheet.setActiveSheetName(QStringLiteral("acquisitions"));
            return sheet.workbookCount();
        });
    QVERIFY(workbooks);
    RunRig run(QStringLiteral("calc-single-closed"));
    run.channel.useDefaultInstrument(QStringLiteral("1.2345E+04,5.6789E-01"));
    auto worksheet = std::make_shared<CursorSheetOutput>(m_office.thread());
    QStringList told;
    worksheet->setSheetLost([&](const QString &message) { told << message; });
    SingleAcquisition acquisition;
    acquisition.configure(0, false);
    acquisition.open(DataDestination::SheetCursor, QString(), worksheet);
    QVERIFY(worksheet->ensureWorkbook());
    for (int i = 0; i < 2; ++i)
        QCOMPARE(acquisition.acquireRow(run.channel, {"Z", "deg"}, run.observer).end,
                 RunEnd::Finished);
    QString error;
    QVERIFY2(OfficeUser::closeWorkbookWithSheet(m_office.office().options(),
                                                QStringLiteral("acquisitions"), &error),
             qPrintable(error));
    for (int i = 0; i < 2; ++i) {
        const RunOutcome outcome = acquisition.acquireRow(run.channel, {"Z", "deg"}, run.observer);
        QCOMPARE(outcome.end, RunEnd::Finished);
        QCOMPARE(outcome.rowsWritten, 1);
    }
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().contains("workbook of the run was closed") &&
                 told.first().contains("from data row 3 on") &&
                 told.first().contains(worksheet->recoveryPath()),
             qPrintable(told.first()));
    QFile recovery(worksheet->recoveryPath());
    QVERIFY(recovery.open(QIODevice::ReadOnly));
    QCOMPARE(recovery.readAll().count("1.2345E+04"), 4); // every row, after the header
    const std::optional<int> after = valueOnThread<int>(m_office.thread(), [](Spreadsheet &sheet) {
        return sheet.workbookCount();
    });
    QVERIFY(after);
    QCOMPARE(*after, *workbooks - 1);
}

// Rows past the sheet's last row: said as a full sheet, naming it and the recovery file.
void TstCalcOffice::fullSheetIsSaidSo()
{
    QVERIFY(onThread(m_office.thread(), [](Spreadsheet &sheet) {
        sheet.addWorkbook();
        sheet.setActiveSheetName(QStringLiteral("full"));
    }));
    selectCell({0, 1048570}); // A1048571: the header, then five rows fit
    SheetRunPlan plan;
    plan.destination = DataDestination::SheetCursor;
    plan.sheetBaseName = QStringLiteral("time");
    auto out = std::make_shared<SheetRunOutput>(m_office.thread(), plan);
    QVERIFY(out->begin(textCells({"Measurement Time", "Z(ohm)"}), {}));
    for (int n = 1; n <= 8; ++n)
        out->writeRow(n, cellsFromTexts(markedRow(n)));
    out->end(9);
    QVERIFY(out->sheetLost());
    const QString message = out->sheetLostMessage();
    QVERIFY2(message.contains(
                 QStringLiteral("\"%1\" is full").arg(out->writtenSheet().sheetName)) &&
                 message.contains("from data row 6 on") && message.contains(out->recoveryPath()),
             qPrintable(message));
    QVERIFY(recoveryHoldsRows(out->recoveryPath(), 8));
    QString error;
    QVERIFY(OfficeUser::closeWorkbookWithSheet(m_office.office().options(), "full", &error));
}

// A reply without some of its fields leaves those cells empty, as the text file does: no
// error cells (#N/A).
void TstCalcOffice::emptyFieldsStayEmptyCells()
{
    const QString path = freshTestDir(QStringLiteral("calc-empty")) + QStringLiteral("/empty.xlsx");
    QVERIFY(onThread(m_office.thread(), [](Spreadsheet &sheet) {
        sheet.addWorkbook();
        sheet.setActiveSheetName(QStringLiteral("empty fields"));
        sheet.writeBlock(QString(), {0, 0},
                         cellRowsFromTexts({{"1.0E+03", "", "2.0E+00"}, {"3.0E+00"}}));
    }));
    QString error;
    const QJsonArray sheets =
        savedWorkbookSheets(m_office.thread(), path, QStringLiteral(READ_WORKBOOK_SCRIPT), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QJsonObject cells = sheets.first().toObject().value("cells").toObject();
    QVERIFY(cells.value("A1").toObject().value("number").toBool());
    QVERIFY(cells.value("C1").toObject().value("number").toBool());
    for (const char *cell : {"B1", "B2", "C2"})
        QVERIFY2(!cells.contains(cell),
                 qPrintable(cells.value(cell).toObject().value("value").toString()));
    QVERIFY(
        OfficeUser::closeWorkbookWithSheet(m_office.office().options(), "empty fields", &error));
}

// A row as a run writes it, read back from the saved workbook: the clock time a time of day, the
// set value and every reply field that is wholly a number (the overflow reply too) numbers, and
// the header, a reply of dashes and a reply with the instrument's header in front texts, exactly
// as received; an empty field an empty cell.
void TstCalcOffice::rowReadsBackByType()
{
    RunHeader header;
    header.timeColumn = true;
    header.settingName = QStringLiteral("Frequency");
    header.captions = QStringList{"Z", "deg", "Rs", "X", "G"};
    header.units = QStringList{"ohm", "deg", "ohm", "ohm", "S"};
    MeasuredReading row;
    row.clock = QDateTime(QDate(2027, 1, 1), QTime(14, 33, 27));
    row.settingValue = QStringLiteral("1000");
    row.setValues(QStringList{"+1.5915E+04", "----", ":MEAS 1.5915E+04", "99999E+99", ""});
    const QString path = freshTestDir(QStringLiteral("calc-typed")) + QStringLiteral("/typed.xlsx");
    QVERIFY(onThread(m_office.thread(), [&](Spreadsheet &sheet) {
        sheet.addWorkbook();
        sheet.setActiveSheetName(QStringLiteral("typed cells"));
        sheet.writeCells(QString(), {0, 0}, WorksheetSink::headerCells(header));
        sheet.writeCells(QString(), {0, 1}, WorksheetSink::rowCells(header, row));
    }));
    QString error;
    const QJsonArray sheets =
        savedWorkbookSheets(m_office.thread(), path, QStringLiteral(READ_WORKBOOK_SCRIPT), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QJsonObject cells = sheets.first().toObject().value("cells").toObject();
    const auto cell = [&](const char *name) { return cells.value(name).toObject(); };
    for (const char *name : {"A1", "B1", "C1", "D1", "E1", "F1", "G1"})
        QVERIFY2(!cell(name).value("number").toBool() && !cell(name).value("time").toBool(), name);
    QCOMPARE(cell("A1").value("value").toString(), QStringLiteral("Measurement Time"));
    QCOMPARE(cell("C1").value("value").toString(), QStringLiteral("Z(ohm)"));
    QVERIFY(cell("A2").value("time").toBool());
    QCOMPARE(cell("A2").value("value").toString(), QStringLiteral("14:33:27"));
    QVERIFY(cell("B2").value("number").toBool());
    QCOMPARE(cell("B2").value("value").toString().toDouble(), 1000.0);
    QVERIFY(cell("C2").value("number").toBool());
    QCOMPARE(cell("C2").value("value").toString().toDouble(), 15915.0);
    for (const char *name : {"D2", "E2"})
        QVERIFY2(!cell(name).value("number").toBool() && !cell(name).value("time").toBool(), name);
    QCOMPARE(cell("D2").value("value").toString(), QStringLiteral("----"));
    QCOMPARE(cell("E2").value("value").toString(), QStringLiteral(":MEAS 1.5915E+04"));
    QVERIFY(cell("F2").value("number").toBool());
    QCOMPARE(cell("F2").value("value").toString().toDouble(), 9.9999e103);
    QVERIFY(!cells.contains("G2"));
    QVERIFY(OfficeUser::closeWorkbookWithSheet(m_office.office().options(), "typed cells", &error));
}

// The user saves the run's workbook under a new name: the sheet is found again by the name
// the run read ("Untitled 2"), as a later fit looks for it.
void TstCalcOffice::workbookFoundAfterSaveAs()
{
    SheetRunPlan plan;
    plan.sheetBaseName = QStringLiteral("Save As");
    auto out = std::make_shared<SheetRunOutput>(m_office.thread(), plan);
    QVERIFY(out->begin(textCells({"Frequency", "Z(ohm)"}), {}));
    out->writeRow(1, cellsFromTexts(markedRow(1)));
    out->end(2);
    const WrittenSheet written = out->writtenSheet();
    QString error;
    const QString path =
        freshTestDir(QStringLiteral("calc-save-as")) + QStringLiteral("/saved.ods");
    QVERIFY2(OfficeUser::saveWorkbookWithSheetAs(m_office.office().options(), written.sheetName,
                                                 path, &error),
             qPrintable(error));
    QVERIFY(onThread(m_office.thread(), [written](Spreadsheet &sheet) {
        sheet.followActiveWorkbook();
        sheet.activateWorkbook(written.bookName);
        sheet.activateSheet(written.sheetName);
        sheet.writeCells(written.sheetName, {5, 0}, {CellValue::text("after Save As")});
    }));
    QVERIFY(
        OfficeUser::closeWorkbookWithSheet(m_office.office().options(), written.sheetName, &error));
}

// A cursor run whose cursor is on the sheet that another run is writing is refused with a
// message; once that run has ended, the same cursor is free.
void TstCalcOffice::cursorRefusesAnotherRunsSheet()
{
    SheetRunPlan plan;
    plan.sheetBaseName = QStringLiteral("busy");
    auto first = std::make_shared<SheetRunOutput>(m_office.thread(), plan);
    QVERIFY(first->begin(textCells({"Frequency", "Z(ohm)"}), {}));
    first->writeRow(1, cellsFromTexts(markedRow(1)));
    QVERIFY(m_office.thread().waitIdle(std::chrono::seconds(60)));
    const WrittenSheet written = first->writtenSheet();

    // Another run of the program, with its own connection, the user's cursor on that sheet.
    auto calc = std::make_shared<CalcSpreadsheet>(m_office.office().options());
    SheetThread other(calc);
    QVERIFY(onThread(other, [written](Spreadsheet &sheet) {
        sheet.activateWorkbook(written.bookName);
        sheet.activateSheet(written.sheetName);
    }));
    SheetRunPlan cursorPlan;
    cursorPlan.destination = DataDestination::SheetCursor;
    cursorPlan.sheetBaseName = QStringLiteral("time");
    auto refused = std::make_shared<SheetRunOutput>(other, cursorPlan);
    QVERIFY(!refused->begin(textCells({"Measurement Time", "Z(ohm)"}), {}));
    QVERIFY2(refused->unreachableReason().contains(
                 QStringLiteral("\"%1\", which another run is writing").arg(written.sheetName)),
             qPrintable(refused->unreachableReason()));

    // Nor do single acquisitions write there: the row is refused, saying why.
    {
        RunRig run(QStringLiteral("calc-single-busy"));
        run.channel.useDefaultInstrument(QStringLiteral("1.2345E+04,5.6789E-01"));
        auto worksheet = std::make_shared<CursorSheetOutput>(other);
        SingleAcquisition acquisition;
        acquisition.configure(0, false);
        acquisition.open(DataDestination::SheetCursor, QString(), worksheet);
        QVERIFY(worksheet->ensureWorkbook());
        QCOMPARE(acquisition.acquireRow(run.channel, {"Z", "deg"}, run.observer).end,
                 RunEnd::FileError);
        const QString refusal = worksheet->takeRefusal();
        QVERIFY2(refusal.contains(written.sheetName), qPrintable(refusal));
        QVERIFY(!worksheet->sheetLost());
    }

    first->end(2);
    auto later = std::make_shared<SheetRunOutput>(other, cursorPlan);
    QVERIFY(later->begin(textCells({"Measurement Time", "Z(ohm)"}), {}));
    later->end(1);
    QString error;
    QVERIFY(
        OfficeUser::closeWorkbookWithSheet(m_office.office().options(), written.sheetName, &error));
}

QTEST_GUILESS_MAIN(TstCalcOffice)
#include "tst_calcoffice.moc"
