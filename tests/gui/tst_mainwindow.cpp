/*
 * Checks the program's main window, and the windows it opens, against a scripted instrument
 * instead of a real one. A typical test builds an InstrumentRig, constructs a MainWindow on the
 * rig's context, then acts through menu actions, keys or signals emitted on that context. Results
 * are read back from widgets found by object name, from the context's busy flags, or from the
 * command lines the instrument received. The rig has to come first, because the window reads
 * stored settings and sends its start-up commands while it is being constructed. Work handed to
 * the instrument finishes later, so such results are awaited with QTRY macros or waitIdle().
 */
#include "DialogAnswers.h"
#include "InstrumentRig.h"
#include "NumberedKinds.h"
#include "TestPaths.h"
#include "analysis/report/FitReport.h"
#include "core/Messages.h"
#include "gui/app/Dialogs.h"
#include "gui/app/RunReporter.h"
#include "gui/app/Twips.h"
#include "gui/fit/FitCircuitDialog.h"
#include "gui/graph/GraphWindow.h"
#include "gui/params/ValueWindow.h"
#include "gui/shell/HelpWindow.h"
#include "gui/shell/MainWindow.h"
#include "gui/sweep/SweepWindow.h"
#include "plot/PlotCanvas.h"
#include "sheet/FitSheet.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextBrowser>
#include <QtTest>

#include <cmath>
#include <complex>
#include <mutex>

namespace {

// The query that a test measurement repeats. LineLog scripts its reply and slows it down, and the
// tests count it in the sent lines, so all of them have to use the same text.
const QString TrgMeas = QStringLiteral("*TRG;MEAS?");

// R0-p(R1,C1) = 10 ohm, 1 kohm, 100 nF from 100 Hz to 100 kHz: a sweep file (Rs, X) when the
// path ends in .csv, else three columns.
QString writeCapSweep(const QString &path)
{
    // The file is a local, so it is flushed and closed when the function returns, and callers can
    // open the returned path at once.
    QFile file(path);
    // Without its input file a fit test would fail far from the cause, so the whole test program
    // stops here.
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    // The format follows from the name alone, and the comparison is case-sensitive: "cap.csv"
    // gives the sweep form with a header, "cap3.txt" the three columns without one.
    const bool sweep = path.endsWith(QLatin1String(".csv"));
    if (sweep)
        file.write("Frequency,Rs,X\r\n");
    // Ten points per decade over three decades, both ends included: i = 0 gives 100 Hz, i = 10
    // gives 1 kHz and i = 30 gives 100 kHz.
    for (int i = 0; i < 31; ++i) {
        const double f = 100 * std::pow(10.0, i / 10.0);
        // The admittances of R1 and C1 add, the sum is inverted, and R0 is added in series. At 100
        // Hz this gives about 1006 - j62.6 ohm, at 100 kHz about 10.3 - j15.9 ohm, so the sweep
        // covers both ends of the arc and the fit can tell the three values apart.
        const std::complex<double> z =
            10.0 + 1.0 / (1.0 / 1000 + std::complex<double>(0, 2 * M_PI * f * 100e-9));
        // The sweep form rounds as it writes: five significant digits for the frequency and four
        // decimals for the rest. The first row becomes "100,1.0061E+03,-6.2585E+01", and the last
        // frequency is written as "1e+05".
        file.write(
            sweep ? QStringLiteral("%1,%2,%3\r\n")
                        .arg(f, 0, 'g', 5)
                        .arg(z.real(), 0, 'E', 4)
                        .arg(z.imag(), 0, 'E', 4)
                        .toLatin1()
                  : QStringLiteral("%1 %2 %3\n").arg(f).arg(z.real()).arg(z.imag()).toLatin1());
    }
    return path;
}

// Every line the instrument received, kept after the port has been closed (and the scripted
// instrument with it). Measurements are answered a little slowly, so that a running test
// measurement does not spin flat out.
struct LineLog {
    // An empty measReply leaves the channel's own reply to the measurement query in place. The
    // hook set here captures this object, so the log must stay alive for as long as the channel
    // may still send; the tests declare it before the window for that reason.
    explicit LineLog(ScriptedChannel &channel, const QByteArray &measReply = {})
    {
        if (!measReply.isEmpty())
            channel.setReply(TrgMeas, measReply);
        // The hook runs on whichever thread sends, while the test reads the list from its own,
        // hence the lock around the append.
        channel.setOnSend([this](const QString &line) {
            {
                std::lock_guard guard(mutex);
                lines.append(line);
            }
            // The pause comes after the lock has been released, so sent() is not held up by it.
            // Two milliseconds limit a running test measurement to fewer than 500 queries a
            // second.
            if (line == TrgMeas)
                QThread::msleep(2);
        });
    }
    // Returns a copy taken under the lock, so the caller can examine it while further lines
    // arrive.
    QStringList sent()
    {
        std::lock_guard guard(mutex);
        return lines;
    }
    void clear()
    {
        std::lock_guard guard(mutex);
        lines.clear();
    }
    // Guards lines, which the send hook and the test access from different threads.
    std::mutex mutex;
    QStringList lines;
};

} // namespace

// Qt Test runs the private slots as tests, in order of declaration. A slot whose name ends in
// _data is not a test itself but supplies the rows for the slot of the same name without the
// suffix. The helpers stand under plain private so that they are not run.
class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    // Finds a menu entry by object name, at any depth below the window. A misspelt name stops at
    // the assertion in a build that has assertions enabled.
    static QAction *action(MainWindow &window, const QString &name)
    {
        QAction *found = window.findChild<QAction *>(name);
        Q_ASSERT(found);
        return found;
    }
    // Gives null for an unknown name, and the callers use the result directly, so the name has to
    // match a menu's object name exactly.
    static QMenu *menu(MainWindow &window, const QString &name)
    {
        return window.findChild<QMenu *>(name);
    }
    // Reads what the value window shows in one row. Rows count from 0, and the label is found by a
    // name such as "Lbl_MeasValue(0)".
    static QString value(MainWindow &window, int row)
    {
        return window.valueWindow()
            ->findChild<QLabel *>(QStringLiteral("Lbl_MeasValue(%1)").arg(row))
            ->text();
    }
    // Opens a menu as the operator does, so its enabling rules apply.
    static void openMenu(MainWindow &window, const QString &name)
    {
        // Emitting the signal runs the connected slots at once without putting a popup on the
        // screen. Tests that go on to use keys or actions also emit aboutToHide, as a real menu
        // does when it closes.
        emit menu(window, name)->aboutToShow();
    }

