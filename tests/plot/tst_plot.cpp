/*
 * Feeds measured rows to the plot canvas and checks what the operator would read from it: points,
 * axes, labels, legend, mouse readout and saved pictures. Two tests take their rows from real
 * sweep or interval runs answered by a simulated instrument; the others build rows by hand so that
 * the expected numbers are known. The order is the same throughout: start the canvas with a setup,
 * add rows or series, refresh, then read the graphs and axes. Canvases that are not shown get
 * their viewport set by hand where pixel positions matter, while the zoom test shows a real
 * window.
 */
#include "AxisLabels.h"
#include "RunRig.h"
#include "core/interval/IntervalRun.h"
#include "core/output/TextResultFile.h"
#include "core/sim/SimInstrument.h"
#include "core/sweep/SweepRun.h"
#include "plot/PlotCanvas.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>

namespace {

// Keeps every row the run reports, as the graph window receives them.
class RowCollector : public RunObserver
{
public:
    // The rows are kept so that a test can hand them to a canvas after the run has ended, in the
    // order in which they were reported.
    void rowMeasured(const MeasuredReading &row) override { rows.append(row); }
    QVector<MeasuredReading> rows;
};

// A destination that accepts everything, for sweeps of several passes.
class AcceptingSink : public RunSink
{
public:
    // Beginning, writing and ending all report success, and nothing is stored. A test that uses
    // this sink takes its rows from the RowCollector instead.
    bool begin(const RunHeader &) override { return true; }
    bool writeRow(const MeasuredReading &) override { return true; }
    bool end() override { return true; }
    void abandon() override {}
    RunEnd failureEnd() const override { return RunEnd::FileError; }
};

// The simulated capacitor measuring the parameters of the mask (Z and deg: 5).
void answerAsSimulator(RunRig &rig, SimInstrument &sim, int maskLow, int maskHigh)
{
    // These two lines go straight to the simulator, not through the channel, so it is set up
    // before the run sends anything. The mask must match the captions and value count that the
    // test gives its run.
    sim.handleLine(QStringLiteral(":HEAD OFF"));
    sim.handleLine(QStringLiteral("MEAS:ITEM %1,%2").arg(maskLow).arg(maskHigh));
    // The responder holds a reference to the simulator, so sim must stay alive for as long as the
    // channel is used.
    rig.channel.setResponder([&sim](const QString &line) { return sim.handleLine(line); });
}

// The number of passes keeps its default here. Tests with a repeated sweep set it on the returned
// setup before they start the canvas.
PlotSetup setupOf(PlotSetup::Kind kind, QStringList captions, QStringList units,
                  GraphOptions axes = {})
{
    PlotSetup s;
    s.kind = kind;
    s.captions = captions;
    s.units = units;
    s.axes = axes;
    return s;
}

// The values are passed as text in the instrument's notation, so these rows are parsed like real
// replies. pass counts from 1.
MeasuredReading sweepRow(const QString &setting, QStringList values, int pass = 1)
{
    MeasuredReading r;
    r.pass = pass;
    r.settingValue = setting;
    r.setValues(values);
    return r;
}

// The data rows of a result file: its lines after the header line that starts with `header`.
QList<QStringList> fileRows(const QByteArray &bytes, const QString &header)
{
    QList<QStringList> rows;
    bool data = false;
    // The data flag is set after the line has been looked at, so the header line itself is not
    // taken as a row. "Frequency,Z\r\n100,5\r\n" gives the single row {"100", "5"}; the empty
    // piece after the last line break is skipped.
    for (const QString &line : QString::fromLatin1(bytes).split(QStringLiteral("\r\n"))) {
        if (data && !line.isEmpty())
            rows << line.split(QLatin1Char(','));
        if (line.startsWith(header))
            data = true;
    }
    return rows;
}

QCPGraph *graphOf(PlotCanvas &canvas, int series) { return canvas.graph(series); }

} // namespace

// The slots ending in _data fill a table, and the slot of the same name then runs once for each of
// its rows. Each run builds its own canvas, so no state passes from one row to the next.
class TstPlot : public QObject
{
    Q_OBJECT
private slots:
    void runsFeedTheGraphTheFileRows_data();
    void runsFeedTheGraphTheFileRows();
    void repeatedSweepHasOneSeriesPerPass();
    void axesFollowGraphSettings_data();
    void axesFollowGraphSettings();
    void leftOutPointsAreCountedAndNeverBendTheAxes();
    void coleColeHasEqualUnits_data();
    void coleColeHasEqualUnits();
    void equalUnitsAfterZoomAndResize_data();
    void equalUnitsAfterZoomAndResize();
    void tickLabelsStateTheirValues_data();
    void tickLabelsStateTheirValues();
    void legendEntriesAreNeverCut_data();
    void legendEntriesAreNeverCut();
    void emptyRunShowsItsAxes();
    void intervalTimeGrowsIntoMinutes();
    void nearestPointReadout_data();
    void nearestPointReadout();
    void savesPngAndSvg();
};

void TstPlot::runsFeedTheGraphTheFileRows_data()
{
    QTest::addColumn<bool>("sweep");
    QTest::newRow("sweep") << true;
    QTest::newRow("interval") << false;
}

