#include "OfficeFixture.h"
#include "RunRig.h"
#include "analysis/CircuitCurve.h"
#include "core/sweep/SweepRun.h"
#include "gui/fit/FitCircuitDialog.h"
#include "sheet/CalcSpreadsheet.h"
#include "sheet/FitSheet.h"
#include "sheet/SheetRunOutput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <cmath>
#include <future>
#include <memory>

// A circuit fit written into the sheet of a frequency sweep, in a real headless office that
// this suite starts and ends: the sweep goes to a new sheet with its chart, the fit is written
// beside it (then again with a shorter curve, as a later fit may be), and the saved workbook
// is read back.
class TstCalcFit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void fitBesideTheSweep();
    void dialogWritesOnlyTheRunsOwnFit();

private:
    bool sweepToNewSheet(const QString &name, FitSheetTarget *target);
    QJsonObject savedCells(const QString &sheetName, QString *error);
    bool writeFit(FitSheetTarget &target, const FitSheetContent &content, QString *failure);

    int m_saved = 0;

    ConnectedOffice m_office;
};

void TstCalcFit::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true); // the run's recovery file
    QString error;
    QVERIFY2(m_office.start(&error), qPrintable(error));
}

void TstCalcFit::cleanupTestCase() { m_office.stop(); }

// A sweep of Z, deg, Rs and X at four frequencies (100 Hz to 100 kHz, the same reading at each)
// to a new sheet with its chart, deg on the secondary axis: where the fit of it goes.
bool TstCalcFit::sweepToNewSheet(const QString &name, FitSheetTarget *target)
{
    RunRig run(name);
    run.channel.useDefaultInstrument(
        QStringLiteral("1.5000E+03,-4.5000E+01,1.0000E+03,-1.0000E+03"));
    SheetRunPlan plan;
    plan.sheetBaseName = QStringLiteral("Frequency Characteristics");
    plan.buildChart = buildSweepChart;
    plan.chart.captions = QStringList{"Z", "deg", "Rs", "X"};
    plan.chart.units = QStringList{"ohm", "deg", "ohm", "ohm"};
    plan.chart.options.create = true;
    plan.chart.options.xLog = true;
    plan.chart.options.secondary = {false, true, false, false};
    plan.chart.listMinDecade = 100;
    auto out = std::make_shared<SheetRunOutput>(m_office.thread(), plan);
    WorksheetSink sink(out);
    SweepRunSetup setup;
    setup.modelIndex = ModelIndex::M7660;
    setup.settingValues = QStringList{"100", "1000", "10000", "100000"};
    setup.valueCount = 4;
    setup.captions = plan.chart.captions;
    setup.units = plan.chart.units;
    setup.destination = DataDestination::NewSheet;
    setup.options.sendSettings = false;
    SweepRun sweep(run.channel, setup, sink, run.observer, run.stop);
    sweep.setPacingClock(run.clock);
    if (sweep.run().end != RunEnd::Finished || !out->chartFailure().isEmpty())
        return false;
    const WrittenSheet written = out->writtenSheet();
    target->bookName = written.bookName;
    target->sheetName = written.sheetName;
    target->origin = written.origin;
    target->dataColumns = written.dataColumns;
    target->captions = plan.chart.captions;
    target->options = plan.chart.options;
    return !written.sheetName.isEmpty();
}

// The cells of `sheetName` in a copy of the workbook saved now.
QJsonObject TstCalcFit::savedCells(const QString &sheetName, QString *error)
{
    const QString path = freshTestDir(QStringLiteral("calc-fit-saved")) +
                         QStringLiteral("/book-%1.xlsx").arg(++m_saved);
    const QJsonArray sheets =
        savedWorkbookSheets(m_office.thread(), path, QStringLiteral(READ_WORKBOOK_SCRIPT), error);
    for (const QJsonValue &v : sheets)
        if (v.toObject().value("name").toString() == sheetName)
            return v.toObject();
    return {};
}

bool TstCalcFit::writeFit(FitSheetTarget &target, const FitSheetContent &content, QString *failure)
{
    // The job works on copies and hands them back (see savedWorkbookSheets).
    struct Outcome {
        bool written = false;
        FitSheetTarget target;
        QString failure;
    };
    auto done = std::make_shared<std::promise<Outcome>>();
    m_office.thread().post([done, target, content](Spreadsheet &sheet) mutable {
        Outcome o;
        o.written = writeFitToSheet(sheet, target, content, &o.failure);
        o.target = target;
        done->set_value(o);
    });
    const Outcome o = done->get_future().get();
    target = o.target;
    if (failure)
        *failure = o.failure;
    return o.written;
}

