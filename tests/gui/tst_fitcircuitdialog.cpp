/*
 * Fits circuits to simulated sweeps through the dialog's controls and compares table, labels,
 * clipboard, saved file and sheet with the values the simulated cell was built from. One sweep
 * file is written before the first test; the tests read it back through the program's own parser
 * and hand it to a dialog of their own. A search ends some time after the click, so its signals
 * are spied on and awaited, whereas Simulate, a Fit with every value fixed and Stop are checked
 * right after the click. The helpers end the whole suite when a file, control or value is missing.
 */
#include "DialogAnswers.h"
#include "MemorySpreadsheet.h"
#include "TestPaths.h"
#include "analysis/ImpedanceFile.h"
#include "analysis/report/FitReport.h"
#include "core/circuit/Circuit.h"
#include "core/sim/DutModel.h"
#include "gui/fit/FitCircuitDialog.h"
#include "sheet/FitSheet.h"
#include "sheet/SheetThread.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {
// A sweep file of the simulated cell R0-p(R1,C1) = 10 ohm, 100 ohm, 10 uF, as the program
// writes it: Rs and X in the instrument's reply form, 61 frequencies from 1 Hz to 1 MHz.
QString writeCellSweep(const QString &path,
                       const QString &model = QStringLiteral("R0-p(R1,C1)=10,100,1e-5"),
                       int points = 61)
{
    // The file's values come from this model, so the numbers in the model text are the ones a fit
    // has to find again.
    const DutModel cell(model);
    QString text = QStringLiteral("Frequency,Rs,X\r\n");
    for (int i = 0; i < points; ++i) {
        // Evenly spaced on a logarithmic scale over six decades. With 61 points the exponent grows
        // by 0.1: i = 10 gives 10 Hz and i = 60 gives 1 MHz. Two points give just the ends, and
        // max() keeps a single point from dividing by zero.
        const double f = std::pow(10.0, 6.0 * i / std::max(1, points - 1));
        // Parameter 9 fills the Rs column and 12 the X column; the order must match the header.
        // Ten digits keep neighbouring frequencies well apart.
        text += QString::number(f, 'g', 10) + ',' + instrumentValueText(cell.parameter(9, f)) +
                ',' + instrumentValueText(cell.parameter(12, f)) + QStringLiteral("\r\n");
    }
    QFile file(path);
    // toLatin1() makes one byte of each character, so the text's length is also the number of
    // bytes expected; a short write ends the suite.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toLatin1()) != text.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Goes through readImpedanceText(), so the fits start from values as rounded in the file, not from
// the model's exact ones.
ImpedanceSweep sweepOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    // The view passed to the parser only borrows these bytes, so they are held in a local that
    // outlives the call.
    const QByteArray bytes = file.readAll();
    ImpedanceFileFault fault;
    const std::optional<ImpedanceSweep> sweep =
        readImpedanceText(std::string_view(bytes.constData(), std::size_t(bytes.size())), &fault);
    if (!sweep)
        qFatal("%s", fault.message().c_str());
    return *sweep;
}

// Searches the whole tree below the dialog, so a control may move to another layout or frame as
// long as it keeps its object name.
template <typename T>
T *child(QWidget &dialog, const char *name)
{
    T *found = dialog.findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}

QTableWidget *table(QWidget &dialog) { return child<QTableWidget>(dialog, "Tbl_Parameters"); }

// Fills the rows from the top and leaves the rest alone: {"7"} for R0-L0 sets R0 only. The circuit
// must be set before, because item() gives null for a row that does not exist.
void setStartValues(FitCircuitDialog &dialog, const QStringList &values)
{
    for (int row = 0; row < values.size(); ++row)
        table(dialog)->item(row, FitCircuitDialog::Start)->setText(values.at(row));
}

// A result cell as a number: "10.000 ohm", "20.006 nF", "0.99871".
double resultValue(FitCircuitDialog &dialog, int row)
{
    // The Unit column tells siValue() where the prefix ends: "20.006 nF" with the unit F is
    // 2.0006e-8. A text without a value ends the suite, since any number returned in its place
    // would look like a bad fit.
    const std::optional<double> value =
        FitReport::siValue(table(dialog)->item(row, FitCircuitDialog::Result)->text(),
                           table(dialog)->item(row, FitCircuitDialog::Unit)->text().toStdString());
    if (!value)
        qFatal("no value in %s",
               qPrintable(table(dialog)->item(row, FitCircuitDialog::Result)->text()));
    return *value;
}

// A sheet with one run's sheet and its chart of Rs and X, on its own spreadsheet thread.
struct RunSheet {
    QString name;
    // Shared with the spreadsheet thread, so that a test can look at cells and charts itself once
    // that thread is idle.
    std::shared_ptr<MemorySpreadsheet> sheet = std::make_shared<MemorySpreadsheet>();
    std::shared_ptr<SheetThread> thread;
    std::shared_ptr<FitSheetTarget> target = std::make_shared<FitSheetTarget>();