// What the graph plots is what the file received: one point per row and parameter, with the
// same values.
void TstPlot::runsFeedTheGraphTheFileRows()
{
    QFETCH(bool, sweep);
    RunRig rig(QStringLiteral("plot-rows"));
    SimInstrument sim;
    // The mask has to be set before either run starts, because both branches rely on replies that
    // carry exactly two values.
    answerAsSimulator(rig, sim, 5, 0); // Z and deg
    RowCollector rows;
    TextResultFile file;
    // The file is opened before the branches, since both runs write to the same object. rig.path
    // is also where rig.written() is expected to find the result afterwards.
    QVERIFY(file.open(rig.path, TextResultFile::OpenMode::Replace));
    const QStringList captions{QStringLiteral("Z"), QStringLiteral("deg")};

    PlotCanvas canvas;
    QString header;
    if (sweep) {
        SweepRunSetup setup;
        setup.settingValues = {QStringLiteral("100"), QStringLiteral("1E3"),
                               QStringLiteral("10000"), QStringLiteral("100000")};
        setup.options.sendSettings = false;
        setup.captions = captions;
        setup.valueCount = 2;
        // The sink wants shared ownership, but the file is on the stack. The empty deleter stops
        // the shared pointer from deleting it when the sink goes.
        TextFileSink sink(std::shared_ptr<TextResultFile>(&file, [](TextResultFile *) {}));
        SweepRun run(rig.channel, setup, sink, rows, rig.stop);
        run.setPacingClock(rig.clock);
        // A run that ended early could leave the file and the graph equally short and still equal,
        // so the end is checked before the two are compared.
        QCOMPARE(run.run().end, RunEnd::Finished);
        canvas.start(setupOf(PlotSetup::Kind::Sweep, captions, {"ohm", "deg"}));
        header = QStringLiteral("Frequency");
    } else {
        IntervalRunSetup setup;
        setup.count = 6;
        setup.captions = captions;
        // This run takes the file as a plain pointer and the clock in its constructor, whereas the
        // sweep needs a sink and setPacingClock. From here on both branches are treated alike.
        IntervalRun run(rig.channel, setup, &file, rig.stop, rows, rig.clock);
        QCOMPARE(run.run().end, RunEnd::Finished);
        canvas.start(setupOf(PlotSetup::Kind::Interval, captions, {"ohm", "deg"}));
        header = QStringLiteral("Measurement Time");
    }
    // The rows come from the observer and the expected values from the file, two separate paths
    // out of the same run. That makes the comparison below meaningful.
    for (const MeasuredReading &row : std::as_const(rows.rows))
        canvas.addRow(row);
    // The graph data is read only after a refresh, once the added rows have been drawn into the
    // series.
    canvas.refresh();

    const QList<QStringList> written = fileRows(rig.written(), header);
    // Four settings or six intervals are expected. Without the fixed number, an empty file and an
    // empty graph would agree and the loops below would check nothing.
    QCOMPARE(written.size(), sweep ? 4 : 6);
    QCOMPARE(canvas.model().rowCount(), qint64(written.size()));
    for (int k = 0; k < 2; ++k) {
        QCPGraph *graph = graphOf(canvas, k);
        QCOMPARE(graph->dataCount(), written.size());
        // Column 0 is the setting or the time, so parameter k is in column 1 + k: Z in column 1
        // and deg in column 2.
        for (int r = 0; r < written.size(); ++r) {
            // Columns: the setting value (sweep) or the time (interval), then the values.
            QCOMPARE(graph->data()->at(r)->value, written.at(r).at(1 + k).toDouble());
            if (sweep)
                QCOMPARE(graph->data()->at(r)->key, written.at(r).at(0).toDouble());
        }
    }
}

void TstPlot::repeatedSweepHasOneSeriesPerPass()
{
    RunRig rig(QStringLiteral("plot-passes"));
    SimInstrument sim;
    answerAsSimulator(rig, sim, 5, 0);
    SweepRunSetup setup;
    setup.destination = DataDestination::NewSheet;
    // Two settings in three passes give six rows. Each row goes to the series of its own pass, so
    // the passes are not joined into one line.
    setup.options.repeat = true;
    setup.options.repeatCount = 3;
    setup.settingValues = {QStringLiteral("100"), QStringLiteral("1000")};
    setup.captions = {QStringLiteral("Z"), QStringLiteral("deg")};
    setup.valueCount = 2;
    AcceptingSink sink;
    RowCollector rows;
    SweepRun run(rig.channel, setup, sink, rows, rig.stop);
    run.setPacingClock(rig.clock);
    QCOMPARE(run.run().end, RunEnd::Finished);

    PlotSetup plot = setupOf(PlotSetup::Kind::Sweep, setup.captions, {"ohm", "deg"});
    // The number of passes is taken from the run's own calculation on the same setup, so the plot
    // and the run cannot disagree about it.
    plot.passes = SweepRun::passCount(setup);
    PlotCanvas canvas;
    canvas.start(plot);
    for (const MeasuredReading &row : std::as_const(rows.rows))
        canvas.addRow(row);
    QCOMPARE(canvas.graphCount(), 6); // two parameters, three passes
    QStringList names;
    // The series are ordered by pass first and parameter second. The fourth, at index 3, is
    // therefore "deg (pass 2)", and with two settings each one holds two points.
    for (int i = 0; i < canvas.graphCount(); ++i) {
        names << canvas.graph(i)->name();
        QCOMPARE(canvas.graph(i)->dataCount(), 2);
    }
    QCOMPARE(names, QStringList({"Z (pass 1)", "deg (pass 1)", "Z (pass 2)", "deg (pass 2)",
                                 "Z (pass 3)", "deg (pass 3)"}));
}

