/*
 * Drives real measurement runs through one office connection, with an instrument channel that
 * answers each run with a fixed reply, and then checks the saved workbook. Qt Test calls the slots
 * in the order they are declared, and the sheets and cursor positions left by one are what the
 * next builds on. The first sweep makes sheets 1 to 3, the Cole-Cole sweep makes sheet 4, and the
 * interval run and the single acquisitions write lower down on that same sheet. savedWorkbook
 * judges the results of all of them, so it has to stay last and cannot pass when run alone.
 */
#include "OfficeFixture.h"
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

// Blocks until the job has run, so the cursor is in place before a run starts. The job holds cell
// and done by reference, which is valid only because this call does not return before the promise
// is set.
void TstCalcOffice::selectCell(SheetCell cell)
{
    std::promise<void> done;
    m_office.thread().post([&](Spreadsheet &sheet) {
        sheet.selectCell(cell);
        done.set_value();
    });
    done.get_future().wait();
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

QTEST_GUILESS_MAIN(TstCalcOffice)
#include "tst_calcoffice.moc"