    explicit RunSheet(const QString &sheetName) : name(sheetName)
    {
        // The book and its sheet must be there before the chart is posted, since the posted
        // operation addresses the sheet by name.
        sheet->addWorkbookWithSheets(QStringLiteral("Book1"), {name});
        thread = std::make_shared<SheetThread>(sheet);
        // The name is copied into the operation, which runs later on the other thread. A range is
        // column, first row, count: {1, 1, 61} is column 1 from row 1, below the header in row 0,
        // for 61 points.
        thread->post([n = name](Spreadsheet &s) { // the run's chart: Rs and X
            s.addScatterChart(n, {0, 0}, {2, 61}, 5);
            s.setSeries(0, n, {0, 1, 61}, {1, 1, 61});
            s.setSeries(1, n, {0, 1, 61}, {2, 1, 61});
            s.finishChart();
        });
        target->bookName = QStringLiteral("Book1");
        target->sheetName = name;
        // Frequency, Rs and X; the captions name the last two. They must agree with the columns
        // the chart above was given.
        target->dataColumns = 3;
        target->captions = QStringList{"Rs", "X"};
        target->options.create = true;
    }
    // A cell once every operation posted so far is done.
    QString cell(int column, int row)
    {
        // Operations run on the spreadsheet thread, so a read without this wait could come before
        // a write already posted. The limit turns a hang into a message.
        if (!thread->waitIdle(std::chrono::seconds(30)))
            qFatal("the spreadsheet thread hangs");
        return sheet->cell(name, column, row);
    }
};
} // namespace