void TstPlot::axesFollowGraphSettings_data()
{
    // An axis title joins the captions and units of the parameters on that axis. With "1211" only
    // deg moves to the secondary axis and the other three stay in the primary title in their
    // order.
    QTest::addColumn<bool>("xLog");
    QTest::addColumn<bool>("yLog");
    QTest::addColumn<bool>("y2Log");
    QTest::addColumn<QString>("secondary"); // one character per parameter: 1 or 2
    QTest::addColumn<QString>("yTitle");
    QTest::addColumn<QString>("y2Title");
    QTest::newRow("plain, all primary") << false << false << false << "1111"
                                        << "Z(ohm) deg(deg) Rs(ohm) X(ohm)"
                                        << "";
    QTest::newRow("log X and Y, deg secondary") << true << true << false << "1211"
                                                << "Z(ohm) Rs(ohm) X(ohm)"
                                                << "deg(deg)";
    QTest::newRow("1 and 3 primary, 2 and 4 secondary, Y2 log") << false << false << true << "1212"
                                                                << "Z(ohm) Rs(ohm)"
                                                                << "deg(deg) X(ohm)";
    // With all the parameters on the secondary axis the primary title is empty, yet its
    // logarithmic setting must still be applied.
    QTest::newRow("all secondary") << false << true << true << "2222"
                                   << ""
                                   << "Z(ohm) deg(deg) Rs(ohm) X(ohm)";
}

void TstPlot::axesFollowGraphSettings()
{
    QFETCH(bool, xLog);
    QFETCH(bool, yLog);
    QFETCH(bool, y2Log);
    QFETCH(QString, secondary);
    QFETCH(QString, yTitle);
    QFETCH(QString, y2Title);
    GraphOptions axes;
    axes.xLog = xLog;
    axes.yLog = yLog;
    axes.y2Log = y2Log;
    // The character at position k decides for parameter k. The same array is used again below to
    // tell which axis each graph should have.
    for (int k = 0; k < 4; ++k)
        axes.secondary[size_t(k)] = secondary.at(k) == QLatin1Char('2');
    PlotCanvas canvas;
    canvas.start(setupOf(PlotSetup::Kind::Sweep, {"Z", "deg", "Rs", "X"},
                         {"ohm", "deg", "ohm", "ohm"}, axes));
    // All the values are above zero, so none is left out in the rows of the table that use
    // logarithmic axes.
    canvas.addRow(sweepRow("1000", {"1.0E+03", "2.0E+01", "5.0E+01", "3.0E+02"}));
    canvas.refresh();

    for (int k = 0; k < 4; ++k)
        QCOMPARE(canvas.graph(k)->valueAxis(),
                 axes.secondary[size_t(k)] ? canvas.yAxis2 : canvas.yAxis);
    auto isLog = [](QCPAxis *a) { return a->scaleType() == QCPAxis::stLogarithmic; };
    QCOMPARE(isLog(canvas.xAxis), xLog);
    QCOMPARE(isLog(canvas.yAxis), yLog);
    QCOMPARE(isLog(canvas.yAxis2), y2Log);
    QCOMPARE(canvas.xAxis->label(), QStringLiteral("Frequency(Hz)"));
    QCOMPARE(canvas.yAxis->label(), yTitle);
    QCOMPARE(canvas.yAxis2->label(), y2Title);
    // The secondary axis shows only if some parameter uses it, which is the case exactly when its
    // expected title is not empty.
    QCOMPARE(canvas.yAxis2->visible(), !y2Title.isEmpty());
}

