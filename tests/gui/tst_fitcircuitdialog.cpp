/*
 * Drives a real FitCircuitDialog through its named child widgets and checks table text, labels,
 * signals and files. A simulated cell with known values is written to disk once by initTestCase,
 * and the tests that need measured data parse that file afresh through sweepOf, so the fitted
 * numbers can be compared with the values that produced them. Order matters in each test: the
 * circuit text creates the table rows, so it comes before the starting values, and signal spies
 * are made before the click they watch. A fit with free parameters runs in the background and is
 * awaited, while Simulate and a fully fixed Fit answer within the click.
 */
#include "DialogAnswers.h"
#include "TestPaths.h"
#include "analysis/ImpedanceFile.h"
#include "core/circuit/Circuit.h"
#include "core/sim/DutModel.h"
#include "gui/fit/FitCircuitDialog.h"
#include "sheet/FitSheet.h"
#include "sheet/MemorySpreadsheet.h"
#include "sheet/SheetThread.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <cmath>

namespace {
// A sweep file of the simulated cell R0-p(R1,C1) = 10 ohm, 100 ohm, 10 uF, as the program
// writes it: Rs and X in the instrument's reply form, 61 frequencies from 1 Hz to 1 MHz.
QString writeCellSweep(const QString &path)
{
    const DutModel cell(QStringLiteral("R0-p(R1,C1)=10,100,1e-5"));
    QString text = QStringLiteral("Frequency,Rs,X\r\n");
    for (int i = 0; i < 61; ++i) {
        // Ten points per decade, evenly spaced on a logarithmic scale: i = 0 gives 1 Hz, i = 30
        // gives 1 kHz and i = 60 gives 1 MHz.
        const double f = std::pow(10.0, 6.0 * i / 60);
        // Parameters 9 and 12 are the Rs and X of the header line, so the two calls must stay in
        // that order.
        text += QString::number(f, 'g', 10) + ',' + instrumentValueText(cell.parameter(9, f)) +
                ',' + instrumentValueText(cell.parameter(12, f)) + QStringLiteral("\r\n");
    }
    QFile file(path);
    // One Latin-1 byte is written per character, so the byte count returned by write can be
    // compared with the text length; a short write ends the program. The mode has no Text flag,
    // which keeps the \r\n endings as they are on every platform.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toLatin1()) != text.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Parses a sweep file into the form setSweep takes. An unreadable or malformed file ends the whole
// run through qFatal, so callers get a valid sweep without checking for one.
ImpedanceSweep sweepOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    const QByteArray bytes = file.readAll();
    ImpedanceFileFault fault;
    // The view points into bytes and owns nothing, so bytes has to stay alive and unchanged until
    // the parser returns.
    const std::optional<ImpedanceSweep> sweep =
        readImpedanceText(std::string_view(bytes.constData(), std::size_t(bytes.size())), &fault);
    if (!sweep)
        qFatal("%s", fault.message().c_str());
    return *sweep;
}

// Finds a descendant widget by object name and type. A missing name and a widget of another type
// both give null from findChild, and either one ends the run here, so callers may use the pointer
// at once.
template <typename T>
T *child(QWidget &dialog, const char *name)
{
    T *found = dialog.findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}

QTableWidget *table(QWidget &dialog) { return child<QTableWidget>(dialog, "Tbl_Parameters"); }

// Types values into the start column from row 0 down, in the order of the circuit's parameters.
// Rows past the end of the list keep what they hold. The circuit must already have given the table
// at least that many rows, because item() returns null beyond them.
void setStartValues(FitCircuitDialog &dialog, const QStringList &values)
{
    for (int row = 0; row < values.size(); ++row)
        table(dialog)->item(row, FitCircuitDialog::Start)->setText(values.at(row));
}
} // namespace