// The "Fit Circuit" dialog on its own, given a sweep directly: a preset fitted to a simulated
// cell, Copy and Save (the same file as talvo-lcr-cli fit --out), a bad circuit that never
// starts a fit, Stop during a long search, and a circuit drawn from entered values alone.
class TstFitCircuitDialog : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the tests. They share the folder and cell.csv, so a test that
    // writes a file has to use another name.
    void initTestCase()
    {
        m_dir = freshTestDir(QStringLiteral("fitdialog"));
        m_sweepFile = writeCellSweep(m_dir + QStringLiteral("/cell.csv"));
    }

    // The steps build on each other: Copy and Save need the finished fit still in the dialog, so
    // the new sweep that clears it comes last.
    void presetFittedCopiedAndSaved()
    {
        FitCircuitDialog dialog;
        dialog.show();
        // The path given here is what Copy later prints in its File line.
        dialog.setSweep(QStringLiteral("cell.csv"), sweepOf(m_sweepFile), m_sweepFile);
        auto *presets = child<QComboBox>(dialog, "Cmb_Preset");
        const int relaxation = presets->findText(QStringLiteral("relaxation: R0-p(R1,CPE1)"));
        // findText() gives -1 for a text it does not find.
        QVERIFY(relaxation > 0);
        presets->setCurrentIndex(relaxation);
        // Qt emits activated() when a user picks an entry, not when code sets the index, so the
        // test sends it itself.
        emit presets->activated(relaxation);
        QCOMPARE(child<QLineEdit>(dialog, "Txt_Circuit")->text(), QStringLiteral("R0-p(R1,CPE1)"));
        // One row each for R0 and R1 and two for CPE1, its size and its exponent.
        QCOMPARE(table(dialog)->rowCount(), 4);

        // The spies are set up before the click, so that no signal can be missed.
        QSignalSpy finished(&dialog, &FitCircuitDialog::fitFinished);
        QSignalSpy curves(&dialog, &FitCircuitDialog::curveReady);
        QTest::mouseClick(child<QPushButton>(dialog, "Cmd_Fit"), Qt::LeftButton);
        // Still fitting when the click has returned: the search does not hold up the window.
        QVERIFY(dialog.isFitting());
        QVERIFY(child<QPushButton>(dialog, "Cmd_Stop")->isEnabled());
        // Returns as soon as the signal comes; the two minutes are a limit for slow machines.
        QVERIFY(finished.wait(120000));
        QVERIFY(!dialog.isFitting());

        // R0 10 ohm, R1 100 ohm, the CPE a pure capacitor of 10 uF (alpha 1).
        const double expected[] = {10, 100, 1e-5, 1};
        for (int row = 0; row < 4; ++row) {
            // The error is taken relative to the expected value because these run from 1e-5 to
            // 100: 102 for R1 gives 0.02 and passes, 104 gives 0.04 and fails.
            const double value = resultValue(dialog, row);
            QVERIFY2(std::abs(value / expected[row] - 1) < 0.03,
                     qPrintable(table(dialog)->item(row, FitCircuitDialog::Name)->text() + " " +
                                QString::number(value)));
        }
        QCOMPARE(table(dialog)->item(0, FitCircuitDialog::Unit)->text(), QStringLiteral("ohm"));
        // With an SI prefix, as the command-line tool prints it: "10.000 uF", never "1e-05".
        QVERIFY2(table(dialog)->item(2, FitCircuitDialog::Result)->text().endsWith(" uS s^a"),
                 qPrintable(table(dialog)->item(2, FitCircuitDialog::Result)->text()));
        QVERIFY(child<QLabel>(dialog, "Lbl_Result")->text().startsWith(QStringLiteral("rmse: ")));
        QVERIFY(
            child<QLabel>(dialog, "Lbl_Result")->text().contains(QStringLiteral(", converged)")));
        // The signal carries the series name, the frequencies and the impedances, in that order.
        QCOMPARE(curves.size(), 1);
        QCOMPARE(curves.first().at(0).toString(), QStringLiteral("cell.csv"));
        const auto frequency = curves.first().at(1).value<QVector<double>>();
        QVERIFY(frequency.size() >= FitCircuitDialog::CurvePoints);
        // The fitted curve covers the measured band to both ends.
        QCOMPARE(frequency.first(), 1.0);
        QCOMPARE(frequency.last(), 1e6);

        // Copy: what was fitted to what, then the table.
        QTest::mouseClick(child<QPushButton>(dialog, "Cmd_Copy"), Qt::LeftButton);
        const QStringList lines =
            QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 12);
        QCOMPARE(lines.at(0), QStringLiteral("Circuit\tR0-p(R1,CPE1)"));
        QCOMPARE(lines.at(1), QStringLiteral("Weight\tmodulus"));
        QCOMPARE(lines.at(2), QStringLiteral("Band\t1.0000 Hz to 1.0000 MHz"));
        QCOMPARE(lines.at(3), QStringLiteral("Series\tcell.csv (Rs, X)"));
        QCOMPARE(lines.at(4), QStringLiteral("File\t") + m_sweepFile);
        QCOMPARE(lines.at(5), QStringLiteral("Points\t61"));
        QVERIFY2(lines.at(6).startsWith(QStringLiteral("rmse\t")) &&
                     lines.at(6).endsWith(QStringLiteral(" % of |Z|")),
                 qPrintable(lines.at(6)));
        QCOMPARE(lines.at(7),
                 QStringLiteral("Name\tStart value\tFixed\tResult\tUnit\tStd. error (%)"));
        const QStringList r1 = lines.at(9).split(QLatin1Char('\t'));
        QCOMPARE(r1.size(), 6);
        QCOMPARE(r1.at(0), QStringLiteral("R1"));
        // "free" because its Fixed box was left unchecked.
        QCOMPARE(r1.at(2), QStringLiteral("free"));
        QCOMPARE(r1.at(3), table(dialog)->item(1, FitCircuitDialog::Result)->text());
        QCOMPARE(r1.at(4), QStringLiteral("ohm"));

        // Save writes the file the command-line tool writes for the same data.
        DialogAnswers answers;
        // With no fileAnswers queued, the save dialog gets this path. The handlers are in place
        // only while the object lives.
        answers.chosenFile = m_dir + QStringLiteral("/dialog-fit.txt");
        QTest::mouseClick(child<QPushButton>(dialog, "Cmd_Save"), Qt::LeftButton);
        QVERIFY(answers.messages.isEmpty());
        const QString cliFile = m_dir + QStringLiteral("/cli-fit.txt");
        QProcess cli;
        // The same sweep file and the same preset, here by its short name, so that both programs
        // start from equal input.
        cli.start(QStringLiteral(TALVO_LCR_CLI),
                  {QStringLiteral("fit"), m_sweepFile, QStringLiteral("--circuit"),
                   QStringLiteral("relaxation"), QStringLiteral("--out"), cliFile});
        QVERIFY(cli.waitForFinished(120000));
        QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
        QFile saved(answers.chosenFile);
        QFile written(cliFile);
        QVERIFY(saved.open(QIODevice::ReadOnly) && written.open(QIODevice::ReadOnly));
        const QByteArray savedBytes = saved.readAll();
        QVERIFY(savedBytes.startsWith("# circuit: R0-p(R1,CPE1)\n"));
        // Compared byte for byte: dialog and tool must arrive at the same numbers and also write
        // them alike.
        QCOMPARE(savedBytes, written.readAll());

        // Another sweep: the results of this one are not shown beside it, nor saved for it.
        dialog.setSweep(QStringLiteral("again.csv"), sweepOf(m_sweepFile));
        QVERIFY(table(dialog)->item(0, FitCircuitDialog::Result)->text().isEmpty());
        // Without a result for the new sweep there is nothing Save could write.
        QVERIFY(!child<QPushButton>(dialog, "Cmd_Save")->isEnabled());
    }

    // "Fit All Shown": one circuit fitted to every series the graph shows, a row each; a series
    // too short for the circuit says so in its row and the others are fitted all the same.
    void fitAllShownGivesARowPerSeries()
    {
        const QString other = writeCellSweep(m_dir + QStringLiteral("/other.csv"),
                                             QStringLiteral("R0-p(R1,C1)=20,50,1e-6"));
        // Two points give four numbers for three unknowns, fewer than the dialog asks for, so this
        // series has to be turned down.
        const QString shortOne = writeCellSweep(m_dir + QStringLiteral("/short.csv"),
                                                QStringLiteral("R0-p(R1,C1)=20,50,1e-6"), 2);
        FitCircuitDialog dialog;
        dialog.show();
        QVERIFY(!child<QPushButton>(dialog, "Cmd_FitAll")->isEnabled()); // no graph to ask
        int asked = 0;
        // The source is a function, so the dialog can ask for what is shown at the moment of the
        // click; the counter proves it asks once. The short series stands in the middle to show
        // that those after it still get their turn.
        dialog.setSeriesSource([&] {
            ++asked;
            return QVector<SeriesToFit>{{QStringLiteral("cell.csv"), sweepOf(m_sweepFile), {}},
                                        {QStringLiteral("short.csv"), sweepOf(shortOne), {}},
                                        {QStringLiteral("other.csv"), sweepOf(other), {}}};
        });
        dialog.setCircuitText(QStringLiteral("R0-p(R1,C1)"));
        QSignalSpy finished(&dialog, &FitCircuitDialog::seriesFitsFinished);
        QSignalSpy fitted(&dialog, &FitCircuitDialog::seriesFitted);
        QSignalSpy curves(&dialog, &FitCircuitDialog::curveReady);
        QTest::mouseClick(child<QPushButton>(dialog, "Cmd_FitAll"), Qt::LeftButton);
        QCOMPARE(asked, 1); // the series shown when it is clicked
        QVERIFY(dialog.isFitting());
        auto *progress = child<QProgressBar>(dialog, "Prg_Fit");
        QVERIFY(progress->isVisible());
        // The bar counts series, three here, the short one included.
        QCOMPARE(progress->maximum(), 3);
        QVERIFY(finished.wait(120000));
        QVERIFY(!dialog.isFitting());
        QVERIFY(!progress->isVisible());

        auto *rows = child<QTableWidget>(dialog, "Tbl_Series");
        QCOMPARE(rows->rowCount(), 3);
        // Name and points, a value and an error for each of the three parameters, then rmse,
        // validity and fit: 11 columns. The last three are therefore columns 8, 9 and 10.
        QCOMPARE(rows->columnCount(), 2 + 2 * 3 + 3);
        QCOMPARE(rows->horizontalHeaderItem(2)->text(), QStringLiteral("R0"));
        QCOMPARE(rows->horizontalHeaderItem(3)->text(), QStringLiteral("R0 error (%)"));
        const QVector<SeriesFitOutcome> &outcomes = dialog.seriesOutcomes();
        QCOMPARE(outcomes.size(), 3);
        const double expected[2][3] = {{10, 100, 1e-5}, {20, 50, 1e-6}};
        // Series 1 is the short one and has no values to compare. n / 2 turns the outcome numbers
        // 0 and 2 into the rows 0 and 1 of expected.
        for (int n : {0, 2}) {
            const SeriesFitOutcome &outcome = outcomes.at(n);
            QVERIFY2(outcome.fitted(), qPrintable(outcome.failure));
            QCOMPARE(outcome.points, std::size_t(61));
            for (int k = 0; k < 3; ++k)
                QVERIFY2(std::abs(outcome.result.values[std::size_t(k)] / expected[n / 2][k] - 1) <
                             0.01,
                         qPrintable(outcome.name));
            QCOMPARE(rows->item(n, 0)->text(), outcome.name);
            QCOMPARE(rows->item(n, 1)->text(), QStringLiteral("61"));
            QVERIFY(rows->item(n, 8)->text().endsWith(QStringLiteral(" % of |Z|")));
            QCOMPARE(rows->item(n, 9)->text(), QStringLiteral("valid"));
            QCOMPARE(rows->item(n, 10)->text(), QStringLiteral("converged"));
        }
        QVERIFY(!outcomes.at(1).fitted());
        QCOMPARE(rows->item(1, 10)->text(),
                 QStringLiteral("2 points in the band; 3 free parameters need at least 6"));
        // A failed series keeps its row but shows no parameter values.
        QVERIFY(rows->item(1, 2)->text().isEmpty());
        QCOMPARE(fitted.size(), 2); // what is kept with a run: the two fits
        QCOMPARE(curves.size(), 2);
        QVERIFY(child<QLabel>(dialog, "Lbl_Result")->text().contains(QStringLiteral("2 of 3")));

        // Copy takes the table of series after the parameter table.
        QTest::mouseClick(child<QPushButton>(dialog, "Cmd_Copy"), Qt::LeftButton);
        const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
        // indexOf() gives -1 if the header differs in any column, and 0 would mean that the
        // parameter table before it is gone. The second series follows two lines below the header.
        const qsizetype header = lines.indexOf(QStringLiteral(
            "Series\tPoints\tR0\tR0 error (%)\tR1\tR1 error (%)\tC1\tC1 error (%)\trmse\t"
            "Validity\tFit"));
        QVERIFY(header > 0);
        QVERIFY(lines.at(header + 2).startsWith(QStringLiteral("short.csv\t2\t")));
    }

    // A fit of a sweep that went to a sheet goes there too, on the spreadsheet thread: the
    // parameter table beside the settings block and the fitted series in the run's chart.
    // Only a fit of that sweep: another series set later, or the run's series replaced by a
    // new run, leaves the sheet alone.
    void fitWrittenIntoTheSweepsSheetOnly()
    {
        RunSheet run(QStringLiteral("Frequency Characteristics 1"));
        FitCircuitDialog dialog;
        dialog.show();
        // The thread and the target passed along are what ties this sweep to a sheet; a sweep set
        // without them has none.
        dialog.setSweep(QStringLiteral("Run"), sweepOf(m_sweepFile), QString(), run.thread,
                        run.target);
        QVERIFY(child<QLabel>(dialog, "Lbl_Series")->text().contains(run.name));
        dialog.setCircuitText(QStringLiteral("R0-p(R1,C1)"));
        // Away from the true 10 ohm, 100 ohm and 10 uF by factors of 2, 2 and 10, so the fit has
        // real work to do.
        setStartValues(dialog, {"5", "50", "1u"}); // one local fit from there
        QSignalSpy written(&dialog, &FitCircuitDialog::sheetWritten);
        QSignalSpy curves(&dialog, &FitCircuitDialog::curveReady);
        QTest::mouseClick(child<QPushButton>(dialog, "Cmd_Fit"), Qt::LeftButton);
        // This comes from the sheet's side, after the fit: first whether the writing succeeded,
        // then a text for the failure.
        QVERIFY(written.wait(60000));
        QVERIFY2(written.first().at(0).toBool(), qPrintable(written.first().at(1).toString()));
        QVERIFY(child<QLabel>(dialog, "Lbl_Result")->text().contains(run.name));

        // Columns and rows count from 0. Names stand in column 12 and results in column 13; row 3
        // is R0, so row 4 is R1.
        QCOMPARE(run.cell(12, 3), QStringLiteral("R0"));
        QVERIFY(std::abs(run.cell(13, 4).toDouble() / 100 - 1) < 0.01); // R1, a number
        // The fitted curve has its own columns, 17 to 19, because its frequencies are not those of
        // the measured rows.
        QCOMPARE(run.cell(17, 0), QStringLiteral("Frequency fit"));
        QCOMPARE(run.cell(19, 0), QStringLiteral("X fit"));
        // The curve has its own number of points, so the chart range expected below takes its
        // length from the signal.
        const int points = int(curves.first().at(1).value<QVector<double>>().size());
        const auto series = run.sheet->charts().first().series;
        QCOMPARE(series.size(), 4);
        // Series 1 is measured and has no line; 2 and 3 are the fitted ones, drawn as lines. The
        // last takes its values from column 19, starting below the caption.
        QVERIFY(!series.at(1).line && series.at(2).line && series.at(3).line);
        QCOMPARE(series.at(3).y, (SheetColumnRange{19, 1, points}));

        // The same rows under another name (a file opened in the graph): fitted, never
        // written into the run's sheet.
        run.thread->post([&](Spreadsheet &s) {
            // A marker over R1's result: a further write of the table would replace it.
            s.writeCells(run.name, {13, 4}, {CellValue::text("stale")});
        });
        dialog.setSweep(QStringLiteral("cell.csv"), sweepOf(m_sweepFile));
        QVERIFY(!child<QLabel>(dialog, "Lbl_Series")->text().contains(run.name));
        // sheetWritten must not come this time, so the end of the fit is what the test waits for.
        QSignalSpy finished(&dialog, &FitCircuitDialog::fitFinished);
        QTest::mouseClick(child<QPushButton>(dialog, "Cmd_Fit"), Qt::LeftButton);
        QVERIFY(finished.wait(60000));
        QCOMPARE(written.size(), 1);
        // cell() first lets the thread finish its work, so a write posted by this fit would be
        // seen here.
        QCOMPARE(run.cell(13, 4), QStringLiteral("stale"));

        // A new run replaces the run's series: the dialog lets the old rows go and says so.
        dialog.setSweep(QStringLiteral("Run"), sweepOf(m_sweepFile), QString(), run.thread,
                        run.target);
        // Series are matched by name, so a replacement of another one must leave the sweep in the
        // dialog.
        dialog.seriesReplaced(QStringLiteral("cell.csv")); // another series: nothing changes
        QCOMPARE(dialog.seriesName(), QStringLiteral("Run"));
        dialog.seriesReplaced(QStringLiteral("Run"));
        QVERIFY(dialog.seriesName().isEmpty());
        QVERIFY2(child<QLabel>(dialog, "Lbl_Series")->text().contains("replaced by a new run"),
                 qPrintable(child<QLabel>(dialog, "Lbl_Series")->text()));
        // The sweep is gone and the parameters are free, so there is nothing to fit them to.
        QVERIFY(!child<QPushButton>(dialog, "Cmd_Fit")->isEnabled());
        for (int row = 0; row < 3; ++row) // every value fixed: Fit simulates, writes nothing
            table(dialog)->item(row, FitCircuitDialog::Fixed)->setCheckState(Qt::Checked);
        QTest::mouseClick(child<QPushButton>(dialog, "Cmd_Fit"), Qt::LeftButton);
        // The start values still in the table are enough to simulate, but the dropped sweep's
        // sheet must not receive the curve.
        QCOMPARE(run.cell(13, 4), QStringLiteral("stale"));
        QCOMPARE(written.size(), 1);
    }

    // Start values typed with an SI prefix and unit or without; a text that is no value stops
    // Simulate (and Fit) with a line that names the parameter and the text.
    void startValueTyped_data()
    {
        QTest::addColumn<QString>("circuit");
        QTest::addColumn<QString>("typed");
        // 0 can stand for "refused" because 0 is itself no valid start value, as the row "zero"
        // checks.
        QTest::addColumn<double>("value"); // 0: refused
        QTest::newRow("kilo") << "R0"
                              << "1.2k" << 1200.0;
        QTest::newRow("mega with unit") << "R0"
                                        << "2.2 Mohm" << 2.2e6;
        // The unit may follow without a blank, and as a sign instead of the word.
        QTest::newRow("ohm sign") << "R0"
                                  << "47\u03a9" << 47.0;
        QTest::newRow("exponent") << "R0"
                                  << "47E3" << 47e3;
        QTest::newRow("nano") << "C0"
                              << "82n" << 82e-9;
        QTest::newRow("nano with unit") << "C0"
                                        << "82 nF" << 82e-9;
        // F is the unit of a capacitor here and must not be taken for a prefix: 2 farad.
        QTest::newRow("farad, not femto") << "C0"
                                          << "2F" << 2.0;
        QTest::newRow("micro sign") << "L0"
                                    << "4.7\u00b5H" << 4.7e-6;
        // A decimal comma is refused as a whole, not cut short to 1.
        QTest::newRow("comma") << "R0"
                               << "1,2k" << 0.0;
        // The prefix is fine but henry does not belong to a capacitor; a wrong unit is refused,
        // not ignored.
        QTest::newRow("another unit") << "C0"
                                      << "82 nH" << 0.0;
        // Case counts in a prefix: k is kilo, K is refused.
        QTest::newRow("capital K") << "R0"
                                   << "1.2K" << 0.0;
        QTest::newRow("zero") << "R0"
                              << "0" << 0.0;
        QTest::newRow("negative") << "R0"
                                  << "-5k" << 0.0;
        QTest::newRow("word") << "R0"
                              << "ten" << 0.0;
    }
    // Checks the value through the curve it produces: a circuit of one element at one frequency
    // has an impedance that follows directly from the number typed.
    void startValueTyped()
    {
        QFETCH(QString, circuit);
        QFETCH(QString, typed);
        QFETCH(double, value);
        FitCircuitDialog dialog;
        dialog.show();
        dialog.setCircuitText(circuit);
        setStartValues(dialog, {typed});
        // Equal limits make a band of the single frequency 1000 Hz, so the first impedance is the
        // one at 1000 Hz. These fields take a prefix too.
        child<QLineEdit>(dialog, "Txt_Fmin")->setText(QStringLiteral("1k"));
        child<QLineEdit>(dialog, "Txt_Fmax")->setText(QStringLiteral("1k"));
        QSignalSpy curves(&dialog, &FitCircuitDialog::curveReady);
        QTest::mouseClick(child<QPushButton>(dialog, "Cmd_Simulate"), Qt::LeftButton);
        // Refused: no curve is sent. The circuit is a single element, so its text is also the
        // parameter name the message must contain.
        if (value == 0) {
            QCOMPARE(curves.size(), 0);
            const QString status = child<QLabel>(dialog, "Lbl_Result")->text();
            QVERIFY2(status.contains(circuit) && status.contains(typed), qPrintable(status));
            return;
        }
        // Counted right after the click, without waiting: Simulate delivers its curve before it
        // returns.
        QCOMPARE(curves.size(), 1);
        const auto z = curves.first().at(2).value<QVector<std::complex<double>>>();
        // j times the angular frequency, about 6283j at 1000 Hz.
        const std::complex<double> jw(0, 2 * M_PI * 1000);
        // A resistor gives its value, a capacitor 1/(jwC), an inductor jwL. 82 nF comes to about
        // -1941j ohm and 4.7 uH to about 0.0295j ohm.
        const std::complex<double> expected = circuit == "R0"   ? value
                                              : circuit == "C0" ? 1.0 / (jw * value)
                                                                : jw * value;
        // The bound leaves room for rounding only.
        QVERIFY2(std::abs(z.first() / expected - 1.0) < 1e-12,
                 qPrintable(QString::number(std::abs(z.first()))));
    }

    void badCircuitNeverFits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        // Positions count from 1: in R0-p(R1,X1) the X is the ninth character.
        QTest::newRow("unknown element") << "R0-p(R1,X1)" << 9;
        // The fault points at the bracket that was never closed, not at the end of the text.
        QTest::newRow("open bracket") << "R0-p(R1,C1" << 5;
        // The second R0 is the one reported, at position 4.
        QTest::newRow("repeated name") << "R0-R0" << 4;
        QTest::newRow("empty") << "" << 1;
    }
    void badCircuitNeverFits()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        FitCircuitDialog dialog;
        dialog.show();
        dialog.setSweep(QStringLiteral("cell.csv"), sweepOf(m_sweepFile));
        // Fit is enabled with the sweep and the circuit a new dialog starts with, so what disables
        // it later is the text typed.
        QVERIFY(child<QPushButton>(dialog, "Cmd_Fit")->isEnabled());
        dialog.setCircuitText(QStringLiteral("R0-L0"));
        // R0 gets a value that should survive the bad text and still be there at the end.
        setStartValues(dialog, {"7"});
        child<QLineEdit>(dialog, "Txt_Circuit")->clear();
        // Typed key by key, as a user would, so the circuit is checked at each step; the fault
        // read below is the one for the full text.
        QTest::keyClicks(child<QLineEdit>(dialog, "Txt_Circuit"), text);
        const QString fault = child<QLabel>(dialog, "Lbl_CircuitFault")->text();
        QVERIFY2(fault.contains(QStringLiteral("at position %1:").arg(position)),
                 qPrintable(fault));
        QVERIFY(fault.contains(QStringLiteral("background-color"))); // the position marked
        QVERIFY(!child<QPushButton>(dialog, "Cmd_Fit")->isEnabled());
        QVERIFY(!child<QPushButton>(dialog, "Cmd_Simulate")->isEnabled());
        QSignalSpy curves(&dialog, &FitCircuitDialog::curveReady);
        // Both ways to start a fit are tried, the mouse and the Return key; neither may get past
        // the disabled button.
        QTest::mouseClick(child<QPushButton>(dialog, "Cmd_Fit"), Qt::LeftButton);
        QTest::keyClick(&dialog, Qt::Key_Return); // the default button, disabled
        QVERIFY(!dialog.isFitting());
        QCOMPARE(curves.size(), 0);

        // The table is shut while the text is no circuit, but its rows are kept.
        QVERIFY(!table(dialog)->isEnabled());
        // Mended, the circuit may be fitted again; the starting values typed before stay.
        dialog.setCircuitText(QStringLiteral("R0-p(R1,C1)"));
        // R0 is in both circuits, so its start value is carried over.
        QCOMPARE(table(dialog)->item(0, FitCircuitDialog::Start)->text(), QStringLiteral("7"));
        QVERIFY(child<QLabel>(dialog, "Lbl_CircuitFault")->text().isEmpty());
        QVERIFY(child<QPushButton>(dialog, "Cmd_Fit")->isEnabled());
    }

    // Stop during a search that would take minutes: the dialog is idle at once, and the
    // stopped fit's result never arrives.
    void stopReturnsAtOnce()
    {
        FitCircuitDialog dialog;
        dialog.show();
        dialog.setSweep(QStringLiteral("cell.csv"), sweepOf(m_sweepFile));
        dialog.setCircuitText(QStringLiteral("R0-p(R1,CPE1)-p(R2,CPE2)"));
        // Seven parameters searched from 200000 starting points keep the fit running well past the
        // waits below.
        dialog.setSearchStarts(200000);
        QSignalSpy finished(&dialog, &FitCircuitDialog::fitFinished);
        QSignalSpy curves(&dialog, &FitCircuitDialog::curveReady);
        QTest::mouseClick(child<QPushButton>(dialog, "Cmd_Fit"), Qt::LeftButton);
        QVERIFY(dialog.isFitting());
        QVERIFY(child<QWidget>(dialog, "Prg_Fit")->isVisible());
        QVERIFY(!child<QPushButton>(dialog, "Cmd_Fit")->isEnabled());
        // Gives the search time to get going, so that Stop meets one at work and not one about to
        // begin.
        QTest::qWait(300);
        QVERIFY(dialog.isFitting());
        QTest::mouseClick(child<QPushButton>(dialog, "Cmd_Stop"), Qt::LeftButton);
        // Checked with no wait after the click, so the dialog must be idle before Stop returns.
        QVERIFY(!dialog.isFitting());
        QVERIFY(!child<QWidget>(dialog, "Prg_Fit")->isVisible());
        QVERIFY(child<QPushButton>(dialog, "Cmd_Fit")->isEnabled());
        QVERIFY(!child<QPushButton>(dialog, "Cmd_Stop")->isEnabled());
        QCOMPARE(child<QLabel>(dialog, "Lbl_Result")->text(), QStringLiteral("Fit stopped."));
        // Events are processed meanwhile, so a result sent late by the stopped search would get
        // its chance to arrive and be counted.
        QTest::qWait(500);
        QCOMPARE(finished.size(), 0);
        QCOMPARE(curves.size(), 0);
        QVERIFY(table(dialog)->item(0, FitCircuitDialog::Result)->text().isEmpty());
        QVERIFY(!child<QPushButton>(dialog, "Cmd_Save")->isEnabled());
    }

    // Stop during "Fit All Shown": idle at once, the series not fitted say so, and no fit
    // that ends later is shown or kept.
    void stopEndsFitAllShown()
    {
        FitCircuitDialog dialog;
        dialog.show();
        // The sweep is read again for each call, and both series get the same data; only their
        // names differ.
        dialog.setSeriesSource([this] {
            return QVector<SeriesToFit>{{QStringLiteral("a"), sweepOf(m_sweepFile), {}},
                                        {QStringLiteral("b"), sweepOf(m_sweepFile), {}}};
        });
        dialog.setCircuitText(QStringLiteral("R0-p(R1,CPE1)-p(R2,CPE2)"));
        dialog.setSearchStarts(200000);
        QSignalSpy finished(&dialog, &FitCircuitDialog::seriesFitsFinished);
        QSignalSpy fitted(&dialog, &FitCircuitDialog::seriesFitted);
        QTest::mouseClick(child<QPushButton>(dialog, "Cmd_FitAll"), Qt::LeftButton);
        QVERIFY(dialog.isFitting());
        QVERIFY(!child<QPushButton>(dialog, "Cmd_FitAll")->isEnabled());
        // Stopped with no wait after the start, unlike the test above, so neither series has been
        // fitted yet.
        QTest::mouseClick(child<QPushButton>(dialog, "Cmd_Stop"), Qt::LeftButton);
        QVERIFY(!dialog.isFitting());
        QVERIFY(child<QPushButton>(dialog, "Cmd_FitAll")->isEnabled());
        auto *rows = child<QTableWidget>(dialog, "Tbl_Series");
        // The Fit column comes last whatever the number of parameters, so it is found from the
        // column count.
        const int last = rows->columnCount() - 1;
        for (int row = 0; row < 2; ++row)
            QCOMPARE(rows->item(row, last)->text(), QStringLiteral("stopped"));
        QTest::qWait(500);
        // A stopped run does not count as finished, and no single fit of it may be reported.
        QCOMPARE(finished.size(), 0);
        QCOMPARE(fitted.size(), 0);
    }

    // Without a measured sweep, values for every parameter draw the circuit over the band:
    // with Simulate, or with Fit when every parameter is fixed.
    void simulateWithoutSweep()
    {
        FitCircuitDialog dialog;
        dialog.show();
        dialog.setCircuitText(QStringLiteral("R0-p(R1,C1)"));
        // Simulate needs a value for each parameter, and none has been entered so far.
        QVERIFY(!child<QPushButton>(dialog, "Cmd_Simulate")->isEnabled());
        QVERIFY(!child<QPushButton>(dialog, "Cmd_Fit")->isEnabled()); // nothing to fit
        setStartValues(dialog, {"10", "100", "1e-5"});
        QVERIFY(child<QPushButton>(dialog, "Cmd_Simulate")->isEnabled());
        // Without a sweep there is no measured band, so the limits of the curve come from these
        // two fields.
        child<QLineEdit>(dialog, "Txt_Fmin")->setText(QStringLiteral("10"));
        child<QLineEdit>(dialog, "Txt_Fmax")->setText(QStringLiteral("1e5"));

        QSignalSpy curves(&dialog, &FitCircuitDialog::curveReady);
        QTest::mouseClick(child<QPushButton>(dialog, "Cmd_Simulate"), Qt::LeftButton);
        QCOMPARE(curves.size(), 1);
        // With no series to name it after, the curve carries the circuit's text.
        QCOMPARE(curves.first().at(0).toString(), QStringLiteral("R0-p(R1,C1)"));
        const auto frequency = curves.first().at(1).value<QVector<double>>();
        const auto z = curves.first().at(2).value<QVector<std::complex<double>>>();
        QVERIFY(frequency.size() >= FitCircuitDialog::CurvePoints);
        QCOMPARE(z.size(), frequency.size());
        QCOMPARE(frequency.first(), 10.0);
        // A relative tolerance, since the last frequency may be off by rounding.
        QVERIFY(std::abs(frequency.last() / 1e5 - 1) < 1e-12);
        // At 10 Hz the capacitor hardly conducts: about 10 + 100 ohm, a little capacitive.
        const DutModel cell(QStringLiteral("R0-p(R1,C1)=10,100,1e-5"));
        // Compared with the simulated cell's own formula: at 10 Hz, wRC is about 0.063, which
        // gives about 109.6 - 6.3j ohm.
        QVERIFY(std::abs(z.first() - cell.impedance(10)) < 1e-6);

        for (int row = 0; row < 3; ++row)
            table(dialog)->item(row, FitCircuitDialog::Fixed)->setCheckState(Qt::Checked);
        // With nothing left free, Fit needs no measured data and is offered even without a sweep.
        QVERIFY(child<QPushButton>(dialog, "Cmd_Fit")->isEnabled());
        QTest::mouseClick(child<QPushButton>(dialog, "Cmd_Fit"), Qt::LeftButton);
        // The second curve is there at once and the dialog is idle: no search was started.
        QCOMPARE(curves.size(), 2);
        QVERIFY(!dialog.isFitting());
    }

private:
    // The folder for the files the tests write, emptied at the start of the suite.
    QString m_dir;
    QString m_sweepFile;
};

// Supplies main() with the application object widgets need. The include after it brings in the
// meta-object code of the class, which Q_OBJECT in a .cpp file requires.
QTEST_MAIN(TstFitCircuitDialog)
#include "tst_fitcircuitdialog.moc"