void TstPlot::leftOutPointsAreCountedAndNeverBendTheAxes()
{
    GraphOptions axes;
    axes.yLog = true; // Z on a logarithmic primary axis, deg linear on the secondary
    axes.secondary = {false, true, false, false};
    PlotCanvas canvas;
    canvas.start(setupOf(PlotSetup::Kind::Sweep, {"Z", "deg"}, {"ohm", "deg"}, axes));
    // Five rows carry ten values. Row 2 loses both to overflow and rows 3 and 4 lose only Z, so Z
    // keeps 2 points and deg keeps 4: six plotted and four left out.
    canvas.addRow(sweepRow("100", {"1.0E+03", "-8.9E+01"}));
    canvas.addRow(sweepRow("1000", {"99999E+99", "-99999E+99"}));
    canvas.addRow(sweepRow("10000", {"0.0E+00", "-7.0E+01"}));
    canvas.addRow(sweepRow("100000", {"-5.0E+00", "-6.0E+01"}));
    canvas.addRow(sweepRow("1000000", {"2.0E+01", "-5.0E+01"}));
    canvas.refresh();

    const PlotModel &model = canvas.model();
    // Both signs of the overflow reply count. The negative one belongs to deg on a linear axis, so
    // it must be caught as an overflow and not as a value below zero.
    QCOMPARE(model.overflowCount(), qint64(2));
    QCOMPARE(model.nonPositiveCount(), qint64(2)); // 0 and -5 on the log axis; deg is linear
    QCOMPARE(canvas.graph(0)->dataCount(), 2);
    QCOMPARE(canvas.graph(1)->dataCount(), 4); // negative degrees stay on a linear axis
    QCOMPARE(model.statusText(), QStringLiteral("5 rows; 4 points left out: 2 overflow "
                                                "(99999E+99), 2 at or below 0 on a "
                                                "logarithmic axis"));
    // The Z points that remain are 1000 and 20, and the lowest angle is -89. The limits leave room
    // for a margin, but an overflow value taken into the range would break them at once.
    QVERIFY(canvas.yAxis->range().upper < 1e4);
    QVERIFY(canvas.yAxis->range().lower > 1);
    QVERIFY(canvas.yAxis2->range().lower > -100);
}

void TstPlot::coleColeHasEqualUnits_data()
{
    // One wide and one tall graph are used because the free space falls beside the curve in one
    // and above it in the other, so a different axis has to be stretched.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("invert");
    QTest::newRow("wide, inverted") << QSize(1000, 600) << true;
    QTest::newRow("tall, inverted") << QSize(500, 900) << true;
    QTest::newRow("wide, not inverted") << QSize(900, 500) << false;
}

// The semicircle of an R + (R parallel C) cell: 1 kohm series, 10 kohm parallel.
void TstPlot::coleColeHasEqualUnits()
{
    QFETCH(QSize, size);
    QFETCH(bool, invert);
    GraphOptions axes;
    axes.coleCole = true;
    axes.invert = invert;
    axes.xLog = true; // ignored by the Cole-Cole plot
    PlotCanvas canvas;
    canvas.resize(size);
    // A widget that is not shown gets no resize event, and that event is what normally passes the
    // new size on to the plot. The viewport is therefore set by hand.
    canvas.setViewport(QRect(QPoint(0, 0), size));
    canvas.start(setupOf(PlotSetup::Kind::Sweep, {"Z", "deg", "Rs", "X"},
                         {"ohm", "deg", "ohm", "ohm"}, axes));
    for (int i = 0; i <= 40; ++i) {
        // 1e4 * 1e-6 is the time constant of 0.01 s, so w times it runs from 0.1 to 1e5. At i = 0
        // the divisor is 1.01, which gives Rs = 10901 and X = -990; at the end Rs comes close to
        // 1000 and X to 0.
        const double w = std::pow(10.0, -1 + i * 0.15) / (1e4 * 1e-6);
        const double denominator = 1 + std::pow(w * 1e4 * 1e-6, 2);
        const double rs = 1e3 + 1e4 / denominator;
        const double x = -1e4 * w * 1e4 * 1e-6 / denominator;
        // Z and deg get a constant 1 because the Cole-Cole plot draws X against Rs, the third and
        // fourth values.
        canvas.addRow(sweepRow(QString::number(w), {"1", "1", QString::number(rs, 'E', 4),
                                                    QString::number(x, 'E', 4)}));
    }
    canvas.refresh();

    // xLog was set on purpose. Logarithmic axes would turn the semicircle into another shape, so
    // the scale has to stay linear.
    QCOMPARE(canvas.xAxis->scaleType(), QCPAxis::stLinear);
    QCOMPARE(canvas.xAxis->label(), QStringLiteral("Rs(ohm)"));
    QCOMPARE(canvas.yAxis->label(), QStringLiteral("X(ohm)"));
    QCOMPARE(canvas.yAxis->rangeReversed(), invert);
    // This is the length of 1000 ohm in pixels. The absolute value is needed because pixels count
    // downwards on the vertical axis and the axis may also be reversed.
    const double xUnit =
        std::fabs(canvas.xAxis->coordToPixel(1000) - canvas.xAxis->coordToPixel(0));
    const double yUnit =
        std::fabs(canvas.yAxis->coordToPixel(1000) - canvas.yAxis->coordToPixel(0));
    // The two lengths may differ by 2 % of the longer one: 100 against 98 pixels passes, 100
    // against 97 does not.
    QVERIFY2(std::fabs(xUnit - yUnit) <= 0.02 * std::max(xUnit, yUnit),
             qPrintable(QStringLiteral("x %1 px, y %2 px a kohm").arg(xUnit).arg(yUnit)));
    // Every point stays in view.
    QVERIFY(canvas.xAxis->range().contains(11000) && canvas.xAxis->range().contains(1000));
    // The top of the semicircle is at X = -5000, and it meets the real axis at 1000 and 11000 ohm.
    // A range that holds these values holds the whole curve.
    QVERIFY(canvas.yAxis->range().contains(-5000) && canvas.yAxis->range().contains(0));
}