void TstCalcFit::fitBesideTheSweep()
{
    FitSheetTarget target;
    QVERIFY(sweepToNewSheet(QStringLiteral("calc-fit"), &target));
    QCOMPARE(target.sheetName, QStringLiteral("Frequency Characteristics 1"));
    const QString sheetName = target.sheetName;

    CircuitFault fault;
    const Circuit circuit = *Circuit::parse("R0-p(R1,C1)", &fault);
    const std::vector<double> values{10, 100, 1e-5};
    const auto contentOf = [&](int points) {
        const CircuitCurve curve = circuitCurve(circuit, values, 100, 1e5, points);
        FitSheetContent content;
        content.circuit = QStringLiteral("R0-p(R1,C1)");
        content.residual = QStringLiteral("0.01 % of |Z|");
        content.parameters = {{"R0", 10, "ohm", "0.1"},
                              {"R1", 100, "ohm", "0.2"},
                              {"C1", 1e-5, "F", "undetermined"}};
        content.frequency = QVector<double>(curve.frequency.begin(), curve.frequency.end());
        content.z = QVector<std::complex<double>>(curve.z.begin(), curve.z.end());
        return content;
    };
    const FitSheetContent longer = contentOf(300);
    const FitSheetContent content = contentOf(200);
    const int points = int(content.frequency.size());
    QVERIFY(longer.frequency.size() > content.frequency.size());
    QString failure;
    QVERIFY2(writeFit(target, longer, &failure), qPrintable(failure));
    QCOMPARE(target.fitSeries, 4);
    // A later fit of fewer points rewrites the cells, empties the rest and sets the chart's
    // fitted series to the rows it wrote.
    QVERIFY2(writeFit(target, content, &failure), qPrintable(failure));
    QCOMPARE(target.fitSeries, 4);
    QCOMPARE(target.curveRows, points);

    QString error;
    const QJsonObject sheet = savedCells(sheetName, &error);
    QVERIFY2(error.isEmpty() && !sheet.isEmpty(), qPrintable(error));
    const QJsonObject cells = sheet.value("cells").toObject();
    const auto text = [&](const QByteArray &cell) {
        return cells.value(QLatin1String(cell)).toObject().value("value").toString();
    };
    const auto isNumber = [&](const QByteArray &cell) {
        return cells.value(QLatin1String(cell)).toObject().value("number").toBool();
    };
    // The settings block in J and K; the parameter table from M, the fitted curve from R.
    QCOMPARE(text("M1"), QStringLiteral("Circuit"));
    QCOMPARE(text("N1"), QStringLiteral("R0-p(R1,C1)"));
    QCOMPARE(text("M2"), QStringLiteral("rmse"));
    QCOMPARE(text("M3"), QStringLiteral("Parameter"));
    QCOMPARE(text("P3"), QStringLiteral("Std. error"));
    QCOMPARE(text("M4"), QStringLiteral("R0"));
    QVERIFY(isNumber("N4"));
    QCOMPARE(text("N5").toDouble(), 100.0);
    QCOMPARE(text("O6"), QStringLiteral("F"));
    QCOMPARE(text("P6"), QStringLiteral("undetermined"));
    QCOMPARE(text("R1"), QStringLiteral("Frequency fit"));
    QCOMPARE(text("S1"), QStringLiteral("Z fit"));
    QCOMPARE(text("V1"), QStringLiteral("X fit"));
    const QByteArray lastRow = QByteArray::number(points + 1);
    QVERIFY(isNumber("R2") && isNumber("S" + lastRow) && isNumber("V" + lastRow));
    // |Z| at 100 Hz: 10 ohm in series with 100 ohm parallel 10 uF.
    QVERIFY(std::abs(text("S2").toDouble() - std::abs(content.z.front())) < 1e-6);
    // The cells a fit leaves unused are empty, not "#N/A": the table's rows below its three
    // parameters and beside the circuit and the rmse, the longer curve's last rows.
    QStringList unused{"O1", "P1", "O2", "P2"};
    for (int row = 7; row <= 19; ++row)
        for (const char *column : {"M", "N", "O", "P"})
            unused << QLatin1String(column) + QString::number(row);
    for (int row = points + 2; row <= int(longer.frequency.size()) + 1; ++row)
        for (const char *column : {"R", "S", "T", "U", "V"})
            unused << QLatin1String(column) + QString::number(row);
    for (const QString &cell : std::as_const(unused))
        QVERIFY2(!cells.contains(cell),
                 qPrintable(cell + ": " + cells.value(cell).toObject().value("value").toString()));

    // The run's four series and the four fitted ones, drawn as lines without markers.
    const QJsonArray charts = sheet.value("charts").toArray();
    QCOMPARE(charts.size(), 1);
    const QJsonObject chart = charts.first().toObject();
    QCOMPARE(chart.value("series").toInt(), 8);
    QCOMPARE(chart.value("unmarkedSeries").toInt(), 4);
    const QString fittedX = QStringLiteral("!R2:R") + QString::fromLatin1(lastRow);
    int fittedRanges = 0;
    for (const QJsonValue &range : chart.value("ranges").toArray())
        fittedRanges += range.toString().endsWith(fittedX) ? 1 : 0;
    QVERIFY2(fittedRanges == 4,
             qPrintable(QJsonDocument(chart.value("ranges").toArray()).toJson()));
}