// The "Fit Circuit" dialog on its own, given a sweep directly: a preset fitted to a simulated
// cell, Copy and Save (the same file as talvo-lcr-cli fit --out), a bad circuit that never
// starts a fit, Stop during a long search, and a circuit drawn from entered values alone.
class TstFitCircuitDialog : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, so the paths it stores are ready for all of
    // them.
    void initTestCase()
    {
        m_dir = freshTestDir(QStringLiteral("fitdialog"));
        m_sweepFile = writeCellSweep(m_dir + QStringLiteral("/cell.csv"));
    }

    void presetFittedCopiedAndSaved()
    {
        FitCircuitDialog dialog;
        dialog.show();
        dialog.setSweep(QStringLiteral("cell.csv"), sweepOf(m_sweepFile));
        auto *presets = child<QComboBox>(dialog, "Cmb_Preset");
        const int relaxation = presets->findText(QStringLiteral("relaxation: R0-p(R1,CPE1)"));
        // findText gives -1 for a missing entry; index 0 is refused too, so the preset may not be
        // the first entry of the box.
        QVERIFY(relaxation > 0);
        presets->setCurrentIndex(relaxation);
        // Setting the index from code does not emit activated, which Qt keeps for a choice by the
        // user, so the signal is sent by hand.
        emit presets->activated(relaxation);
        QCOMPARE(child<QLineEdit>(dialog, "Txt_Circuit")->text(), QStringLiteral("R0-p(R1,CPE1)"));
        // R0 and R1 take one row each and CPE1 takes two, its size and its exponent alpha.
        QCOMPARE(table(dialog)->rowCount(), 4);

        QSignalSpy finished(&dialog, &FitCircuitDialog::fitFinished);
        QSignalSpy curves(&dialog, &FitCircuitDialog::curveReady);
        QTest::mouseClick(child<QPushButton>(dialog, "Cmd_Fit"), Qt::LeftButton);
        QVERIFY(dialog.isFitting());
        QVERIFY(child<QPushButton>(dialog, "Cmd_Stop")->isEnabled());
        // The wait runs the event loop, which lets the background fit deliver its result; it gives
        // up after two minutes.
        QVERIFY(finished.wait(120000));
        QVERIFY(!dialog.isFitting());

        // R0 10 ohm, R1 100 ohm, the CPE a pure capacitor of 10 uF (alpha 1).
        const double expected[] = {10, 100, 1e-5, 1};
        for (int row = 0; row < 4; ++row) {
            const double value =
                table(dialog)->item(row, FitCircuitDialog::Result)->text().toDouble();
            // The error is relative, so one limit of 3 % serves values from 1e-5 to 100: R1 passes
            // between 97 and 103 ohm.
            QVERIFY2(std::abs(value / expected[row] - 1) < 0.03,
                     qPrintable(table(dialog)->item(row, FitCircuitDialog::Name)->text() + " " +
                                QString::number(value)));
        }
        QCOMPARE(table(dialog)->item(0, FitCircuitDialog::Unit)->text(), QStringLiteral("ohm"));
        QVERIFY(child<QLabel>(dialog, "Lbl_Result")->text().startsWith(QStringLiteral("rmse: ")));
        // One fit announces one curve, carrying the sweep's name, the frequencies and the
        // impedances in that order. It begins at the sweep's lowest frequency, 1 Hz.
        QCOMPARE(curves.size(), 1);
        QCOMPARE(curves.first().at(0).toString(), QStringLiteral("cell.csv"));
        const auto frequency = curves.first().at(1).value<QVector<double>>();
        QCOMPARE(frequency.size(), FitCircuitDialog::CurvePoints);
        QCOMPARE(frequency.first(), 1.0);

        QTest::mouseClick(child<QPushButton>(dialog, "Cmd_Copy"), Qt::LeftButton);
        const QStringList lines =
            QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.first(),
                 QStringLiteral("Name\tStart value\tFixed\tResult\tUnit\tStd. error (%)"));
        const QStringList r1 = lines.at(2).split(QLatin1Char('\t'));
        QCOMPARE(r1.size(), 6);
        QCOMPARE(r1.at(0), QStringLiteral("R1"));
        QCOMPARE(r1.at(2), QStringLiteral("free"));
        QCOMPARE(r1.at(3), table(dialog)->item(1, FitCircuitDialog::Result)->text());
        QCOMPARE(r1.at(4), QStringLiteral("ohm"));

        // Save writes the file the command-line tool writes for the same data.
        DialogAnswers answers;
        // The path must be in place before Save is clicked, since the click asks for a file name
        // and gets this one.
        answers.chosenFile = m_dir + QStringLiteral("/dialog-fit.txt");
        QTest::mouseClick(child<QPushButton>(dialog, "Cmd_Save"), Qt::LeftButton);
        QVERIFY(answers.messages.isEmpty());
        const QString cliFile = m_dir + QStringLiteral("/cli-fit.txt");
        QProcess cli;
        // The tool is given the preset's short name, while the dialog holds the circuit it stands
        // for. The comparison below therefore also checks that both write the circuit out in full.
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
        // Compared byte for byte, so the two fits must agree in every printed digit and not just
        // within a tolerance.
        QCOMPARE(savedBytes, written.readAll());

        // Another sweep: the results of this one are not shown beside it, nor saved for it.
        dialog.setSweep(QStringLiteral("again.csv"), sweepOf(m_sweepFile));
        QVERIFY(table(dialog)->item(0, FitCircuitDialog::Result)->text().isEmpty());
        QVERIFY(!child<QPushButton>(dialog, "Cmd_Save")->isEnabled());
    }

    // A fit of a sweep that went to a sheet goes there too, on the spreadsheet thread: the
    // parameter table beside the settings block and the fitted series in the run's chart.
    void fitWrittenIntoTheSweepsSheet()
    {
        const QString name = QStringLiteral("Frequency Characteristics 1");
        auto sheet = std::make_shared<MemorySpreadsheet>();
        sheet->addWorkbookWithSheets(QStringLiteral("Book1"), {name});
        auto thread = std::make_shared<SheetThread>(sheet);
        // The job uses name by reference, so name is declared before the thread and outlives it.
        // It is posted before the fit starts, because the fitted series are to be added to a chart
        // that already exists.
        thread->post([&](Spreadsheet &s) { // the run's chart: Rs and X against the frequency
            s.addScatterChart(name, {0, 0}, {2, 61}, 5);
            // Ranges are column, first row, row count: row 0 holds the headings, so the 61 points
            // start at row 1. Column 0 is the frequency, and columns 1 and 2 are Rs and X.
            s.setSeries(0, name, {0, 1, 61}, {1, 1, 61});
            s.setSeries(1, name, {0, 1, 61}, {2, 1, 61});
            s.finishChart();
        });
        auto target = std::make_shared<FitSheetTarget>();
        target->bookName = QStringLiteral("Book1");
        target->sheetName = name;
        // The frequency column and one column for each of the two captions.
        target->dataColumns = 3;
        target->captions = QStringList{"Rs", "X"};
        target->options.create = true;

        FitCircuitDialog dialog;
        dialog.show();
        dialog.setSweep(QStringLiteral("cell.csv"), sweepOf(m_sweepFile));
        dialog.setSheetTarget(thread, target);
        dialog.setCircuitText(QStringLiteral("R0-p(R1,C1)"));
        setStartValues(dialog, {"5", "50", "1e-6"}); // one local fit from there
        QSignalSpy written(&dialog, &FitCircuitDialog::sheetWritten);
        QTest::mouseClick(child<QPushButton>(dialog, "Cmd_Fit"), Qt::LeftButton);
        // This signal comes after both the fit and the writing on the sheet's thread, so once it
        // has arrived the cells can be read from here. Its arguments are success and a message.
        QVERIFY(written.wait(60000));
        QVERIFY2(written.first().at(0).toBool(), qPrintable(written.first().at(1).toString()));
        QVERIFY(child<QLabel>(dialog, "Lbl_Result")->text().contains(name));

        // Cells are addressed by column, then row. Names stand in column 12 and results in column
        // 13, with R0 in row 3 and R1 in row 4.
        QCOMPARE(sheet->cell(name, 12, 3), QStringLiteral("R0"));
        QVERIFY(std::abs(sheet->cell(name, 13, 4).toDouble() / 100 - 1) < 0.01); // R1
        QCOMPARE(sheet->cell(name, 17, 0), QStringLiteral("Frequency fit"));
        QCOMPARE(sheet->cell(name, 19, 0), QStringLiteral("X fit"));
        const auto series = sheet->charts().first().series;
        // The run's two series keep places 0 and 1 and the fitted Rs and X follow as 2 and 3.
        // Measured points stay without a line; the fitted ones are drawn with one.
        QCOMPARE(series.size(), 4);
        QVERIFY(!series.at(1).line && series.at(2).line && series.at(3).line);
        QCOMPARE(series.at(3).y, (SheetColumnRange{19, 1, FitCircuitDialog::CurvePoints}));
    }

    // Positions count from 1. In "R0-p(R1,X1)" the X is the ninth character; an unclosed bracket
    // is reported where it opens, at 5, and a repeated name at its second use, at 4.
    void badCircuitNeverFits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::newRow("unknown element") << "R0-p(R1,X1)" << 9;
        QTest::newRow("open bracket") << "R0-p(R1,C1" << 5;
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
        QVERIFY(child<QPushButton>(dialog, "Cmd_Fit")->isEnabled());
        // A good circuit first, with 7 typed for R0, so that the end of the test can show whether
        // the value outlives the faulty text.
        dialog.setCircuitText(QStringLiteral("R0-L0"));
        setStartValues(dialog, {"7"});
        child<QLineEdit>(dialog, "Txt_Circuit")->clear();
        // Typed key by key, so the dialog also passes through the unfinished texts on the way,
        // such as "R0". For the empty case no key is sent and clear() alone has to raise the
        // fault.
        QTest::keyClicks(child<QLineEdit>(dialog, "Txt_Circuit"), text);
        const QString fault = child<QLabel>(dialog, "Lbl_CircuitFault")->text();
        QVERIFY2(fault.contains(QStringLiteral("at position %1:").arg(position)),
                 qPrintable(fault));
        QVERIFY(fault.contains(QStringLiteral("background-color"))); // the position marked
        QVERIFY(!child<QPushButton>(dialog, "Cmd_Fit")->isEnabled());
        QVERIFY(!child<QPushButton>(dialog, "Cmd_Simulate")->isEnabled());
        QSignalSpy curves(&dialog, &FitCircuitDialog::curveReady);
        QTest::mouseClick(child<QPushButton>(dialog, "Cmd_Fit"), Qt::LeftButton);
        QTest::keyClick(&dialog, Qt::Key_Return); // the default button, disabled
        QVERIFY(!dialog.isFitting());
        QCOMPARE(curves.size(), 0);

        QVERIFY(!table(dialog)->isEnabled());
        // Mended, the circuit may be fitted again; the starting values typed before stay.
        dialog.setCircuitText(QStringLiteral("R0-p(R1,C1)"));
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
        // Seven free parameters, two of them for each CPE, and a huge number of starts keep the
        // search busy well past the 300 ms wait below.
        dialog.setCircuitText(QStringLiteral("R0-p(R1,CPE1)-p(R2,CPE2)"));
        dialog.setSearchStarts(200000);
        QSignalSpy finished(&dialog, &FitCircuitDialog::fitFinished);
        QSignalSpy curves(&dialog, &FitCircuitDialog::curveReady);
        QTest::mouseClick(child<QPushButton>(dialog, "Cmd_Fit"), Qt::LeftButton);
        QVERIFY(dialog.isFitting());
        QVERIFY(child<QWidget>(dialog, "Prg_Fit")->isVisible());
        QVERIFY(!child<QPushButton>(dialog, "Cmd_Fit")->isEnabled());
        QTest::qWait(300);
        QVERIFY(dialog.isFitting());
        QTest::mouseClick(child<QPushButton>(dialog, "Cmd_Stop"), Qt::LeftButton);
        // Checked straight after the click with no wait between, so the dialog has to become idle
        // inside the click's own handling.
        QVERIFY(!dialog.isFitting());
        QVERIFY(!child<QWidget>(dialog, "Prg_Fit")->isVisible());
        QVERIFY(child<QPushButton>(dialog, "Cmd_Fit")->isEnabled());
        QVERIFY(!child<QPushButton>(dialog, "Cmd_Stop")->isEnabled());
        QCOMPARE(child<QLabel>(dialog, "Lbl_Result")->text(), QStringLiteral("Fit stopped."));
        // Runs the event loop for half a second, time for a late result to show itself if the
        // stopped fit still delivered one.
        QTest::qWait(500);
        QCOMPARE(finished.size(), 0);
        QCOMPARE(curves.size(), 0);
        QVERIFY(table(dialog)->item(0, FitCircuitDialog::Result)->text().isEmpty());
        QVERIFY(!child<QPushButton>(dialog, "Cmd_Save")->isEnabled());
    }

    // Without a measured sweep, values for every parameter draw the circuit over the band:
    // with Simulate, or with Fit when every parameter is fixed.
    void simulateWithoutSweep()
    {
        FitCircuitDialog dialog;
        dialog.show();
        dialog.setCircuitText(QStringLiteral("R0-p(R1,C1)"));
        QVERIFY(!child<QPushButton>(dialog, "Cmd_Simulate")->isEnabled());
        QVERIFY(!child<QPushButton>(dialog, "Cmd_Fit")->isEnabled()); // nothing to fit
        setStartValues(dialog, {"10", "100", "1e-5"});
        QVERIFY(child<QPushButton>(dialog, "Cmd_Simulate")->isEnabled());
        child<QLineEdit>(dialog, "Txt_Fmin")->setText(QStringLiteral("10"));
        child<QLineEdit>(dialog, "Txt_Fmax")->setText(QStringLiteral("1e5"));

        QSignalSpy curves(&dialog, &FitCircuitDialog::curveReady);
        QTest::mouseClick(child<QPushButton>(dialog, "Cmd_Simulate"), Qt::LeftButton);
        // No wait is needed: the curve is emitted during the click. With no sweep to name it
        // after, it carries the circuit's text.
        QCOMPARE(curves.size(), 1);
        QCOMPARE(curves.first().at(0).toString(), QStringLiteral("R0-p(R1,C1)"));
        const auto frequency = curves.first().at(1).value<QVector<double>>();
        const auto z = curves.first().at(2).value<QVector<std::complex<double>>>();
        QCOMPARE(frequency.size(), FitCircuitDialog::CurvePoints);
        QCOMPARE(z.size(), FitCircuitDialog::CurvePoints);
        QCOMPARE(frequency.first(), 10.0);
        // The last frequency is compared with a small relative tolerance, which allows for
        // rounding in the spacing of the points.
        QVERIFY(std::abs(frequency.last() / 1e5 - 1) < 1e-12);
        // At 10 Hz the capacitor hardly conducts: about 10 + 100 ohm, a little capacitive.
        const DutModel cell(QStringLiteral("R0-p(R1,C1)=10,100,1e-5"));
        // Here 2 pi f R1 C1 is about 0.063, which gives roughly 109.6 - 6.3j ohm.
        QVERIFY(std::abs(z.first() - cell.impedance(10)) < 1e-6);

        // With nothing left free there is nothing to search for, so Fit becomes available without
        // a sweep and draws a second curve at once, never entering the fitting state.
        for (int row = 0; row < 3; ++row)
            table(dialog)->item(row, FitCircuitDialog::Fixed)->setCheckState(Qt::Checked);
        QVERIFY(child<QPushButton>(dialog, "Cmd_Fit")->isEnabled());
        QTest::mouseClick(child<QPushButton>(dialog, "Cmd_Fit"), Qt::LeftButton);
        QCOMPARE(curves.size(), 2);
        QVERIFY(!dialog.isFitting());
    }

private:
    // Both paths are set by initTestCase and only read afterwards.
    QString m_dir;
    QString m_sweepFile;
};

// Supplies main with the application object that widgets and the clipboard need. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstFitCircuitDialog)
#include "tst_fitcircuitdialog.moc"