void TstPlot::equalUnitsAfterZoomAndResize_data()
{
    QTest::addColumn<QRect>("band"); // the rubber band, in pixels of a 900x600 graph
    QTest::addColumn<QSize>("resized");
    QTest::newRow("wide band, then taller") << QRect(150, 200, 400, 80) << QSize(500, 800);
    QTest::newRow("tall band, then wider") << QRect(300, 100, 60, 350) << QSize(1200, 400);
    // An empty QRect is not valid, so this row skips the rubber band and starts with the wheel on
    // the fitted view.
    QTest::newRow("wheel only, then narrower") << QRect() << QSize(400, 600);
}

// The Cole-Cole plot keeps one ohm as long across as up after a rubber band zoom, a wheel
// zoom, a drag and a resize of the zoomed graph, and keeps the region last shown in view.
void TstPlot::equalUnitsAfterZoomAndResize()
{
    QFETCH(QRect, band);
    QFETCH(QSize, resized);
    GraphOptions axes;
    axes.coleCole = true;
    PlotCanvas canvas;
    canvas.resize(900, 600);
    canvas.show();
    // Mouse, wheel and resize events are sent to this canvas, so it has to be a real window on the
    // screen and not just a viewport set by hand.
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));
    canvas.start(setupOf(PlotSetup::Kind::Sweep, {"Z", "deg", "Rs", "X"},
                         {"ohm", "deg", "ohm", "ohm"}, axes));
    for (int i = 0; i <= 40; ++i) {
        // Here the product of frequency and time constant is stepped directly, from 0.1 to 100.
        // The setting value is only the row's number, since neither axis shows it.
        const double wrc = std::pow(10.0, -1 + i * 0.075);
        const double rs = 1e3 + 1e4 / (1 + wrc * wrc);
        const double x = -1e4 * wrc / (1 + wrc * wrc);
        canvas.addRow(sweepRow(QString::number(i), {"1", "1", QString::number(rs, 'E', 4),
                                                    QString::number(x, 'E', 4)}));
    }
    canvas.refresh();
    // An empty string means that the scales agree; otherwise the text names the step and both
    // lengths. The function reads the axes at each call, so it can be used again after every
    // change.
    const auto unitsAgree = [&canvas](const char *when) {
        const double across =
            std::fabs(canvas.xAxis->coordToPixel(1000) - canvas.xAxis->coordToPixel(0));
        const double up =
            std::fabs(canvas.yAxis->coordToPixel(1000) - canvas.yAxis->coordToPixel(0));
        return std::fabs(across - up) <= 0.02 * std::max(across, up)
                   ? QString()
                   : QStringLiteral("%1: %2 against %3 px a kohm").arg(when).arg(across).arg(up);
    };
    QVERIFY2(unitsAgree("fitted").isEmpty(), qPrintable(unitsAgree("fitted")));
    // The region is shown whole, and along one axis exactly.
    const auto showsWhole = [&canvas](const QCPRange &x, const QCPRange &y) {
        const QCPRange shownX = canvas.xAxis->range();
        const QCPRange shownY = canvas.yAxis->range();
        // The slack is a millionth of the larger span and only absorbs rounding. One axis must
        // match the wanted span and the other may be larger, as equal units need; if both were
        // larger, the view would have zoomed out too far.
        const double slack = 1e-6 * std::max(x.size(), y.size());
        return shownX.lower <= x.lower + slack && shownX.upper >= x.upper - slack &&
               shownY.lower <= y.lower + slack && shownY.upper >= y.upper - slack &&
               (std::fabs(shownX.size() - x.size()) < slack ||
                std::fabs(shownY.size() - y.size()) < slack);
    };

    QCPRange wantedX = canvas.xAxis->range();
    QCPRange wantedY = canvas.yAxis->range();
    if (band.isValid()) {
        // The wanted region has to be worked out before the mouse is used, because the zoom
        // changes which value a pixel stands for.
        wantedX = QCPRange(canvas.xAxis->pixelToCoord(band.left()),
                           canvas.xAxis->pixelToCoord(band.right()));
        // QCPRange puts its two limits in order, so it does not matter that the top pixel may
        // stand for the larger value.
        wantedY = QCPRange(canvas.yAxis->pixelToCoord(band.top()),
                           canvas.yAxis->pixelToCoord(band.bottom()));
        QTest::mousePress(&canvas, Qt::LeftButton, {}, band.topLeft());
        QTest::mouseMove(&canvas, band.center());
        QTest::mouseMove(&canvas, band.bottomRight());
        // The release is at the same corner pixel that the wanted region was computed from.
        // right() and bottom() are the last pixels inside, so the first band ends at x = 150 + 400
        // - 1 = 549.
        QTest::mouseRelease(&canvas, Qt::LeftButton, {}, band.bottomRight());
        QVERIFY2(unitsAgree("rubber band").isEmpty(), qPrintable(unitsAgree("rubber band")));
        QVERIFY(showsWhole(wantedX, wantedY));
    }
    const QPointF centre = canvas.axisRect()->rect().center();
    // An angle of 120 is one notch of an ordinary wheel, turned away from the user. sendEvent
    // delivers it at once, so the ranges can be read on the next line.
    QWheelEvent wheel(centre, canvas.mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&canvas, &wheel);
    QVERIFY2(unitsAgree("wheel").isEmpty(), qPrintable(unitsAgree("wheel")));
    // Zooming in must make at least one span smaller than the region wanted before. Asking this of
    // both could fail, as the band zoom may have left one axis larger than the band.
    QVERIFY(canvas.xAxis->range().size() < wantedX.size() ||
            canvas.yAxis->range().size() < wantedY.size());

    // The middle button drags the view: the points follow the mouse, the scale stays.
    const QCPRange wheeledX = canvas.xAxis->range();
    // The drag of 60 pixels is turned into ohms by dividing by the pixels per ohm. At 0.05 pixels
    // per ohm it is 1200 ohm, and the lower limit must fall by that much when the view is pulled
    // to the right.
    const double ohmsAcross =
        60 / std::fabs(canvas.xAxis->coordToPixel(1) - canvas.xAxis->coordToPixel(0));
    const QPoint from = canvas.axisRect()->rect().center();
    QTest::mousePress(&canvas, Qt::MiddleButton, {}, from);
    // The two moves go to 30 and then 60 pixels from the start. The view must end up shifted by
    // 60, so the distances are not to be added up to 90.
    QTest::mouseMove(&canvas, from + QPoint(30, 20));
    QTest::mouseMove(&canvas, from + QPoint(60, 40));
    QTest::mouseRelease(&canvas, Qt::MiddleButton, {}, from + QPoint(60, 40));
    QVERIFY(std::fabs(canvas.xAxis->range().lower - (wheeledX.lower - ohmsAcross)) <
            1e-6 * wheeledX.size());
    QVERIFY2(unitsAgree("drag").isEmpty(), qPrintable(unitsAgree("drag")));
    // The region is read again after the drag, because this last view is the one that the resize
    // has to keep.
    const QCPRange zoomedX = canvas.xAxis->range();
    const QCPRange zoomedY = canvas.yAxis->range();

    canvas.resize(resized);
    // The new size may arrive only after events have been handled, so the ranges are not read
    // until the canvas reports it.
    QTRY_COMPARE(canvas.size(), resized);
    QVERIFY2(unitsAgree("resized").isEmpty(), qPrintable(unitsAgree("resized")));
    QVERIFY(showsWhole(zoomedX, zoomedY)); // the region the wheel and the drag left
}