// The fit dialog against the run's sheet in the office: its fit of the run's rows goes there;
// a file's rows fitted later (with another circuit) and a run's rows after a new run started
// never do.
void TstCalcFit::dialogWritesOnlyTheRunsOwnFit()
{
    auto target = std::make_shared<FitSheetTarget>();
    QVERIFY(sweepToNewSheet(QStringLiteral("calc-fit-dialog"), target.get()));
    // The suite owns the thread; the dialog only borrows it.
    const std::shared_ptr<SheetThread> thread(&m_office.thread(), [](SheetThread *) {});
    // The run's rows as the graph gives them: 1.5 kohm at -45 deg at each frequency.
    ImpedanceSweep run;
    run.source = "Z, deg";
    for (double f : {100.0, 1e3, 1e4, 1e5}) {
        run.frequency.push_back(f);
        run.z.push_back(std::polar(1500.0, -M_PI / 4));
    }
    FitCircuitDialog dialog;
    dialog.show();
    dialog.setSweep(QStringLiteral("Run"), run, QString(), thread, target);
    dialog.setCircuitText(QStringLiteral("R0-C0"));
    QSignalSpy written(&dialog, &FitCircuitDialog::sheetWritten);
    QSignalSpy finished(&dialog, &FitCircuitDialog::fitFinished);
    dialog.findChild<QPushButton *>(QStringLiteral("Cmd_Fit"))->click();
    QVERIFY(written.wait(60000));
    QVERIFY2(written.first().at(0).toBool(), qPrintable(written.first().at(1).toString()));

    // A file's rows: fitted with another circuit, never written into the run's sheet.
    ImpedanceSweep file = run;
    file.z.assign(4, std::complex<double>(100, 0));
    dialog.setSweep(QStringLiteral("rc_clean.txt"), file);
    dialog.setCircuitText(QStringLiteral("R0"));
    dialog.findChild<QPushButton *>(QStringLiteral("Cmd_Fit"))->click();
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.size(), 2);
    // A new run replaces the run's series: nothing of the old rows can be fitted any more.
    dialog.setSweep(QStringLiteral("Run"), run, QString(), thread, target);
    dialog.seriesReplaced(QStringLiteral("Run"));
    QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("Cmd_Fit"))->isEnabled());
    QCOMPARE(written.size(), 1);

    QString error;
    const QJsonObject cells = savedCells(target->sheetName, &error).value("cells").toObject();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const auto text = [&](const char *cell) {
        return cells.value(QLatin1String(cell)).toObject().value("value").toString();
    };
    QCOMPARE(text("N1"), QStringLiteral("R0-C0"));
    QCOMPARE(text("M4"), QStringLiteral("R0"));
    QCOMPARE(text("M5"), QStringLiteral("C0"));
    QVERIFY(std::abs(text("N4").toDouble() / (1500 / M_SQRT2) - 1) < 0.05);
}

QTEST_MAIN(TstCalcFit)
#include "tst_calcfit.moc"