private slots:
    void menusAndCaptions()
    {
        InstrumentRig rig(QStringLiteral("main-menus"));
        MainWindow window(rig.ctx);
        QCOMPARE(window.objectName(), QStringLiteral("MDIFrm_Main"));
        QCOMPARE(window.windowTitle(), QStringLiteral("TALVO LCR Sample Program"));
        // One row per menu entry: object name, caption with its mnemonic, and shortcut key, where
        // 0 stands for no shortcut.
        const struct {
            const char *name;
            const char *caption;
            int key;
        } entries[] = {
            {"MnuFileOpen", "&Open a Settings File", 0},
            {"MnuFileSave", "&Save Settings to a File", 0},
            {"MnuSetValue", "Instrument Settings &Display", 0},
            {"MnuFileExit", "E&xit", 0},
            {"MnuSetPara", "Set Measurement &Parameters", 0},
            {"MnuSetGraph", "&Graph Settings", 0},
            {"MnuMeasScan(0)", "Frequency Characteristics", Qt::Key_F2},
            {"MnuMeasScan(1)", "Voltage Characteristics [V Mode]", Qt::Key_F3},
            {"MnuMeasScan(2)", "Voltage Characteristics [CV Mode]", Qt::Key_F4},
            {"MnuMeasScan(3)", "Current Characteristics [CC Mode]", Qt::Key_F5},
            {"MnuMeasTime", "Interval Measurement", Qt::Key_F6},
            {"MnuMeasSingle", "Acquire by pressing Enter", Qt::Key_F7},
            {"MnuMeasTest", "Start of Test Measurement", Qt::Key_F8},
            {"MnuWindowArrange", "Arrange Windows", 0},
            {"MnuDispHelp", "Help", Qt::Key_F1},
            {"MnuDispVer", "Version Info", 0},
        };
        for (const auto &entry : entries) {
            QAction *a = action(window, QString::fromLatin1(entry.name));
            QCOMPARE(a->text(), QString::fromLatin1(entry.caption));
            // An entry with key 0 is compared with an empty sequence, so a shortcut that appears
            // on an entry meant to have none fails too.
            QCOMPARE(a->shortcut(), entry.key ? QKeySequence(entry.key) : QKeySequence());
        }
        QCOMPARE(menu(window, QStringLiteral("MnuFile"))->title(), QStringLiteral("&File"));
        QCOMPARE(menu(window, QStringLiteral("MnuSet"))->title(), QStringLiteral("&Configuration"));
        QCOMPARE(menu(window, QStringLiteral("MnuMeas"))->title(), QStringLiteral("&Measure"));
        QCOMPARE(menu(window, QStringLiteral("MnuWindow"))->title(), QStringLiteral("&Window"));
        QCOMPARE(menu(window, QStringLiteral("MnuHelp"))->title(), QStringLiteral("&Help"));
        QCOMPARE(window.workspace()->subWindowList().size(), 1); // the value window
        QVERIFY(rig.ctx.windows.isMeasuring() == false);
    }

    void startUpCommands_data()
    {
        QTest::addColumn<int>("model");
        // The two numbers after ":MEAS:ITEM" are the low and the high byte of the mask: 5 gives
        // "5,0", and 0x4001 gives "1,64", since 0x40 is 64.
        QTest::addColumn<int>("mask");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("model 2") << 2 << 5
                                 << QStringList{":MEAS:ITEM 5,0", ":HEAD OFF", ":SCALE OFF",
                                                "COMP OFF"};
        QTest::newRow("model 1: no scaling command")
            << 1 << 5 << QStringList{":MEAS:ITEM 5,0", ":HEAD OFF", "COMP OFF"};
        // Differs from the first row in the bit 0x4000, with which "COMP OFF" is left out of the
        // start-up commands.
        QTest::newRow("model 4 with Delt: no comparator command")
            << 4 << 0x4001 << QStringList{":MEAS:ITEM 1,64", ":HEAD OFF", ":SCALE OFF"};
    }

    void startUpCommands()
    {
        QFETCH(int, model);
        QFETCH(int, mask);
        QFETCH(QStringList, expected);
        InstrumentRig rig(QStringLiteral("main-startup"), modelNo(model));
        // Has to be set before the window exists, because the constructor turns the selection into
        // commands. Both masks used in the rows have two bits set, which matches the count of 2.
        rig.ctx.selection = ParamSelection{qint16(mask), 2};
        MainWindow window(rig.ctx);
        // Compares the whole list, so an extra, missing or reordered command fails as well.
        QCOMPARE(rig.sent(), expected);
    }

    void measureMenuRules_data()
    {
        QTest::addColumn<int>("model");
        // The index is the one the context's window list uses: 0 for the interval window, 1 for
        // the single window, 2 for the sweep window.
        QTest::addColumn<int>("busy"); // open measurement window, -1 none
        // Enabled: test, scan 0..3, time, single; then file open/save.
        QTest::addColumn<QString>("measure");
        QTest::addColumn<bool>("fileOpenSave");
        QTest::newRow("nothing open") << 2 << -1 << "1111111" << false;
        // Each character belongs to the entry at the same position in the names list of the test.
        // The 0 is the fourth character, which is MnuMeasScan(2), the sweep in CV mode.
        QTest::newRow("model 3: no CV mode") << 3 << -1 << "1110111" << false;
        QTest::newRow("interval window open") << 2 << 0 << "0000000" << false;
        QTest::newRow("single window open") << 2 << 1 << "0000000" << false;
        // The sweep window is the one case in which a settings file can be opened or saved, while
        // it blocks the measurements like the other two.
        QTest::newRow("sweep window open") << 2 << 2 << "0000000" << true;
        QTest::newRow("sweep window open, model 3") << 3 << 2 << "0000000" << true;
    }

    void measureMenuRules()
    {
        QFETCH(int, model);
        QFETCH(int, busy);
        QFETCH(QString, measure);
        QFETCH(bool, fileOpenSave);
        InstrumentRig rig(QStringLiteral("main-rules"), modelNo(model));
        MainWindow window(rig.ctx);
        // Only the busy flag is set and no real window is opened, so the test covers the menu
        // rules on their own. It has to happen before the menu opens, which is when the rules are
        // applied.
        if (busy >= 0)
            rig.ctx.windows.setBusy(busy, true);
        openMenu(window, QStringLiteral("MnuMeas"));
        const QStringList names{"MnuMeasTest",    "MnuMeasScan(0)", "MnuMeasScan(1)",
                                "MnuMeasScan(2)", "MnuMeasScan(3)", "MnuMeasTime",
                                "MnuMeasSingle"};
        // The entry's name is passed as the message, since the row alone would not tell which of
        // the seven entries was wrong.
        for (int i = 0; i < names.size(); ++i)
            QVERIFY2(action(window, names[i])->isEnabled() == (measure[i] == QLatin1Char('1')),
                     qPrintable(names[i]));
        openMenu(window, QStringLiteral("MnuFile"));
        QCOMPARE(action(window, QStringLiteral("MnuFileOpen"))->isEnabled(), fileOpenSave);
        QCOMPARE(action(window, QStringLiteral("MnuFileSave"))->isEnabled(), fileOpenSave);
        // Holds in all rows, whatever window is open.
        QVERIFY(action(window, QStringLiteral("MnuSetValue"))->isEnabled());
    }

    void measurementWindowsOpenInWorkspace_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("windowName");
        // The index under which the window must report itself busy, the same numbering that
        // measureMenuRules uses.
        QTest::addColumn<int>("busyIndex");
        QTest::newRow("sweep, CC mode") << "MnuMeasScan(3)"
                                        << "Frm_Scan" << 2;
        QTest::newRow("interval") << "MnuMeasTime"
                                  << "Frm_Time" << 0;
        QTest::newRow("single acquisition") << "MnuMeasSingle"
                                            << "Frm_Single" << 1;
    }

    void measurementWindowsOpenInWorkspace()
    {
        QFETCH(QString, entry);
        QFETCH(QString, windowName);
        QFETCH(int, busyIndex);
        InstrumentRig rig(QStringLiteral("main-windows"));
        MainWindow window(rig.ctx);
        window.resize(Twips::toPixelsX(12000), Twips::toPixelsY(12000));
        window.show();
        // The window must exist when trigger() returns, since it is looked up right after without
        // waiting. Only its becoming visible is given time.
        action(window, entry)->trigger();
        QWidget *opened = window.findChild<QWidget *>(windowName);
        QVERIFY(opened);
        QTRY_VERIFY(opened->isVisible());
        // QMdiArea wraps a widget in a QMdiSubWindow, so the wrapper is the widget's parent, and
        // position and closing go through it.
        auto *sub = qobject_cast<QMdiSubWindow *>(opened->parentWidget());
        QVERIFY(sub);
        QCOMPARE(sub->mdiArea(), window.workspace());
        QVERIFY(sub->isVisible());
        QCOMPARE(sub->x(), 0);
        QVERIFY(rig.ctx.windows.isBusy(busyIndex));
        openMenu(window, QStringLiteral("MnuMeas"));
        QVERIFY(!action(window, QStringLiteral("MnuMeasTest"))->isEnabled());
        // Qt ignores a trigger on a disabled action. Closing the menu first makes the refusals
        // below depend on the window's own check rather than on the state the menu left behind.
        emit menu(window, QStringLiteral("MnuMeas"))->aboutToHide();

        // A second window of any kind is refused, also by its key.
        action(window, QStringLiteral("MnuMeasScan(0)"))->trigger();
        action(window, QStringLiteral("MnuMeasTime"))->trigger();
        // The value window and the one measurement window opened above; neither refused request
        // has added another.
        QCOMPARE(window.workspace()->subWindowList().size(), 2);

        // Arrange Windows puts it back where it belongs.
        sub->move(40, 40);
        action(window, QStringLiteral("MnuWindowArrange"))->trigger();
        QCOMPARE(sub->x(), 0);

        sub->close(); // what its own Close button does
        // The sub-window goes away through the event loop after close(), so the count is awaited.
        // The busy flag must be free afterwards, or no further measurement could be opened.
        QTRY_COMPARE(window.workspace()->subWindowList().size(), 1);
        QVERIFY(!rig.ctx.windows.isBusy(busyIndex));
    }

    // "Fit Circuit..." from the sweep window (through the context) and from the graph open the
    // one fit dialog; with no impedance series it offers simulation alone.
    void fitDialogOpensFromSweepAndGraph()
    {
        InstrumentRig rig(QStringLiteral("main-fit"));
        MainWindow window(rig.ctx);
        window.show();
        QVERIFY(!window.fitDialog());
        // A request without a target sheet. No run has started and no file is open, so the dialog
        // appears but its fit button is disabled.
        emit rig.ctx.circuitFitRequested(nullptr);
        // The dialog is deleted after it is closed, and QPointer turns null when that happens,
        // where a plain pointer would dangle.
        QPointer<FitCircuitDialog> dialog = window.fitDialog();
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(!dialog->findChild<QPushButton *>(QStringLiteral("Cmd_Fit"))->isEnabled());
        dialog->close();
        QTRY_VERIFY(!dialog);

        const std::shared_ptr<RunReporter> reporter = RunReporter::create();
        // The start of a run creates the graph window. Without it graphWindow() would still be
        // null in the next line.
        emit rig.ctx.graphRunStarted(reporter.get(), {true, SweepMode::Frequency, 1, 2});
        emit window.graphWindow()->fitCircuitRequested(QStringLiteral("run"));
        dialog = window.fitDialog();
        QVERIFY(dialog && dialog->isVisible());
        emit rig.ctx.circuitFitRequested(nullptr);
        QCOMPARE(window.fitDialog(), dialog.data()); // the same dialog, brought up again
    }

    // Two saved sweeps opened in the Measurement Graph, one of them fitted from the graph:
    // the fitted values in the dialog's table, the fitted curve over its series in the plot.
    void fitOfAnOpenedSweepIsDrawnOverIt()
    {
        const QString dir = freshTestDir(QStringLiteral("main-fit-saved-sweeps"));
        // The two QFile objects are never opened here. They only carry the paths that openFiles()
        // gets below.
        QFile sweep(writeCapSweep(dir + QStringLiteral("/cap.csv")));
        QFile columns(writeCapSweep(dir + QStringLiteral("/cap3.txt")));

        DialogAnswers answers; // a message here would be a fault: it is shown below
        InstrumentRig rig(QStringLiteral("main-fit-files"));
        MainWindow window(rig.ctx);
        window.show();
        window.findChild<QAction *>(QStringLiteral("MnuWindowGraph"))->trigger();
        GraphWindow *graph = window.graphWindow();
        QVERIFY(graph);
        // The result is kept so that the check below can put the text of the first message into
        // the failure report. It asks whether there is a message at all, because first() must not
        // be called on an empty list.
        const bool opened = graph->openFiles({sweep.fileName(), columns.fileName()});
        QVERIFY2(opened && answers.messages.isEmpty(),
                 qPrintable(answers.messages.isEmpty() ? QString()
                                                       : answers.messages.first().text));
        QCOMPARE(graph->impedanceSeriesNames().size(), 2);
        graph->setView(GraphWindow::View::ComplexPlane);
        // Two series are open, so the selection decides which one is fitted. It has to be made
        // before the fit action is triggered.
        graph->selectSeries(QStringLiteral("cap.csv"));
        graph->findChild<QAction *>(QStringLiteral("Act_FitCircuit"))->trigger();
        FitCircuitDialog *dialog = window.fitDialog();
        QVERIFY(dialog && dialog->isVisible());
        dialog->setCircuitText(QStringLiteral("R0-p(R1,C1)"));
        // Created before the click, so that the signal is recorded however soon the fit ends.
        QSignalSpy finished(dialog, &FitCircuitDialog::fitFinished);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("Cmd_Fit")),
                          Qt::LeftButton);
        // Returns as soon as the fit has finished; 30 seconds is only the upper limit before the
        // test fails.
        QVERIFY(finished.wait(30000));
        auto *table = dialog->findChild<QTableWidget *>(QStringLiteral("Tbl_Parameters"));
        // The parameters are listed in the order of the circuit text, so row 0 is R0 and row 1 is
        // R1. The text is converted back to ohms and must lie within 5 of the 1000 the sweep was
        // calculated from, which is 0.5 percent.
        const double r1 =
            FitReport::siValue(table->item(1, FitCircuitDialog::Result)->text(), "ohm").value();
        QVERIFY2(std::abs(r1 - 1000) < 5,
                 qPrintable(table->item(1, FitCircuitDialog::Result)->text()));
        bool drawn = false;
        // The fitted curve is recognised by its name in the plot, the series name followed by "
        // circuit".
        for (int i = 0; i < graph->canvas()->plottableCount(); ++i)
            drawn =
                drawn || graph->canvas()->plottable(i)->name() == QStringLiteral("cap.csv circuit");
        QVERIFY(drawn);
    }

    // The sweep window's "Fit Circuit..." fits the run's own series, never a file opened in
    // the graph: with no run to fit, the dialog holds no sweep and says why, and nothing can
    // reach the run's sheet. A new run lets go of the last run's rows; a file stays.
    void fitOfTheRunNeverTakesAFile()
    {
        const QString dir = freshTestDir(QStringLiteral("main-fit-run-or-file"));
        const QString file = writeCapSweep(dir + QStringLiteral("/rc_clean.csv"));
        InstrumentRig rig(QStringLiteral("main-fit-run"));
        MainWindow window(rig.ctx);
        window.show();
        window.findChild<QAction *>(QStringLiteral("MnuWindowGraph"))->trigger();
        QVERIFY(window.graphWindow()->openFiles({file}));
        // Names the sheet a fit of the run would go to. The request carries it although no run has
        // been made, which is the case the dialog has to refuse.
        auto target = std::make_shared<FitSheetTarget>();
        target->sheetName = QStringLiteral("Frequency Characteristics 3");
        emit rig.ctx.circuitFitRequested(target);
        QPointer<FitCircuitDialog> dialog = window.fitDialog();
        QVERIFY(dialog);
        // The file just opened does have an impedance series, so an empty name here shows that it
        // was not taken in place of the run.
        QVERIFY(dialog->seriesName().isEmpty());
        const QString series = dialog->findChild<QLabel *>(QStringLiteral("Lbl_Series"))->text();
        QVERIFY2(series.contains(QStringLiteral("no impedance")), qPrintable(series));
        QVERIFY(!dialog->findChild<QPushButton *>(QStringLiteral("Cmd_Fit"))->isEnabled());

        // Opened on the file from the graph: a run's start leaves it; on the run, it goes.
        emit window.graphWindow()->fitCircuitRequested(QStringLiteral("rc_clean.csv"));
        // The dialog already open is reused: the same pointer now reports the file's series.
        QCOMPARE(dialog->seriesName(), QStringLiteral("rc_clean.csv"));
        const std::shared_ptr<RunReporter> reporter = RunReporter::create();
        emit rig.ctx.graphRunStarted(reporter.get(), {true, SweepMode::Frequency, 1, 2});
        QCOMPARE(dialog->seriesName(), QStringLiteral("rc_clean.csv"));
        // Puts the file's data into the dialog under the name of the run. Only the name differs
        // from before, so the clearing checked below depends on the name and not on the data.
        dialog->setSweep(GraphWindow::RunName,
                         *window.graphWindow()->impedanceSweep(QStringLiteral("rc_clean.csv")));
        emit rig.ctx.graphRunStarted(reporter.get(), {true, SweepMode::Frequency, 1, 2});
        QVERIFY(dialog->seriesName().isEmpty());
    }

    // A run's start opens the Measurement Graph beside the value window, lists it in the
    // Window menu and keeps it for the next run; Arrange Windows puts it back.
    void graphWindowFollowsRuns()
    {
        InstrumentRig rig(QStringLiteral("main-graph"));
        MainWindow window(rig.ctx);
        window.resize(1200, 900);
        window.show();
        QAction *listed = action(window, QStringLiteral("MnuWindowGraph"));
        QVERIFY(listed->isEnabled()); // it opens the graph for files before any run
        // The window does not exist until a run starts or the menu entry is used, so the start of
        // the run below has to create it.
        QVERIFY(!window.graphWindow());

        const std::shared_ptr<RunReporter> reporter = RunReporter::create();
        emit rig.ctx.graphRunStarted(reporter.get(), {true, SweepMode::Frequency, 1, 2});
        // A QPointer, so that the checks after the close box can tell a hidden window from a
        // deleted one.
        QPointer<GraphWindow> graph = window.graphWindow();
        QVERIFY(graph);
        QVERIFY(listed->isEnabled());
        QCOMPARE(window.workspace()->subWindowList().size(), 2);
        QMdiSubWindow *sub = qobject_cast<QMdiSubWindow *>(graph->parentWidget());
        QVERIFY(sub && sub->isVisible());
        // QRect::right() is the last column inside the rectangle, so 1 is added to get the first
        // free one: a value window at x = 0 that is 300 wide ends at 299, and the graph belongs at
        // 300.
        const int besideValues = qobject_cast<QMdiSubWindow *>(window.valueWindow()->parentWidget())
                                     ->geometry()
                                     .right() +
                                 1;
        QCOMPARE(sub->x(), besideValues);

        MeasuredReading row;
        row.settingValue = QStringLiteral("1000");
        row.setValues({QStringLiteral("1.5915E+02"), QStringLiteral("-8.9E+01")});
        reporter->rowMeasured(row);
        // The row reaches the plot's model through the event loop, so the count is awaited.
        QTRY_COMPARE(graph->canvas()->model().rowCount(), qint64(1));
        // The next run starts afresh in the same window.
        emit rig.ctx.graphRunStarted(reporter.get(), {false, SweepMode::Frequency, 1, 2});
        QCOMPARE(window.graphWindow(), graph.data());
        // Checked without waiting: the old rows must be gone by the time the start signal returns,
        // or rows of two runs would mix.
        QCOMPARE(graph->canvas()->model().rowCount(), qint64(0));
        reporter->rowMeasured(row);
        QTRY_COMPARE(graph->canvas()->model().rowCount(), qint64(1));
        // The check above passes as soon as the first row is in. If the second start had connected
        // the reporter again, the row would arrive twice, and the wait gives that second copy time
        // to show up.
        QTest::qWait(100);
        QCOMPARE(graph->canvas()->model().rowCount(), qint64(1)); // connected once

        sub->move(300, 300);
        action(window, QStringLiteral("MnuWindowArrange"))->trigger();
        // Compares both coordinates: beside the value window and at the top.
        QCOMPARE(sub->pos(), QPoint(besideValues, 0));

        // Its close box hides it; the Window menu brings it back at any time with the rows
        // measured meanwhile, and the next run shows it again.
        sub->close();
        QTRY_VERIFY(!sub->isVisible());
        // The sub-window is hidden but the graph object must live on, because it still collects
        // rows.
        QVERIFY(graph);
        QVERIFY(listed->isEnabled());
        reporter->rowMeasured(row);
        // The row from before the close and the one measured while hidden: the connection to the
        // reporter outlasts the hiding.
        QTRY_COMPARE(graph->canvas()->model().rowCount(), qint64(2));
        listed->trigger();
        QVERIFY(sub->isVisible());
        QCOMPARE(graph->canvas()->model().rowCount(), qint64(2));
        sub->close();
        emit rig.ctx.graphRunStarted(reporter.get(), {true, SweepMode::Frequency, 1, 2});
        QVERIFY(sub->isVisible());
        // Still the value window and one graph, so neither the menu nor a new run has made a
        // second sub-window.
        QCOMPARE(window.workspace()->subWindowList().size(), 2);
    }

    // Closed with its close box, before any run or during one, the graph comes back whole
    // from the Window menu and with the next run: its tools and plot shown, the run drawn.
    void graphComesBackWholeAfterItsCloseBox_data()
    {
        QTest::addColumn<bool>("runBeforeClose");
        QTest::newRow("opened from the menu, no run yet") << false;
        QTest::newRow("shown by a run") << true;
    }

    void graphComesBackWholeAfterItsCloseBox()
    {
        QFETCH(bool, runBeforeClose);
        InstrumentRig rig(QStringLiteral("main-graph-reopen"));
        MainWindow window(rig.ctx);
        window.resize(1200, 900);
        window.show();
        // The visible region tested below has a meaning only once the window is really on the
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QAction *listed = action(window, QStringLiteral("MnuWindowGraph"));
        const std::shared_ptr<RunReporter> reporter = RunReporter::create();
        // Both ways create the graph. They differ in whether a run is already known to it when its
        // close box is used.
        if (runBeforeClose)
            emit rig.ctx.graphRunStarted(reporter.get(), {true, SweepMode::Frequency, 1, 2});
        else
            listed->trigger();
        QPointer<GraphWindow> graph = window.graphWindow();
        QVERIFY(graph);
        auto *sub = qobject_cast<QMdiSubWindow *>(graph->parentWidget());
        // Closing a QMdiSubWindow also closes the widget inside it, so showing the sub-window
        // alone could bring back an empty frame. Each layer is therefore checked, and the visible
        // region proves that some of the plot is not covered or clipped away.
        const auto whole = [&] {
            return sub->isVisible() && graph->isVisible() &&
                   graph->findChild<QWidget *>(QStringLiteral("Tlb_Graph"))->isVisible() &&
                   graph->canvas()->isVisible() && !graph->canvas()->visibleRegion().isEmpty();
        };
        QVERIFY(whole());

        sub->close();
        QTRY_VERIFY(!sub->isVisible());
        listed->trigger();
        QVERIFY(graph);
        // Checked at once after the trigger: everything must be visible again without a further
        // pass of the event loop.
        QVERIFY(whole());

        sub->close();
        QTRY_VERIFY(!sub->isVisible());
        // In the row without an earlier run this is the first start the graph sees, and it comes
        // while the window is hidden.
        emit rig.ctx.graphRunStarted(reporter.get(), {true, SweepMode::Frequency, 1, 2});
        QVERIFY(whole());
        MeasuredReading row;
        row.settingValue = QStringLiteral("1000");
        row.setValues({QStringLiteral("1.5915E+02"), QStringLiteral("-8.9E+01")});
        reporter->rowMeasured(row);
        QTRY_COMPARE(graph->canvas()->model().rowCount(), qint64(1));
        // Having the row in the model is not enough; something must also be there to draw it.
        QVERIFY(graph->canvas()->plottableCount() > 0);
        QCOMPARE(window.workspace()->subWindowList().size(), 2);
    }

    // The main window grows to show a measurement window and the graph beside it, and the
    // graph covers neither; the width stored at the end is the one the operator gave it.
    void graphBesideMeasurementWindowWidthKept()
    {
        InstrumentRig rig(QStringLiteral("main-width"));
        MainWindow window(rig.ctx);
        // Narrow on purpose, so that the sweep window and the graph cannot both fit without the
        // main window growing.
        window.resize(420, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Read back after the window is exposed, because the window system may not grant exactly
        // the width asked for.
        const int given = window.width();
        action(window, QStringLiteral("MnuMeasScan(0)"))->trigger();
        auto *sweep = window.findChild<SweepWindow *>();
        QVERIFY(sweep);
        auto *sweepSub = qobject_cast<QMdiSubWindow *>(sweep->parentWidget());
        const std::shared_ptr<RunReporter> reporter = RunReporter::create();
        emit rig.ctx.graphRunStarted(reporter.get(), {true, SweepMode::Frequency, 1, 2});
        auto *graphSub = qobject_cast<QMdiSubWindow *>(window.graphWindow()->parentWidget());
        QTRY_VERIFY(graphSub->isVisible());
        // Touching edges are allowed: intersects() needs an area in common.
        QVERIFY(!graphSub->geometry().intersects(sweepSub->geometry()));
        QVERIFY(!graphSub->geometry().intersects(window.valueWindow()->parentWidget()->geometry()));
        QVERIFY(window.width() > given);

        emit rig.ctx.mainFocusRequested(); // a run's end
        // The focus goes back to the measurement window and does not stay on the graph, which was
        // shown last.
        QCOMPARE(window.workspace()->activeSubWindow(), sweepSub);

        sweep->close();
        // firstBusy() gives -1 when no measurement window is open any more.
        QTRY_COMPARE(rig.ctx.windows.firstBusy(), -1);
        // Compares the width that would be stored, not the current one. One pixel of tolerance
        // covers the rounding from pixels to twips and back.
        QVERIFY(qAbs(Twips::toPixelsX(window.placementTwips().width) - given) <= 1);
    }

    void fileMenuWorksOnSweepWindow()
    {
        InstrumentRig rig(QStringLiteral("main-filemenu"));
        const QString dir = freshTestDir(QStringLiteral("main-filemenu-files"));
        QString chosen;
        // The handler captures the variable by reference, so assigning to chosen changes the
        // answer to the next file dialog without installing another handler.
        Dialogs::setFileHandler([&chosen](const Dialogs::FileRequest &) { return chosen; });
        MainWindow window(rig.ctx);
        window.show();
        action(window, QStringLiteral("MnuMeasScan(0)"))->trigger();
        auto *sweep = window.findChild<SweepWindow *>();
        QVERIFY(sweep);
        // Removes what the window filled in by itself, so that the saved file can be compared from
        // its first byte.
        sweep->clearTextBox();
        sweep->setDataFromAuto(QStringLiteral("100\r\n2000"));

        chosen = dir + QStringLiteral("/saved.txt");
        action(window, QStringLiteral("MnuFileSave"))->trigger();
        QFile saved(chosen);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // Opened without text translation, so the line ends are compared as the bytes CR LF. Only
        // the beginning is checked, which leaves open what follows the last value.
        QVERIFY(saved.readAll().startsWith("100\r\n2000"));

        QFile other(dir + QStringLiteral("/other.txt"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("5000\r\n");
        // Closing flushes the text to disk before the program reads the file.
        other.close();
        chosen = other.fileName();
        action(window, QStringLiteral("MnuFileOpen"))->trigger();
        QVERIFY(sweep->listText().startsWith(QStringLiteral("5000")));
        // The handler is shared by the whole program and refers to a local variable, so it must be
        // taken out before that variable goes out of scope.
        Dialogs::setFileHandler({});
    }

    void shortcutKeysObeyTheRules()
    {
        InstrumentRig rig(QStringLiteral("main-keys"));
        LineLog log(*rig.channel);
        MainWindow window(rig.ctx);
        window.show();
        // Qt delivers shortcuts only in the active window, so pressing F8 earlier could do nothing
        // and the first check would pass for the wrong reason.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        rig.sent();
        // Drops the start-up commands, so that an empty list below means the key has sent nothing.
        rig.channel->clearSent();

        // The menu was opened while nothing was open; a window opened since then still
        // keeps F8 from starting the test measurement.
        openMenu(window, QStringLiteral("MnuMeas"));
        emit menu(window, QStringLiteral("MnuMeas"))->aboutToHide();
        // Set after the menu was closed, so the action itself is still enabled and only a check
        // made at the moment of the key press can stop it.
        rig.ctx.windows.setBusy(1, true);
        QTest::keyClick(&window, Qt::Key_F8);
        QVERIFY(!window.isTestRunning());
        QVERIFY(rig.sent().isEmpty());

        // And the other way round: disabled in the menu, allowed once the window has closed.
        openMenu(window, QStringLiteral("MnuMeas"));
        emit menu(window, QStringLiteral("MnuMeas"))->aboutToHide();
        rig.ctx.windows.setBusy(1, false);
        // The menu was last opened while a window was busy. The key works now only if the state it
        // left does not outlast the menu.
        QTest::keyClick(&window, Qt::Key_F8);
        QVERIFY(window.isTestRunning());
        QTest::keyClick(&window, Qt::Key_F8);
        // The same key stops the measurement. The stop completes on the instrument's side, so it
        // is awaited.
        QTRY_VERIFY(!window.isTestRunning());
    }

    void testMeasurement()
    {
        InstrumentRig rig(QStringLiteral("main-test"));
        // Two values in one reply, shown with SI prefixes and five digits: 1.2345E+04 becomes
        // "12.345k" and -4.5678E-07 becomes "-456.78n".
        LineLog log(*rig.channel, "1.2345E+04,-4.5678E-07\n");
        MainWindow window(rig.ctx);
        rig.sent();
        rig.channel->clearSent();
        QAction *test = action(window, QStringLiteral("MnuMeasTest"));
        QMenu *configuration = menu(window, QStringLiteral("MnuSet"));

        test->trigger();
        QCOMPARE(test->text(), QStringLiteral("End of Test Measurement"));
        QVERIFY(!configuration->isEnabled());
        // The menu bar shows the menu through its action, so the action has to be disabled
        // together with the menu itself.
        QVERIFY(!configuration->menuAction()->isEnabled());
        QTRY_COMPARE(value(window, 0), QStringLiteral("12.345k"));
        QTRY_COMPARE(value(window, 1), QStringLiteral("-456.78n"));
        QCOMPARE(value(window, 2), QString()); // Z and deg: two rows only
        QCOMPARE(value(window, 3), QString());

        // While it runs the Measure menu offers the stop only.
        openMenu(window, QStringLiteral("MnuMeas"));
        // Test and stop are the same entry with a changed caption, so it has to remain enabled
        // while the others are not.
        QVERIFY(test->isEnabled());
        QVERIFY(!action(window, QStringLiteral("MnuMeasScan(0)"))->isEnabled());
        QVERIFY(!action(window, QStringLiteral("MnuMeasTime"))->isEnabled());
        QVERIFY(!action(window, QStringLiteral("MnuMeasSingle"))->isEnabled());
        emit menu(window, QStringLiteral("MnuMeas"))->aboutToHide();

        test->trigger();
        QTRY_COMPARE(test->text(), QStringLiteral("Start of Test Measurement"));
        QVERIFY(configuration->isEnabled());
        QVERIFY(configuration->menuAction()->isEnabled());
        const QStringList sent = rig.sent();
        // At least the switch to the external trigger, one query and the switch back.
        QVERIFY(sent.size() >= 3);
        QCOMPARE(sent.first(), QStringLiteral(":TRIG EXT"));
        QCOMPARE(sent.last(), QStringLiteral(":TRIG INT"));
        QCOMPARE(sent.count(QStringLiteral(":TRIG INT")), 1);
        // Everything between the first and the last line must be the query: of 12 lines sent, 10
        // are queries.
        QCOMPARE(sent.count(TrgMeas), sent.size() - 2);
    }

    void testMeasurementStopsOnSilentInstrument()
    {
        InstrumentRig rig(QStringLiteral("main-test-silent"));
        rig.channel->setReply(TrgMeas, QByteArray()); // never answers
        MainWindow window(rig.ctx);
        rig.sent();
        rig.channel->clearSent();
        QAction *test = action(window, QStringLiteral("MnuMeasTest"));
        test->trigger();
        // Reads the channel directly, because the measurement is still waiting for its answer at
        // this point. Two lines show that the wait has begun, so the stop below really interrupts
        // it.
        QTRY_COMPARE(rig.channel->sent().size(), 2); // ":TRIG EXT", "*TRG;MEAS?", then waiting
        test->trigger();
        QTRY_COMPARE(test->text(), QStringLiteral("Start of Test Measurement"));
        // Exactly one query: the stop ends the wait without asking again, and the internal trigger
        // is still restored.
        QCOMPARE(rig.sent(), (QStringList{":TRIG EXT", TrgMeas, ":TRIG INT"}));
        QCOMPARE(value(window, 0), QString());
    }

    void readFailureEndsProgram()
    {
        DialogAnswers dialogs;
        InstrumentRig rig(QStringLiteral("main-test-readfail"));
        // The program closes the port in this test, so the lines are read from the log and not
        // from the channel.
        LineLog log(*rig.channel);
        MainWindow window(rig.ctx);
        QSignalSpy ended(&window, &MainWindow::programEnded);
        rig.sent();
        // Set once the start-up commands are through, so that the failure falls on the test
        // measurement.
        rig.channel->setFailReads(true);
        action(window, QStringLiteral("MnuMeasTest"))->trigger();
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(ended[0][0].toInt(), int(MainWindow::LinkFailure));
        // One message only, although the measurement loop would otherwise go on asking a line that
        // has failed.
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].title, QStringLiteral("Comm Program"));
        QCOMPARE(dialogs.messages[0].text, QString::fromLatin1(Msg::InputError));
        QCOMPARE(dialogs.messages[0].icon, Dialogs::Icon::Stop);
        // The port is closed by the instrument's own queue, so the log is final only when that
        // queue is empty.
        rig.instrument.waitIdle();
        QVERIFY(log.sent().endsWith(TrgMeas)); // no ":TRIG INT" on a failed line
        bool closed = false;
        // Asks on the instrument's side whether a channel is left. The flag is captured by
        // reference and read only after waitIdle(), when the job has run.
        rig.instrument.submit([&closed](InstrumentContext &c) { closed = c.channel() == nullptr; });
        rig.instrument.waitIdle();
        QVERIFY(closed); // ClosePort
    }

    void closeRefusedWhileMeasuring()
    {
        InstrumentRig rig(QStringLiteral("main-close"));
        // A recognisable selection to look for in the settings file later: 0x13 has bits 0, 1 and
        // 4 set, which makes a count of 3.
        rig.ctx.selection = ParamSelection{qint16(0x13), 3};
        MainWindow window(rig.ctx);
        QSignalSpy ended(&window, &MainWindow::programEnded);
        window.show();
        rig.ctx.windows.setMeasuring(true);
        // close() returns false when the window has refused the close event. The program must then
        // go on: window visible, no end signalled, the reason in the status bar.
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        QCOMPARE(ended.size(), 0);
        QCOMPARE(window.statusBar()->currentMessage(),
                 QStringLiteral("Stop the running measurement before closing."));

        rig.ctx.windows.setMeasuring(false);
        QVERIFY(window.close());
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended[0][0].toInt(), int(MainWindow::Normal));
        // ShutDown: the port closed, the placement and the selection saved.
        ConfigStore reread(rig.store.fileName());
        QCOMPARE(reread.loadParamSelection().mask, qint16(0x13));
        QCOMPARE(reread.loadParamSelection().count, qint16(3));
        bool closed = false;
        rig.instrument.submit([&closed](InstrumentContext &c) { closed = c.channel() == nullptr; });
        rig.instrument.waitIdle();
        QVERIFY(closed);
    }

    void closeAllowedDuringTestMeasurement()
    {
        InstrumentRig rig(QStringLiteral("main-close-test"));
        LineLog log(*rig.channel);
        MainWindow window(rig.ctx);
        QSignalSpy ended(&window, &MainWindow::programEnded);
        window.show();
        action(window, QStringLiteral("MnuMeasTest"))->trigger();
        // Unlike the measuring flag in the test above, a running test measurement does not hold
        // the window open: the close itself has to stop it.
        QVERIFY(window.close());
        QCOMPARE(ended.size(), 1);
        // The last commands go out after close() has returned, so the queue has to run empty
        // before the log is read.
        rig.instrument.waitIdle();
        // The instrument is put back on its internal trigger before the port closes.
        QCOMPARE(log.sent().last(), QStringLiteral(":TRIG INT"));
    }

    // A run's recovery copy that cannot be kept is said in the status bar's red line, as a
    // sheet that goes away is.
    void recoveryCopyLostIsShown()
    {
        InstrumentRig rig(QStringLiteral("main-recovery-lost"));
        MainWindow window(rig.ctx);
        window.show();
        const QString message = QStringLiteral("The recovery copy of this run cannot be kept: x.");
        emit rig.ctx.recoveryCopyLost(message);
        auto *line = window.findChild<QLabel *>(QStringLiteral("Lbl_SheetLost"));
        QVERIFY(line);
        QTRY_VERIFY(line->isVisible()); // a status bar made now is shown by the event loop
        QCOMPARE(line->text(), message);
    }

    void placementRoundTrip()
    {
        InstrumentRig rig(QStringLiteral("main-placement"));
        // The fields are top, left, width and height, in twips, as the checks below show: 3000
        // ends up in x and 750 in y. They have to be stored before the window is constructed.
        rig.store.saveMainPlacement(ConfigStore::Placement{750, 3000, 9000, 7500}, false);
        MainWindow window(rig.ctx);
        QCOMPARE(window.x(), Twips::toPixelsX(3000));
        QCOMPARE(window.y(), Twips::toPixelsY(750));
        QCOMPARE(window.width(), Twips::toPixelsX(9000));
        QCOMPARE(window.height(), Twips::toPixelsY(7500));
        const ConfigStore::Placement back = window.placementTwips();
        // The expected value takes the same way through pixels, because a pixel covers several
        // twips and 3000 need not come back exactly.
        QCOMPARE(back.left, Twips::fromPixelsX(Twips::toPixelsX(3000)));
        QCOMPARE(back.height, Twips::fromPixelsY(Twips::toPixelsY(7500)));
    }

    // A placement saved on a larger screen: moved in and shrunk to the available area, so
    // nothing of the window is out of reach.
    void placementLargerThanTheScreen()
    {
        InstrumentRig rig(QStringLiteral("main-bigplacement"));
        // Far down and to the right as well as large, so that both moving and shrinking are
        // needed.
        rig.store.saveMainPlacement(ConfigStore::Placement{9000, 12000, 30000, 24000}, false);
        MainWindow window(rig.ctx);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(area.contains(window.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                       .arg(window.x())
                                                                       .arg(window.y())
                                                                       .arg(window.width())
                                                                       .arg(window.height())));
        window.show();
        // Checked again after showing, since the frame geometry includes the title bar and borders
        // only once the window is on the screen.
        QVERIFY2(area.contains(window.frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                .arg(window.x())
                                .arg(window.y())
                                .arg(window.width())
                                .arg(window.height())
                                .arg(area.width())
                                .arg(area.height())));
    }

    void placeChildTopArithmetic_data()
    {
        QTest::addColumn<float>("window");
        QTest::addColumn<float>("main");
        QTest::addColumn<float>("display");
        // The child goes directly below the value window if display + window + 750 does not exceed
        // main; otherwise its top is main - window - 750. The limit for these sizes is 3645 + 4000
        // + 750 = 8395, which still counts as fitting, while a main height of 6000 gives 1250.
        QTest::addColumn<int>("top");
        QTest::newRow("fits below the value window") << 4000.0f << 9000.0f << 3645.0f << 3645;
        QTest::newRow("too low: bottom 750 above") << 4000.0f << 6000.0f << 3645.0f << 1250;
        QTest::newRow("exactly fits") << 4000.0f << 8395.0f << 3645.0f << 3645;
        QTest::newRow("may go negative") << 4000.0f << 4000.0f << 3645.0f << -750;
    }

    void placeChildTopArithmetic()
    {
        QFETCH(float, window);
        QFETCH(float, main);
        QFETCH(float, display);
        QFETCH(int, top);
        QCOMPARE(placeChildTop(window, main, display), top);
    }

    void placeChildWindowMovesSubWindow()
    {
        InstrumentRig rig(QStringLiteral("main-place"));
        MainWindow window(rig.ctx);
        window.resize(Twips::toPixelsX(9000), Twips::toPixelsY(12000));
        window.show();
        // Created without a parent: the placement request wraps it in a sub-window, which then
        // owns it.
        auto *child = new QWidget;
        child->setFixedSize(Twips::toPixelsX(5000), Twips::toPixelsY(3000));
        emit rig.ctx.childWindowPlacementRequested(child);
        QMdiSubWindow *sub = qobject_cast<QMdiSubWindow *>(child->parentWidget());
        QVERIFY(sub);
        QCOMPARE(sub->mdiArea(), window.workspace());
        QCOMPARE(sub->x(), 0);
        const QMdiSubWindow *valueSub =
            qobject_cast<QMdiSubWindow *>(window.valueWindow()->parentWidget());
        // Converted to twips and back as the placement does, so that both sides carry the same
        // rounding.
        QCOMPARE(sub->y(), Twips::toPixelsY(
                               Twips::fromPixelsY(valueSub->height()))); // below the value window

        window.resize(window.width(), Twips::toPixelsY(6000)); // too low now
        // A second request for the same child moves the sub-window it already has.
        emit rig.ctx.childWindowPlacementRequested(child);
        const int expected =
            placeChildTop(float(Twips::fromPixelsY(sub->height())),
                          float(Twips::fromPixelsY(window.frameGeometry().height())),
                          float(Twips::fromPixelsY(valueSub->height())));
        // Makes sure the smaller height really leads to the other branch. Otherwise the comparison
        // below would only repeat the one above.
        QVERIFY(expected < Twips::fromPixelsY(valueSub->height()));
        QCOMPARE(sub->y(), Twips::toPixelsY(expected));
    }

    void versionInfo()
    {
        InstrumentRig rig(QStringLiteral("main-version"));
        MainWindow window(rig.ctx);
        window.show();
        rig.sent();
        bool seen = false;
        // The trigger below blocks until the dialog closes, so the checks are queued first and run
        // inside the dialog's own event loop. The click at the end lets trigger() return.
        QTimer::singleShot(0, &window, [&seen] {
            auto *info = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(info);
            QCOMPARE(info->objectName(), QStringLiteral("Frm_Opening"));
            QCOMPARE(info->findChild<QLabel *>(QStringLiteral("Lbl_Version"))->text(),
                     QStringLiteral("Version 4.03E"));
            QVERIFY(!info->findChild<QMenuBar *>()->isVisible());
            // A failed check in the lambda leaves only the lambda, so the outer function uses this
            // flag to notice that the checks did not get this far.
            seen = true;
            QTest::mouseClick(info->findChild<QPushButton *>(QStringLiteral("Cmd_Ok")),
                              Qt::LeftButton);
        });
        action(window, QStringLiteral("MnuDispVer"))
            ->trigger(); // returns when the window has closed
        QVERIFY(seen);
        QVERIFY(window.isVisible());
        // The earlier sent() call has not emptied the list, so the start-up commands are still
        // counted here.
        QCOMPARE(rig.sent().size(), 4); // the start-up commands only: nothing is connected again
    }

    void helpPage()
    {
        DialogAnswers dialogs;
        QWidget owner;
        const QString dir = freshTestDir(QStringLiteral("main-help"));
        // The page has not been written yet, so a message naming the path must appear in place of
        // a window.
        HelpWindow::showHelp(&owner, dir + QStringLiteral("/lcr.html"));
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.messages[0].text.startsWith(QString::fromLatin1(Msg::HelpFileMissing)));
        QVERIFY(dialogs.messages[0].text.endsWith(QStringLiteral("lcr.html")));
        QVERIFY(!owner.findChild<HelpWindow *>());

        QFile page(dir + QStringLiteral("/lcr.html"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><body><h1>Opening screen</h1></body></html>");
        page.close();
        HelpWindow::showHelp(&owner, page.fileName());
        HelpWindow::showHelp(&owner, page.fileName()); // raises the one already open
        // The help window is a child of the owner it was opened for, which is how the second call
        // can find and reuse it.
        QCOMPARE(owner.findChildren<HelpWindow *>().size(), 1);
        QVERIFY(owner.findChild<QTextBrowser *>()->toPlainText().contains(
            QStringLiteral("Opening screen")));
        HelpWindow *help = owner.findChild<HelpWindow *>();
        QApplication::setActiveWindow(help);
        QVERIFY(QTest::qWaitForWindowActive(help));
        // Sent to the widget that has the focus, where a real key press would arrive, so Escape
        // must work from inside the page too.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!help->isVisible());
    }

    // Installed, the page lies in <prefix>/share/talvo-lcr; in a build folder, beside the
    // program. Beside the program wins; with neither, the message names the path beside it.
    void helpPageOfAnInstallation()
    {
        const QString prefix = freshTestDir(QStringLiteral("main-help-installed"));
        // The trailing slash matters: the file name is appended to the folder as plain text.
        const QString bin = prefix + QStringLiteral("/bin/");
        QVERIFY(QDir().mkpath(bin));
        // No page exists in either place yet, so the result is a path without a file behind it.
        QCOMPARE(HelpWindow::findHelpFile(bin), bin + QStringLiteral("lcr.html"));

        const QString installed = prefix + QStringLiteral("/share/talvo-lcr/lcr.html");
        QVERIFY(QDir().mkpath(QFileInfo(installed).path()));
        // Opening a temporary QFile for writing creates an empty file and closes it again at the
        // end of the statement. Its existence is all the search needs.
        QVERIFY(QFile(installed).open(QIODevice::WriteOnly));
        QCOMPARE(HelpWindow::findHelpFile(bin), installed);

        // Now both files exist, so the result shows which place is preferred.
        QVERIFY(QFile(bin + QStringLiteral("lcr.html")).open(QIODevice::WriteOnly));
        QCOMPARE(HelpWindow::findHelpFile(bin), bin + QStringLiteral("lcr.html"));
    }
};

// Supplies main() with an application object and runs the class above. The generated .moc file has
// to be included after it because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