// Every label of a logarithmic axis states its tick's value (read back, it equals the tick
// within its last digit) and no two labels overlap, on short spans within a decade, on one to
// two decades and on many, on a wide graph and a small one, across and up.
void TstPlot::tickLabelsStateTheirValues_data()
{
    // The row names contain both limits and the size, so a failing row says which axis to
    // reproduce. There are 12 spans in 2 sizes for logarithmic axes and 6 spans in 3 sizes for
    // linear ones.
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("log");
    // The spans run from a small part of a decade, 999 to 1001, up to the fifteen decades from
    // 1e-12 to 1e3. They call for very different tick steps and numbers of digits.
    const QList<QPair<double, double>> spans = {{150, 450},    {90, 1100},   {30, 2000},
                                                {100, 100000}, {1e-12, 1e3}, {0.4, 0.7},
                                                {1.5, 1.9},    {999, 1001},  {0.008, 0.03},
                                                {2e-9, 5e-8},  {1e4, 3e5},   {0.7, 12}};
    for (const QSize &size : {QSize(800, 600), QSize(320, 220)})
        for (const auto &span : spans)
            QTest::addRow("%g to %g, %dx%d", span.first, span.second, size.width(), size.height())
                << span.first << span.second << size << true;
    // Linear axes of a narrow live graph: a frequency axis to 100 kHz, phases, small values.
    const QList<QPair<double, double>> linearSpans = {{-4000, 104000}, {-95, 5},      {0, 16000},
                                                      {1e-9, 5e-8},    {-1500, 2000}, {0.5, 0.52}};
    // The smaller sizes leave little room for long labels such as those of 104000 or 0.52, where
    // overlapping is most likely.
    for (const QSize &size : {QSize(800, 600), QSize(270, 220), QSize(160, 120)})
        for (const auto &span : linearSpans)
            QTest::addRow("linear %g to %g, %dx%d", span.first, span.second, size.width(),
                          size.height())
                << span.first << span.second << size << false;
}

