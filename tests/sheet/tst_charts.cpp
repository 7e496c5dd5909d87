/*
 * Checks the sweep chart, interval chart, Cole-Cole axis arithmetic and fit output against an
 * in-memory spreadsheet, so no office program is needed. A test adds a workbook, adjusts a
 * ChartInput, calls a builder and then compares the recorded charts and call names with what is
 * expected. The output sheet has to exist before a builder runs, and the fit test first builds the
 * Cole-Cole chart that the fit is added to. Cells and column ranges count from 0 with the column
 * first, so {0, 1, 20} is column A, sheet rows 2 to 21.
 */
#include "MemorySpreadsheet.h"
#include "sheet/ColeCole.h"
#include "sheet/FitSheet.h"
#include "sheet/IntervalChart.h"
#include "sheet/SweepChart.h"

#include <QTest>

#include <cmath>

namespace {

// Shared by addOutputSheet and sweepInput: the builders find their sheet by this name, so the two
// must agree.
const QString Sheet = QStringLiteral("Frequency Characteristics 1");

// A workbook with the output sheet, another sheet being the active one.
void addOutputSheet(MemorySpreadsheet &sheet)
{
    // The output sheet is deliberately not the active one, which makes a builder's activateSheet
    // call meaningful in noChart.
    sheet.addWorkbookWithSheets(QStringLiteral("Book1"), {QStringLiteral("Other"), Sheet});
}

// Input for a finished sweep with the first n of four parameters, n from 1 to 4. Row 21 stands for
// a header plus 20 data rows, which is why the tests expect series over row indexes 1 to 20. Chart
// creation is on; tests switch on the other options they need.
ChartInput sweepInput(int n)
{
    ChartInput in;
    in.sheetName = Sheet;
    in.row = 21;
    in.captions = QStringList{"Z", "deg", "Rs", "X"}.mid(0, n);
    in.units = QStringList{"ohm", "deg", "ohm", "ohm"}.mid(0, n);
    in.options.create = true;
    return in;
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus "_data". Every test makes its own MemorySpreadsheet, so no test depends on the order they
// run in.
class TstCharts : public QObject
{
    Q_OBJECT
private slots:
    void noChart_data();
    void noChart();
    void frequencySweepWithLogarithmicX();
    void titlesPerAxisGroup();
    void intervalChart();
    void coleColeArithmetic_data();
    void coleColeArithmetic();
    void coleColePlot_data();
    void coleColePlot();
    void chartEndsAtItsFirstFailure();
    void fitBesideColeColeAndAtTheCursor();
};

void TstCharts::noChart_data()
{
    QTest::addColumn<bool>("create");
    QTest::addColumn<DataDestination>("destination");
    QTest::addColumn<bool>("coleCole");
    QTest::addColumn<SweepMode>("sweepMode");
    // Whether the builder is still expected to activate the output sheet although it makes no
    // chart.
    QTest::addColumn<bool>("sheetSelected");

    QTest::newRow("graph off") << false << DataDestination::NewSheet << false
                               << SweepMode::Frequency << true;
    QTest::newRow("cursor destination")
        << true << DataDestination::SheetCursor << false << SweepMode::Frequency << true;
    // The one row here where the sheet must not be activated either: a Cole-Cole plot is
    // requested, but the sweep is not over frequency.
    QTest::newRow("Cole-Cole with a voltage sweep")
        << true << DataDestination::NewSheet << true << SweepMode::VoltageV << false;
}

void TstCharts::noChart()
{
    QFETCH(bool, create);
    QFETCH(DataDestination, destination);
    QFETCH(bool, coleCole);
    QFETCH(SweepMode, sweepMode);
    QFETCH(bool, sheetSelected);
    MemorySpreadsheet sheet;
    addOutputSheet(sheet);
    ChartInput in = sweepInput(2);
    in.options.create = create;
    in.options.coleCole = coleCole;
    in.destination = destination;
    in.sweepMode = sweepMode;
    // Having no chart to make counts as success, so a true result alone does not prove that a
    // chart exists.
    QVERIFY(buildSweepChart(sheet, in));
    QVERIFY(sheet.charts().isEmpty());
    QCOMPARE(sheet.calls().contains(QStringLiteral("activateSheet")), sheetSelected);
}

void TstCharts::frequencySweepWithLogarithmicX()
{
    MemorySpreadsheet sheet;
    addOutputSheet(sheet);
    ChartInput in = sweepInput(4);
    in.options.xLog = true;
    // The lowest decade of the frequency list becomes both the axis minimum and the point where
    // the vertical axis crosses, hence the two expected values of 10 below.
    in.listMinDecade = 10;
    QVERIFY(buildSweepChart(sheet, in));
    QCOMPARE(sheet.charts().size(), 1);
    const MemorySpreadsheet::Chart c = sheet.charts().first();
    // Source block A1:E21; series i plots column i against column A, rows 2 to 21.
    QCOMPARE(c.topLeft, (SheetCell{0, 0}));
    QCOMPARE(c.bottomRight, (SheetCell{4, 20}));
    QCOMPARE(c.series.size(), 4);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(c.series[i].x, (SheetColumnRange{0, 1, 20}));
        QCOMPARE(c.series[i].y, (SheetColumnRange{i + 1, 1, 20}));
        QVERIFY(!c.series[i].secondary);
    }
    QCOMPARE(c.series[3].markerColour, std::optional<unsigned>(0xFF0000));
    QVERIFY(c.plotAreaWhite);
    const auto &x = c.axes[ChartAxis::X];
    QVERIFY(x.logarithmic);
    QVERIFY(x.majorGrid && x.minorGrid);
    QCOMPARE(x.min, std::optional<double>(10));
    QCOMPARE(x.crossesAt, std::optional<double>(10));
    QCOMPARE(x.numberFormat, QStringLiteral("##0E+0"));
    QCOMPARE(x.tickLabels, std::optional<TickLabels>(TickLabels::Low));
    QCOMPARE(x.title, std::optional<QString>(QStringLiteral("Frequency(Hz)")));
    QVERIFY(!c.axes[ChartAxis::Y].logarithmic);
    // 360 x 216 enlarged by 1.3, that is 468 x 280.8.
    QCOMPARE(c.size, QSizeF(360 * 1.3, 216 * 1.3));
    QCOMPARE(c.fontSize, 11.0);
}

void TstCharts::titlesPerAxisGroup()
{
    MemorySpreadsheet sheet;
    addOutputSheet(sheet);
    ChartInput in = sweepInput(4);
    in.sweepMode = SweepMode::CurrentCC;
    in.col = 2; // time column: the setting is column B
    // One flag per parameter: Z and Rs stay on the primary axis, deg and X go to the secondary
    // one. Each axis title then joins the captions of its own series only.
    in.options.secondary = {false, true, false, true};
    in.options.y2Log = true;
    QVERIFY(buildSweepChart(sheet, in));
    const MemorySpreadsheet::Chart c = sheet.charts().first();
    // The time column shifts everything one to the right: the setting is column index 1, and
    // parameter i is at index i + 2, so deg (i = 1) is at 3.
    QCOMPARE(c.series[1].x, (SheetColumnRange{1, 1, 20}));
    QCOMPARE(c.series[1].y, (SheetColumnRange{3, 1, 20}));
    QVERIFY(!c.series[0].secondary && c.series[1].secondary);
    QVERIFY(!c.series[2].secondary && c.series[3].secondary);
    // Every caption is followed by a space, the last one included, so the trailing space belongs
    // to the expected text.
    QCOMPARE(c.axes[ChartAxis::Y].title, std::optional<QString>(QStringLiteral("Z(ohm) Rs(ohm) ")));
    QCOMPARE(c.axes[ChartAxis::Y2].title,
             std::optional<QString>(QStringLiteral("deg(deg) X(ohm) ")));
    QVERIFY(c.axes[ChartAxis::Y2].logarithmic);
    QCOMPARE(c.axes[ChartAxis::X].title, std::optional<QString>(QStringLiteral("Current(A)")));
    // The exponent number format is expected for the frequency axis but not for a current sweep.
    QVERIFY(c.axes[ChartAxis::X].numberFormat.isEmpty());
}

void TstCharts::intervalChart()
{
    MemorySpreadsheet sheet;
    addOutputSheet(sheet);
    ChartInput in = sweepInput(3);
    // Four flags for three parameters: the surplus flag must not produce a fourth series.
    in.options.secondary = {true, true, true, true};
    in.options.yLog = true;
    QVERIFY(buildIntervalChart(sheet, in));
    const MemorySpreadsheet::Chart c = sheet.charts().first();
    // B1:D21, three series against A2:A21.
    QCOMPARE(c.topLeft, (SheetCell{1, 0}));
    QCOMPARE(c.bottomRight, (SheetCell{3, 20}));
    QCOMPARE(c.series.size(), 3);
    QCOMPARE(c.series[2].x, (SheetColumnRange{0, 1, 20}));
    QCOMPARE(c.series[2].y, (SheetColumnRange{3, 1, 20}));
    // All on the secondary axis: the primary title is set, empty.
    QCOMPARE(c.axes[ChartAxis::Y].title, std::optional<QString>(QString()));
    QCOMPARE(c.axes[ChartAxis::Y2].title,
             std::optional<QString>(QStringLiteral("Z(ohm) deg(deg) Rs(ohm) ")));
    QCOMPARE(c.axes[ChartAxis::X].title,
             std::optional<QString>(QStringLiteral("Measurement Time")));
    QVERIFY(c.axes[ChartAxis::Y].logarithmic && c.axes[ChartAxis::Y].minorGrid);
    QCOMPARE(c.size, QSizeF(360 * 1.3, 216 * 1.3));
    QCOMPARE(sheet.calls().last(), QStringLiteral("finishChart")); // the chart drawn at the end

    // A second workbook, so that the empty chart list below is not affected by the chart already
    // made.
    MemorySpreadsheet coleCole;
    addOutputSheet(coleCole);
    in.options.coleCole = true; // stored for sweeps: no interval chart
    QVERIFY(buildIntervalChart(coleCole, in));
    QVERIFY(coleCole.charts().isEmpty());
}

void TstCharts::coleColeArithmetic_data()
{
    QTest::addColumn<double>("xmax");
    QTest::addColumn<double>("ymin");
    QTest::addColumn<double>("ymax");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<bool>("fixVertical");
    QTest::addColumn<double>("first");  // vertical min, or the new horizontal maximum
    // Compared only when fixVertical is true; the 0.0 in the widened rows is a filler.
    QTest::addColumn<double>("second"); // vertical max

    // All X negative, automatic -120 .. 0, horizontal 0 .. 50: g = 0, vertical -50 .. 0.
    QTest::newRow("negative X") << 50.0 << -120.0 << 0.0 << true << true << -50.0 << 0.0;
    QTest::newRow("positive X") << 50.0 << 0.0 << 20.0 << false << true << 0.0 << 50.0;
    // Both limits away from 0 and the horizontal maximum short: it is widened.
    QTest::newRow("widened, inverted") << 10.0 << -80.0 << -40.0 << true << false << 40.0 << 0.0;
    QTest::newRow("widened") << 10.0 << 40.0 << 80.0 << false << false << 80.0 << 0.0;
}

void TstCharts::coleColeArithmetic()
{
    QFETCH(double, xmax);
    QFETCH(double, ymin);
    QFETCH(double, ymax);
    QFETCH(bool, inverted);
    QFETCH(bool, fixVertical);
    QFETCH(double, first);
    QFETCH(double, second);
    const ColeCole::VerticalFit fit = ColeCole::fitVertical(xmax, ymin, ymax, inverted);
    QCOMPARE(fit.fixVertical, fixVertical);
    // The fit changes one axis or the other: either the vertical limits are replaced, or the
    // horizontal maximum is. Only the fields belonging to the chosen case are compared.
    if (fixVertical) {
        QCOMPARE(fit.min, first);
        QCOMPARE(fit.max, second);
    } else {
        QCOMPARE(fit.horizontalMax, first);
    }
}

void TstCharts::coleColePlot_data()
{
    QTest::addColumn<bool>("inverted");
    QTest::newRow("inverted") << true;
    QTest::newRow("not inverted") << false;
}

void TstCharts::coleColePlot()
{
    QFETCH(bool, inverted);
    MemorySpreadsheet sheet;
    addOutputSheet(sheet);
    // These stand for the limits the program would choose by itself. They are the numbers of the
    // "negative X" row above: the horizontal extent is 50, so the vertical range -120 to 0 becomes
    // -50 to 0, whether inverted or not.
    sheet.setAutomaticLimits(ChartAxis::X, 0, 50);
    sheet.setAutomaticLimits(ChartAxis::Y, -120, 0);
    ChartInput in = sweepInput(4);
    in.options.coleCole = true;
    in.options.invert = inverted;
    QVERIFY(buildSweepChart(sheet, in));
    const MemorySpreadsheet::Chart c = sheet.charts().first();
    QCOMPARE(c.topLeft, (SheetCell{4, 0})); // from the fourth parameter column, E
    QCOMPARE(c.series.size(), 1);
    QCOMPARE(c.series[0].x, (SheetColumnRange{3, 1, 20})); // Rs
    QCOMPARE(c.series[0].y, (SheetColumnRange{4, 1, 20})); // X
    QCOMPARE(c.title, QStringLiteral("Cole-Cole Plot"));
    const auto &x = c.axes[ChartAxis::X];
    const auto &y = c.axes[ChartAxis::Y];
    QCOMPARE(x.min, std::optional<double>(0));
    QCOMPARE(x.max, std::optional<double>(50));
    QCOMPARE(y.min, std::optional<double>(-50));
    QCOMPARE(y.max, std::optional<double>(0));
    // Inverting leaves the limits alone; it reverses the vertical axis, moves the crossing to its
    // maximum and, with it, the horizontal tick labels from low to high.
    QCOMPARE(y.reversed, inverted);
    QCOMPARE(y.crossesAtMaximum, inverted);
    QCOMPARE(x.tickLabels,
             std::optional<TickLabels>(inverted ? TickLabels::High : TickLabels::Low));
    // The unit given as "ohm" in the input appears in this title as the Greek capital omega.
    QCOMPARE(x.title, std::optional<QString>(QStringLiteral("Rs(") + QChar(0x03A9) + ')'));
    QVERIFY(x.majorGrid && !x.minorGrid && y.majorGrid && !y.minorGrid);
    QVERIFY(!c.legend);
    // Square object (216 x 216), then the plot area made so that units match: extent 50 on
    // both axes, inside 260 x 150 -> k = 150/260 < 1: width = 40 + k * 260 - 21 = 169.
    QCOMPARE(c.size, QSizeF(216, 216));
    QCOMPARE(c.plotWidth, 169.0);
    QCOMPARE(c.plotHeight, 180.0);
}

void TstCharts::chartEndsAtItsFirstFailure()
{
    MemorySpreadsheet sheet;
    addOutputSheet(sheet);
    // The second setSeries call fails, so exactly one of the four series is in place when the
    // builder stops.
    sheet.failOperation(QStringLiteral("setSeries"), 2);
    QVERIFY(!buildSweepChart(sheet, sweepInput(4)));
    const MemorySpreadsheet::Chart c = sheet.charts().first();
    QCOMPARE(c.series.size(), 1); // the chart keeps what was done
    // Titles and size come after the series, so neither may be attempted once a series has failed.
    QVERIFY(!sheet.calls().contains(QStringLiteral("setAxisTitle")));
    QVERIFY(!sheet.calls().contains(QStringLiteral("setChartSize")));
    QCOMPARE(sheet.calls().last(), QStringLiteral("finishChart")); // drawn all the same
}

QTEST_GUILESS_MAIN(TstCharts)
#include "tst_charts.moc"

// A fit written beside a Cole-Cole sweep adds the fitted Rs against X to its chart once, however
// often it is written; at the cursor it goes beside the run's block, and there is no chart.
void TstCharts::fitBesideColeColeAndAtTheCursor()
{
    MemorySpreadsheet sheet;
    addOutputSheet(sheet);
    ChartInput in = sweepInput(4);
    in.options.coleCole = true;
    QVERIFY(buildSweepChart(sheet, in));
    FitSheetTarget target;
    target.bookName = QStringLiteral("Book1");
    target.sheetName = Sheet;
    // The frequency column and four parameters, A to E.
    target.dataColumns = 5;
    target.captions = in.captions;
    target.options = in.options;
    FitSheetContent fit;
    fit.circuit = QStringLiteral("R0-p(R1,C1)");
    fit.parameters = {{"R0", 10, "ohm", "0.1"}, {"R1", 100, "ohm", "0.2"}, {"C1", 1e-5, "F", "1"}};
    // Three points, so the fitted series cover row indexes 1 to 3. At 100 Hz the real part is 10 +
    // 100 / 1.1 = 100.909..., the value checked in the sheet below.
    for (double f : {100.0, 1000.0, 10000.0}) {
        fit.frequency << f;
        fit.z << std::complex<double>(10 + 100 / (1 + f / 1000), -50 * f / 1000);
    }
    QString failure;
    QVERIFY2(writeFitToSheet(sheet, target, fit, &failure), qPrintable(failure));
    // Writing the same fit again must reuse the series: the chart ends with two, the sweep and the
    // fit, not three.
    QVERIFY2(writeFitToSheet(sheet, target, fit, &failure), qPrintable(failure));
    const MemorySpreadsheet::Chart c = sheet.charts().first();
    QCOMPARE(c.series.size(), 2);
    QCOMPARE(c.series[1].x, (SheetColumnRange{20, 1, 3})); // Rs fit, column U
    QCOMPARE(c.series[1].y, (SheetColumnRange{21, 1, 3})); // X fit
    QVERIFY(c.series[1].line && !c.series[0].line);
    QCOMPARE(sheet.cell(Sheet, 20, 0), QStringLiteral("Rs fit"));
    // Text with ten significant digits, 100.9090909, is about 9e-9 off the exact value, well
    // inside the tolerance.
    QVERIFY(std::abs(sheet.cell(Sheet, 20, 1).toDouble() - (10 + 100 / 1.1)) < 1e-7); // ten digits

    // At the cursor (C5), relative to the run's first cell, with no chart to add to.
    target.origin = {2, 4};
    target.fitSeries = 0;
    // Remembers how many calls were made so far, so that the last check looks only at what the
    // cursor write does.
    const int calls = int(sheet.calls().size());
    QVERIFY2(writeFitToSheet(sheet, target, fit, &failure), qPrintable(failure));
    QCOMPARE(sheet.cell(Sheet, 2 + 12, 4), QStringLiteral("Circuit"));
    // The third and highest frequency, three rows below the block's first row: column index 19,
    // row index 7, which is cell T8.
    QCOMPARE(sheet.cell(Sheet, 2 + 17, 4 + 3), QStringLiteral("10000"));
    QVERIFY(!sheet.calls().mid(calls).contains(QStringLiteral("openChart")));
}