void TstPlot::tickLabelsStateTheirValues()
{
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(QSize, size);
    QFETCH(bool, log);
    GraphOptions axes;
    axes.xLog = log;
    axes.yLog = log;
    PlotCanvas canvas;
    canvas.resize(size);
    canvas.setViewport(QRect(QPoint(0, 0), size));
    canvas.start(setupOf(PlotSetup::Kind::Sweep, {"Z"}, {"ohm"}, axes));
    // Both axes get the same range, so each span is tested with labels side by side and with
    // labels above one another. No rows are added; the range is set directly.
    for (QCPAxis *axis : {canvas.xAxis, canvas.yAxis})
        axis->setRange(lower, upper);
    // The width of the labels changes the margins and with them the length of the axes. The second
    // pass draws the ticks for the length that the first one led to.
    canvas.replot();
    canvas.replot(); // the labels' room settled

    for (QCPAxis *axis : {canvas.xAxis, canvas.yAxis}) {
        const QString fault = tickLabelFault(axis);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        const QVector<QString> labels = axis->tickVectorLabels();
        // An axis without labels would have no fault to report, so a minimum is asked for on the
        // large graph. The small ones may have room for fewer.
        if (size.width() >= 800) // room for a few labels
            QVERIFY2(labels.size() >= 3,
                     qPrintable(QStringList(labels.begin(), labels.end()).join(' ')));
    }
}

void TstPlot::legendEntriesAreNeverCut_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("files");
    QTest::newRow("three passes") << 700 << 0;
    QTest::newRow("three passes and seven files") << 700 << 7;
    QTest::newRow("narrow, seven files") << 300 << 7;
}

// Every legend entry gets the width its name needs (the passes of a repeated sweep, many
// files), inside the graph and apart from the others; the operator can hide the legend.
void TstPlot::legendEntriesAreNeverCut()
{
    QFETCH(int, width);
    QFETCH(int, files);
    PlotSetup setup = setupOf(PlotSetup::Kind::Sweep, {"Z", "deg"}, {"ohm", "deg"});
    // Two parameters in three passes make six legend entries before any file is added.
    setup.passes = 3;
    PlotCanvas canvas;
    canvas.resize(width, 500);
    canvas.setViewport(QRect(0, 0, width, 500));
    canvas.start(setup);
    for (int pass = 1; pass <= 3; ++pass)
        canvas.addRow(sweepRow("100", {"1.0E+03", "-4.5E+01"}, pass));
    // The long file names make wide entries. In the graph 300 pixels wide they cannot stand side
    // by side in many columns, so the legend has to arrange itself differently.
    for (int i = 1; i <= files; ++i) {
        PlotSeries series;
        series.name = QStringLiteral("capacitor-sample-%1.csv Z").arg(i);
        series.x = {100, 1000};
        series.y = {1000, 100};
        canvas.addSeries(series);
    }
    canvas.refresh(true);

    QVector<QRect> taken;
    // itemCount counts the cells of the legend's grid. A grid whose last row is not full has cells
    // without an item, and these must be skipped before they are used.
    for (int i = 0; i < canvas.legend->itemCount(); ++i) { // the cells, some of them empty
        QCPAbstractLegendItem *item = canvas.legend->item(i);
        if (!item)
            continue;
        const QRect rect = item->outerRect();
        const QString name = qobject_cast<QCPPlottableLegendItem *>(item)->plottable()->name();
        // The entry's rectangle is compared with the smallest size it asks for itself. If it were
        // narrower, the name would be cut.
        QVERIFY2(rect.width() >= item->minimumOuterSizeHint().width(),
                 qPrintable(QStringLiteral("%1: %2 of %3 px")
                                .arg(name)
                                .arg(rect.width())
                                .arg(item->minimumOuterSizeHint().width())));
        QVERIFY2(canvas.viewport().contains(rect), qPrintable(name));
        // Each entry is compared with those accepted before it, so after the loop each pair has
        // been tested once.
        for (const QRect &other : std::as_const(taken))
            QVERIFY2(!rect.intersects(other), qPrintable(name));
        taken << rect;
    }
    // With seven files there must be 6 + 7 = 13 entries. Without this count, an entry missing from
    // the legend would go unnoticed by the checks in the loop.
    QCOMPARE(taken.size(), 6 + files);

    canvas.setLegendShown(false);
    QVERIFY(!canvas.legend->visible());
    // Starting again rebuilds the plot for a new run. The operator's choice has to survive that,
    // so visibility is read once more before the legend is switched back on.
    canvas.start(setup); // the choice holds for the next run
    QVERIFY(!canvas.legend->visible());
    canvas.setLegendShown(true);
    QVERIFY(canvas.legend->visible());
}

void TstPlot::emptyRunShowsItsAxes()
{
    PlotCanvas canvas;
    canvas.start(setupOf(PlotSetup::Kind::Interval, {"Cs", "D"}, {"F", ""}));
    // refresh must report true even without rows, as the axes and titles are still to be drawn.
    QVERIFY(canvas.refresh(true));
    QCOMPARE(canvas.model().rowCount(), qint64(0));
    QCOMPARE(canvas.model().statusText(), QStringLiteral("0 rows"));
    QCOMPARE(canvas.xAxis->label(), QStringLiteral("Measurement Time(s)"));
    // A parameter without a unit keeps its empty brackets in the axis title.
    QCOMPARE(canvas.yAxis->label(), QStringLiteral("Cs(F) D()"));
    // A span of zero would leave no scale to draw, so both axes need a usable range before the
    // first row arrives.
    QVERIFY(canvas.xAxis->range().size() > 0 && canvas.yAxis->range().size() > 0);
}

void TstPlot::intervalTimeGrowsIntoMinutes()
{
    PlotCanvas canvas;
    canvas.start(setupOf(PlotSetup::Kind::Interval, {"Z"}, {"ohm"}));
    // The last row is at 240000 ms, or 4 minutes. The row at 60000 ms must then read 1.0, so
    // points added earlier are given in the same unit as the title and not left in seconds.
    for (qint64 ms : {0, 60000, 120000, 240000}) {
        MeasuredReading row;
        row.setValues({QStringLiteral("1.0E+03")});
        row.elapsedMs = ms;
        canvas.addRow(row);
    }
    canvas.refresh();
    QCOMPARE(canvas.xAxis->label(), QStringLiteral("Measurement Time(min)"));
    QCOMPARE(canvas.graph(0)->data()->at(1)->key, 1.0);
    QCOMPARE(canvas.graph(0)->data()->at(3)->key, 4.0);
}

void TstPlot::nearestPointReadout_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("shown");
    // The prefix shifts the number into a readable range and five significant digits are kept:
    // 2.00062E-08 F becomes 20.006 nF. Degrees and values without a unit get no prefix, so
    // -4.5E-02 stays -0.045.
    QTest::newRow("kohm") << "Z"
                          << "ohm"
                          << "3.0000E+03"
                          << "Z: 3.0000 kohm";
    QTest::newRow("nF") << "Cs"
                        << "F"
                        << "2.00062E-08"
                        << "Cs: 20.006 nF";
    QTest::newRow("deg without prefix") << "deg"
                                        << "deg"
                                        << "-4.5E-02"
                                        << "deg: -0.045 deg";
    QTest::newRow("no unit") << "D"
                             << ""
                             << "1.2345E-03"
                             << "D: 0.0012345";
}

// The values of the point nearest the mouse, with SI prefixes as the program writes them.
void TstPlot::nearestPointReadout()
{
    QFETCH(QString, caption);
    QFETCH(QString, unit);
    QFETCH(QString, reply);
    QFETCH(QString, shown);
    PlotCanvas canvas;
    canvas.resize(800, 600);
    canvas.setViewport(QRect(0, 0, 800, 600));
    canvas.start(setupOf(PlotSetup::Kind::Sweep, {caption}, {unit}));
    // The first point lies far from the second in both directions, so the readout near the second
    // one cannot be taken from the wrong point.
    canvas.addRow(sweepRow("100", {"1.0E-03"}));
    canvas.addRow(sweepRow("2000", {reply}));
    canvas.refresh();
    const double value = canvas.graph(0)->data()->at(1)->value;
    // The mouse is 4 pixels to the left and 3 below, which is 5 pixels from the point. That is
    // near enough to be read without hitting it exactly.
    const QPointF at(canvas.xAxis->coordToPixel(2000) - 4, canvas.yAxis->coordToPixel(value) + 3);
    QCOMPARE(canvas.readoutAt(at), caption + "\nFrequency: 2.0000 kHz\n" + shown);
    // 1050 is halfway between the settings 100 and 2000, and 5 pixels is close to the upper edge.
    // No point is near, so the readout must be empty instead of naming the closest one at any
    // distance.
    QVERIFY(canvas.readoutAt(QPointF(canvas.xAxis->coordToPixel(1050), 5)).isEmpty());
}

void TstPlot::savesPngAndSvg()
{
    // The pictures go into a directory of this test, so the files it reads back are the ones it
    // has just saved.
    const QString dir = freshTestDir(QStringLiteral("plot-pictures"));
    PlotCanvas canvas;
    canvas.start(setupOf(PlotSetup::Kind::Sweep, {"Z", "deg"}, {"ohm", "deg"}));
    canvas.addRow(sweepRow("100", {"1.0E+03", "-8.9E+01"}));
    canvas.addRow(sweepRow("1000", {"1.0E+02", "-8.0E+01"}));
    canvas.refresh();

    QVERIFY(canvas.savePicture(dir + "/graph.png", 640, 480));
    const QImage image(dir + "/graph.png");
    // The size asked for counts, not that of the canvas, which has not been given one here.
    QCOMPARE(image.size(), QSize(640, 480));

    QVERIFY(canvas.savePicture(dir + "/graph.svg", 640, 480));
    QFile svg(dir + "/graph.svg");
    QVERIFY(svg.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&svg);
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(xml.name(), QStringLiteral("svg"));
    // atEnd also becomes true when the reader meets an error, so the loop ends for a broken file
    // as well. Only hasError afterwards tells the two cases apart.
    while (!xml.atEnd())
        xml.readNext();
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));

    QString error;
    // An ending other than the two supported ones must be refused, with a message that names those
    // the operator can use.
    QVERIFY(!canvas.savePicture(dir + "/graph.bmp", 0, 0, &error));
    QVERIFY(error.contains(QStringLiteral(".png or .svg")));
    // Here the ending is right but the directory does not exist, so the failure to write has to
    // reach the caller as false.
    QVERIFY(!canvas.savePicture(dir + "/missing/graph.png", 0, 0, &error));
}

QTEST_MAIN(TstPlot)
#include "tst_plot.moc"
