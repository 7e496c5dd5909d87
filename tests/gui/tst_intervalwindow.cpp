/*
 * Drives the interval measurement window against a simulated instrument and checks what reaches
 * the meter, the output file or sheet, the live graph and the labels. A test builds its own
 * Fixture, opens the window, fills in the inputs and presses Start or a key. The start first
 * queries the settings, then asks for a file if one is needed, and only then switches the meter to
 * TRIG EXT; a run ends with TRIG INT. The tests stop this path at different stages and read the
 * instrument's log to see how far it came. The work goes on in the event loop, so results are
 * waited for before they are compared.
 */
#include "DialogAnswers.h"
#include "InstrumentRig.h"
#include "MemorySpreadsheet.h"
#include "TestFiles.h"
#include "core/Messages.h"
#include "gui/app/RunReporter.h"
#include "gui/app/SettingsQuery.h"
#include "gui/graph/GraphWindow.h"
#include "gui/graph/LivePlotSetup.h"
#include "gui/interval/IntervalWindow.h"
#include "plot/PlotCanvas.h"
#include "sheet/SheetThread.h"
#include "sheet/SpreadsheetProgram.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

// The interval window on the simulated instrument, with the main window's services and the
// dialogs recorded.
struct Fixture : InstrumentRig, DialogAnswers {
    // Every value the context announced, in order: a complete run leaves false, then true.
    QList<bool> configurationEnabled;
    // Copy of the instrument's log at the moment the file dialog came up. It stays empty if no
    // file was asked for, and shows which queries went out before the dialog.
    QStringList sentWhenFileAsked;
    // Turns null when the window is destroyed, so a test can wait for a closed window to be gone
    // and the destructor has nothing left to delete.
    QPointer<IntervalWindow> window;

    explicit Fixture(const QString &name)
        : InstrumentRig(QStringLiteral("intervalwindow-") + name, ModelIndex::M7660,
                        Answers::Simulated)
    {
        ctx.valueRows.layout(getParamMask(ctx.selection, ctx.modelIndex));
        QObject::connect(&ctx, &AppContext::configurationEnabledChanged,
                         [this](bool enabled) { configurationEnabled << enabled; });
        onFileAsked = [this] { sentWhenFileAsked = channel->sent(); };
    }
    // The window was built on ctx, which belongs to a base of this struct. Deleting it in the
    // destructor body ends it while ctx still exists.
    ~Fixture() { delete window.data(); }

    // Replaces the pointer to any earlier window. A test that opens a second one must first wait
    // until the first is gone, or the fixture loses hold of it.
    IntervalWindow *open()
    {
        window = new IntervalWindow(ctx);
        window->show();
        return window;
    }
    // Returns null when no child has both this type and this object name. The callers use the
    // result directly, so renaming a widget breaks the tests.
    template <typename T>
    T *child(const char *name) const
    {
        return window->findChild<T *>(QLatin1String(name));
    }
    // The tests use button 0 to close the window, 1 to start and 2 to stop.
    QPushButton *cmd(int i) const
    {
        return window->findChild<QPushButton *>(QStringLiteral("Cmd(%1)").arg(i));
    }
    QLineEdit *time() const { return child<QLineEdit>("Text_Time"); }
    QLineEdit *count() const { return child<QLineEdit>("Text_Count"); }
    // Destination of the rows: 0 is a text file, 1 a new sheet and 2 the worksheet.
    QRadioButton *method(int i) const
    {
        return window->findChild<QRadioButton *>(QStringLiteral("OpnMethod(%1)").arg(i));
    }
};

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot ending in _data is not
// a test itself: it supplies the rows for the slot of the same name without the ending.
class TstIntervalWindow : public QObject
{
    Q_OBJECT
private slots:
    void opensWithStoredInputsAndStoresThemOnClosing();
    void keyFilter();
    void enterStopsARun_data();
    void enterStopsARun();
    void outOfRangeInputsStopTheStart_data();
    void outOfRangeInputsStopTheStart();
    void cancelledFileDialogLeavesTheWindowIdle();
    void silentInstrumentStopsTheStart();
    void shortRunToTextFile();
    void meterOutOfStepEndsAsAFailingLine();
    void progressDuringARun();
    void stopEndsAnOpenEndedRun();
    void worksheetDestinationEndsWithExcelNotFound();
    void newSheetsKeepCountingAcrossRuns();
};

// Opens three windows one after another on the same store: the first shows the defaults, and each
// later one shows what the closing of the one before it left behind.
void TstIntervalWindow::opensWithStoredInputsAndStoresThemOnClosing()
{
    Fixture f(QStringLiteral("store"));
    f.open();
    // Nothing stored: count 0, interval 0, new sheet, monitor off, settings on.
    QCOMPARE(f.window->objectName(), QStringLiteral("Frm_Time"));
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Interval Measurement"));
    QCOMPARE(f.count()->text(), QStringLiteral("0"));
    QCOMPARE(f.time()->text(), QStringLiteral("0"));
    QVERIFY(f.method(1)->isChecked());
    QVERIFY(!f.child<QCheckBox>("Chk_Moni")->isChecked());
    QVERIFY(f.child<QCheckBox>("Chk_OutSet")->isChecked());
    QVERIFY(f.ctx.windows.isBusy(WindowTable::IntervalWindow));
    QVERIFY(f.cmd(0)->isVisible() && f.cmd(1)->isVisible() && !f.cmd(2)->isVisible());
    QVERIFY(f.cmd(1)->isDefault());

    // Puts a valid count into the store while the box is about to hold 99999. The reopened window
    // must show 7: a 0 or 99999 there would mean that closing had overwritten the stored count.
    f.store.saveTimeMeasCount(7);
    f.time()->setText(QStringLiteral("2.5"));
    f.count()->setText(QStringLiteral("99999")); // out of range: not stored
    f.method(0)->setChecked(true);
    f.child<QCheckBox>("Chk_Moni")->setChecked(true);
    f.child<QCheckBox>("Chk_OutSet")->setChecked(false);
    QTest::mouseClick(f.cmd(0), Qt::LeftButton);
    // The window deletes itself some time after the click, so the next open() has to wait for the
    // null pointer.
    QTRY_VERIFY(f.window.isNull());
    QVERIFY(!f.ctx.windows.isBusy(WindowTable::IntervalWindow));
    QVERIFY(f.messages.isEmpty());

    f.open();
    QCOMPARE(f.time()->text(), QStringLiteral("2.5"));
    QCOMPARE(f.count()->text(), QStringLiteral("7"));
    QVERIFY(f.method(0)->isChecked());
    QVERIFY(f.child<QCheckBox>("Chk_Moni")->isChecked());
    QVERIFY(!f.child<QCheckBox>("Chk_OutSet")->isChecked());
    QVERIFY(f.child<QLineEdit>("noteEdit")->text().isEmpty());
    f.child<QLineEdit>("noteEdit")->setText(QStringLiteral("lot 12"));
    QTest::mouseClick(f.cmd(0), Qt::LeftButton);
    QTRY_VERIFY(f.window.isNull());
    f.open();
    QCOMPARE(f.child<QLineEdit>("noteEdit")->text(), QStringLiteral("lot 12"));
}

// The time box takes digits and one decimal point, the count box digits only. Typing and pasting
// are held to the same rule.
void TstIntervalWindow::keyFilter()
{
    Fixture f(QStringLiteral("keys"));
    f.open();
    f.time()->clear();
    // The second point is refused because the text already has one, and the letter is refused too:
    // 1, point, 2 and 3 remain, which gives 1.23.
    QTest::keyClicks(f.time(), QStringLiteral("1.2.3a"));
    QCOMPARE(f.time()->text(), QStringLiteral("1.23"));
    QTest::keyClick(f.time(), Qt::Key_Backspace);
    QCOMPARE(f.time()->text(), QStringLiteral("1.2"));
    f.count()->clear();
    // The letter, the point and the minus sign are dropped, leaving 1234567, of which the first
    // five digits fit.
    QTest::keyClicks(f.count(), QStringLiteral("12a.3-4567"));
    QCOMPARE(f.count()->text(), QStringLiteral("12345")); // five characters at most

    // Shortcuts pass the filter; pasted text keeps only what the box would take typed.
    f.time()->setText(QStringLiteral("12"));
    QTest::keyClick(f.time(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(f.time()->selectedText(), QStringLiteral("12"));
    QTest::keyClick(f.time(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("12"));
    // Pasting replaces the selected 12. The comma, the second point, the blank and the letter are
    // dropped, so 3.4,5.6 s becomes 3.456.
    QGuiApplication::clipboard()->setText(QStringLiteral("3.4,5.6 s"));
    QTest::keyClick(f.time(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.time()->text(), QStringLiteral("3.456"));
    // A single undo takes back the whole paste, filtering included, and brings back the replaced
    // 12.
    QTest::keyClick(f.time(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.time()->text(), QStringLiteral("12"));
    // Home moves the cursor before the 1, so Delete removes that digit and leaves 2.
    QTest::keyClick(f.time(), Qt::Key_Home);
    QTest::keyClick(f.time(), Qt::Key_Delete);
    QCOMPARE(f.time()->text(), QStringLiteral("2"));
    QTest::keyClick(f.time(), Qt::Key_X, Qt::ControlModifier); // nothing selected: no change
    QCOMPARE(f.time()->text(), QStringLiteral("2"));
    f.count()->clear();
    // The text is filtered character by character and not read as a number: 1e3 loses its letter
    // and becomes 13, not 1000.
    QGuiApplication::clipboard()->setText(QStringLiteral("1e3"));
    QTest::keyClick(f.count(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.count()->text(), QStringLiteral("13"));
}

// Stop is the default button while running: Enter or keypad Enter, wherever the keyboard focus
// is in the window, stops the run.
void TstIntervalWindow::enterStopsARun_data()
{
    // Qt gives the main key and the keypad key different codes, so each needs a row of its own.
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

void TstIntervalWindow::enterStopsARun()
{
    QFETCH(int, key);
    Fixture f(QStringLiteral("enterstop"));
    f.chosenFile = f.dir + QStringLiteral("/enter.csv");
    f.open();
    // Without an active window QApplication::focusWidget() returns null, and the test below sends
    // its key to that widget.
    QApplication::setActiveWindow(f.window);
    QVERIFY(QTest::qWaitForWindowActive(f.window));
    f.method(0)->setChecked(true);
    f.time()->setText(QStringLiteral("0"));
    // With count 0 the run has no end of its own, so the finished message can only be the work of
    // the key.
    f.count()->setText(QStringLiteral("0"));
    f.cmd(1)->setFocus();
    QTest::keyClick(f.cmd(1), Qt::Key_Return);
    QTRY_VERIFY(f.window->isRunning());
    QTest::mouseClick(f.window, Qt::LeftButton, {}, QPoint(1, 1)); // the window's background
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused == f.window || f.window->isAncestorOf(focused));
    // A real keypad Enter arrives with the keypad modifier set, so the simulated one carries it
    // too.
    QTest::keyClick(focused, Qt::Key(key),
                    key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QTRY_VERIFY(f.messageShown(Msg::MeasurementFinished));
    QVERIFY(!f.window->isRunning());
}

void TstIntervalWindow::outOfRangeInputsStopTheStart_data()
{
    // Each row spoils one input and keeps the other at a valid 1, so the selected box shows which
    // of the two was refused. The third column is that box's object name.
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("offending");
    QTest::newRow("interval") << "32001"
                              << "1"
                              << "Text_Time";
    QTest::newRow("count") << "1"
                           << "99999"
                           << "Text_Count";
}

void TstIntervalWindow::outOfRangeInputsStopTheStart()
{
    QFETCH(QString, time);
    QFETCH(QString, count);
    QFETCH(QString, offending);
    Fixture f(QStringLiteral("range"));
    f.open();
    f.method(0)->setChecked(true);
    f.time()->setText(time);
    f.count()->setText(count);
    QTest::mouseClick(f.cmd(1), Qt::LeftButton);
    QTRY_COMPARE(f.messages.size(), 1);
    QCOMPARE(f.messages.first().text, QStringLiteral("Numerical value out of range"));
    QCOMPARE(f.messages.first().title, QStringLiteral("TALVO LCR"));
    QCOMPARE(f.messages.first().icon, Dialogs::Icon::None);
    auto *box = f.window->findChild<QLineEdit *>(offending);
    // The whole entry is selected, so that the next typing replaces it.
    QCOMPARE(box->selectedText(), box->text());
    // The settings were queried first; no file was asked for and no run started.
    QVERIFY(f.channel->sent().contains(QStringLiteral("SPEE?")));
    // The settings query had already been sent, so a file dialog would have left a filled snapshot
    // here. An empty one proves that it never came up.
    QVERIFY(f.sentWhenFileAsked.isEmpty());
    QVERIFY(!f.channel->sent().contains(QStringLiteral("TRIG EXT")));
    QVERIFY(!f.window->isRunning());
}

void TstIntervalWindow::cancelledFileDialogLeavesTheWindowIdle()
{
    // The test leaves chosenFile unset, and the file question then counts as cancelled.
    Fixture f(QStringLiteral("cancel"));
    f.open();
    f.method(0)->setChecked(true);
    QTest::mouseClick(f.cmd(1), Qt::LeftButton);
    QTRY_VERIFY(!f.sentWhenFileAsked.isEmpty());
    QVERIFY(f.sentWhenFileAsked.contains(QStringLiteral("Freq?"))); // queried before the dialog
    // The checks that follow are for things that must not happen, so the event loop gets time to
    // deliver a late message or start.
    QTest::qWait(50);
    QVERIFY(f.messages.isEmpty());
    QVERIFY(!f.window->isRunning());
    QVERIFY(f.cmd(1)->isVisible() && f.cmd(1)->isEnabled());
    QVERIFY(!f.channel->sent().contains(QStringLiteral("TRIG EXT")));
}

// The settings query gives a silent instrument up after its time-out: the no-response
// message, no run, and the window idle again with Start usable.
void TstIntervalWindow::silentInstrumentStopsTheStart()
{
    Fixture f(QStringLiteral("silent"));
    f.channel->setReply(QStringLiteral("LEV?"), QByteArray()); // silent from the second query on
    // Shortens the wait for this test. The value is set through a free function and not in the
    // fixture, so it is put back once the message has come.
    setSettingsQueryTimeoutMs(50);
    f.open();
    f.method(0)->setChecked(true);
    QTest::mouseClick(f.cmd(1), Qt::LeftButton);
    QTRY_COMPARE(f.messages.size(), 1);
    setSettingsQueryTimeoutMs(QueryReplyTimeoutMs);
    QCOMPARE(f.messages.first().text, QString::fromLatin1(Msg::NoResponse));
    QCOMPARE(f.messages.first().title, QString::fromLatin1(Msg::AppTitle));
    QCOMPARE(f.messages.first().icon, Dialogs::Icon::Exclamation);
    QVERIFY(f.failures.isEmpty());
    QVERIFY(f.fileRequests.isEmpty());
    QVERIFY(!f.window->isRunning());
    QVERIFY(f.cmd(1)->isVisible() && f.cmd(1)->isEnabled());
    // The query stops at the first unanswered line: nothing is sent after it.
    QCOMPARE(f.sent().last(), QStringLiteral("LEV?"));
    QVERIFY(!f.channel->sent().contains(QStringLiteral("TRIG EXT")));
}

void TstIntervalWindow::shortRunToTextFile()
{
    Fixture f(QStringLiteral("run"));
    f.chosenFile = f.dir + QStringLiteral("/run.csv");
    {
        // An existing file shows that a run replaces and does not append: an old line left in
        // place would make the line count below 14 instead of 13. The inner scope closes the file
        // before the run opens it.
        QFile old(f.chosenFile);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("replaced\r\n");
    }
    // The live graph follows the run as the main window wires it.
    GraphWindow graph;
    // Must be connected before Start, as the signal comes once at the start of a run. Its handler
    // sets the graph up first and then connects the rows, so the first row finds its series ready.
    QObject::connect(&f.ctx, &AppContext::graphRunStarted,
                     [&](RunReporter *reporter, const GraphRunInfo &info) {
                         QVERIFY(!info.sweep);
                         graph.startRun(
                             livePlotSetup(f.ctx, PlotSetup::Kind::Interval, info.valueCount));
                         QObject::connect(reporter, &RunReporter::rowsMeasured, &graph,
                                          &GraphWindow::addRows);
                     });
    f.open();
    f.method(0)->setChecked(true);
    f.time()->setText(QStringLiteral("0"));
    f.count()->setText(QStringLiteral("3"));
    f.child<QCheckBox>("Chk_Moni")->setChecked(true);
    f.child<QCheckBox>("Chk_OutSet")->setChecked(true);
    // Blanks at both ends are removed and the tab becomes one blank, which gives the note compared
    // below.
    f.child<QLineEdit>("noteEdit")->setText(QStringLiteral("  coil 4,\twarm-up  "));
    QTest::keyClick(f.window, Qt::Key_Return); // Start Measuring is the default button
    QTRY_VERIFY(f.messageShown(Msg::MeasurementFinished));
    QCOMPARE(f.messages.size(), 1);
    // The note goes with the run, without its blanks, and is kept for the next one.
    QCOMPARE(f.window->runDescription().note, QStringLiteral("coil 4, warm-up"));
    QCOMPARE(f.window->runDescription().kind, RunKind::Interval);
    QCOMPARE(f.window->runDescription().destination, QStringLiteral("file"));
    QCOMPARE(f.store.getTimeMeasNote(), QStringLiteral("coil 4, warm-up"));
    QCOMPARE(f.messages.first().title, QStringLiteral("TALVO LCR Sample Program"));

    const QStringList lines = fileLines(f.chosenFile);
    // Nine lines of settings, which Chk_OutSet turns on, then the headings at index 9 and the
    // three rows.
    QCOMPARE(lines.size(), 9 + 1 + 3);
    QCOMPARE(lines.at(0), QStringLiteral("FREQ    ,") + f.ctx.settings.freqText);
    QCOMPARE(lines.at(9), QStringLiteral("Measurement Time,Z,deg,Vmoni,Imoni"));
    // A time of day and exactly four non-empty fields: Z, deg and the two monitor values that
    // Chk_Moni adds.
    const QRegularExpression row(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d(,[^,]+){4}$"));
    for (int i = 10; i < 13; ++i)
        QVERIFY2(row.match(lines.at(i)).hasMatch(), qPrintable(lines.at(i)));

    // The graph received the rows the file received, value for value.
    QTRY_COMPARE(graph.canvas()->model().rowCount(), qint64(3));
    QCOMPARE(graph.canvas()->xAxis->label(), QStringLiteral("Measurement Time(s)"));
    // (A value with the instrument's header in front is not a number: left out and counted.)
    qint64 leftOut = 0;
    // Series 0 and 1 are Z and deg, found in fields 1 and 2 of a line because field 0 is the time.
    // The point index moves on only for readable values: if row 0 is unreadable, row 1 is compared
    // with point 0.
    for (int k = 0; k < 2; ++k) {
        int point = 0;
        for (int r = 0; r < 3; ++r) {
            bool number = false;
            const double value =
                lines.at(10 + r).split(QLatin1Char(',')).at(1 + k).toDouble(&number);
            if (!number) {
                ++leftOut;
                continue;
            }
            QCOMPARE(graph.canvas()->graph(k)->data()->at(point++)->value, value);
        }
        QCOMPARE(graph.canvas()->graph(k)->dataCount(), point);
    }
    // Counts values, not rows: a row with both Z and deg unreadable adds two.
    QCOMPARE(graph.canvas()->model().unreadableCount(), leftOut);

    const QStringList sent = f.channel->sent();
    // If the command is absent the index is -1, and the next check fails before the list is cut
    // there.
    const qsizetype setup = sent.indexOf(QStringLiteral("TRIG EXT"));
    QVERIFY(setup > sent.indexOf(QStringLiteral("SPEE?")));
    // The whole rest of the log is compared: the setup, one trigger and one monitor query for each
    // of the three measurements, and the return to the internal trigger. An extra or reordered
    // command fails.
    QCOMPARE(sent.mid(setup),
             (QStringList{"TRIG EXT", "SCAL OFF", "COMP OFF", "*TRG;MEAS?", "DISP:MONI?",
                          "*TRG;MEAS?", "DISP:MONI?", "*TRG;MEAS?", "DISP:MONI?", "TRIG INT"}));
    QCOMPARE(f.child<QLabel>("Lbl_NowCount")->text(), QStringLiteral("Measurement 3 of 3"));
    QVERIFY(f.child<QLabel>("Lbl_Timing")->text().startsWith(QStringLiteral("Elapsed 0:00:0")));
    QVERIFY(f.shownValues.size() >= 2);
    QCOMPARE(f.configurationEnabled, (QList<bool>{false, true}));
    QVERIFY(!f.ctx.windows.isMeasuring());
    QVERIFY(f.cmd(1)->isVisible() && f.cmd(1)->isDefault() && !f.cmd(2)->isVisible());
}

// From the third reading on the meter sends a line more than it was asked for: that row is
// left out and the run ends as a failing line, the message saying why and which row; the meter
// is put back on its internal trigger.
void TstIntervalWindow::meterOutOfStepEndsAsAFailingLine()
{
    Fixture f(QStringLiteral("outofstep"));
    f.chosenFile = f.dir + QStringLiteral("/run.csv");
    int triggers = 0;
    f.channel->setOnSend([&](const QString &line) {
        // Only trigger lines are counted, since the comparison comes first. The first two pass
        // undisturbed, and from the third on an extra line is slipped in.
        if (line == QLatin1String("*TRG;MEAS?") && ++triggers >= 3)
            f.channel->inject("1.0000E+00,2.0000E-03\n");
    });
    QSignalSpy failed(&f.ctx, &AppContext::linkFailed);
    f.open();
    f.method(0)->setChecked(true);
    f.time()->setText(QStringLiteral("0"));
    f.count()->setText(QStringLiteral("5"));
    f.child<QCheckBox>("Chk_OutSet")->setChecked(false);
    QTest::keyClick(f.window, Qt::Key_Return);
    QTRY_COMPARE(failed.size(), 1);
    const QString message = failed.first().first().toString();
    QVERIFY2(message.startsWith(QString::fromLatin1(Msg::InputError)) &&
                 message.contains(QLatin1String("Row 3 was left out; 2 rows were written")),
             qPrintable(message));
    // With the settings turned off the file has one line of headings and the rows 1 and 2.
    QCOMPARE(fileLines(f.chosenFile).size(), 1 + 2);
    QCOMPARE(f.channel->sent().last(), QStringLiteral("TRIG INT"));
    QVERIFY(!f.messageShown(Msg::MeasurementFinished));
}

// While running: the count with its total, the wait for the next measurement and the time
// taken, in the window and in the main window's status line, which clears at the end.
void TstIntervalWindow::progressDuringARun()
{
    Fixture f(QStringLiteral("progress"));
    f.chosenFile = f.dir + QStringLiteral("/progress.csv");
    QSignalSpy status(&f.ctx, &AppContext::runStatusChanged);
    f.open();
    f.method(0)->setChecked(true);
    // Long enough for the waiting label to be seen between the two measurements.
    f.time()->setText(QStringLiteral("1.5"));
    f.count()->setText(QStringLiteral("2"));
    QTest::mouseClick(f.cmd(1), Qt::LeftButton);
    QTRY_COMPARE(f.child<QLabel>("Lbl_NowCount")->text(), QStringLiteral("Measurement 1 of 2"));
    QTRY_VERIFY(
        f.child<QLabel>("Lbl_Timing")->text().startsWith(QStringLiteral("Next measurement in ")));
    // The run includes a wait of 1.5 s, so it gets more time than the five seconds the macro
    // allows by default.
    QTRY_VERIFY_WITH_TIMEOUT(f.messageShown(Msg::MeasurementFinished), 10000);
    QCOMPARE(f.child<QLabel>("Lbl_NowCount")->text(), QStringLiteral("Measurement 2 of 2"));
    QVERIFY(f.child<QLabel>("Lbl_Timing")->text().startsWith(QStringLiteral("Elapsed 0:00:0")));
    QStringList shown;
    for (const QList<QVariant> &signal : status)
        shown << signal.at(0).toString();
    QVERIFY(shown.contains(QStringLiteral("Interval Measurement: Measurement 2 of 2")));
    QCOMPARE(shown.last(), QString());
}

void TstIntervalWindow::stopEndsAnOpenEndedRun()
{
    Fixture f(QStringLiteral("stop"));
    f.chosenFile = f.dir + QStringLiteral("/stop.csv");
    f.open();
    f.method(0)->setChecked(true);
    f.time()->setText(QStringLiteral("0.05"));
    f.count()->setText(QStringLiteral("0")); // until Stop
    f.child<QCheckBox>("Chk_OutSet")->setChecked(false);
    QTest::mouseClick(f.cmd(1), Qt::LeftButton);
    QTRY_VERIFY(f.window->isRunning());
    QVERIFY(f.ctx.windows.isMeasuring());
    QVERIFY(!f.cmd(0)->isVisible() && !f.cmd(1)->isVisible());
    QVERIFY(f.cmd(2)->isVisible() && f.cmd(2)->isDefault());
    QVERIFY(!f.time()->isEnabled() && !f.count()->isEnabled() && !f.method(0)->isEnabled());
    QCOMPARE(f.configurationEnabled, QList<bool>{false});

    // Until Stop the count has no total.
    const QRegularExpression counted(QStringLiteral("^Measurement ([2-9]|\\d\\d+)$"));
    // The pattern takes 2 to 9 or any number of two or more digits, with nothing after it. It
    // therefore waits for the second measurement and would not accept a text such as Measurement 2
    // of 5.
    QTRY_VERIFY(counted.match(f.child<QLabel>("Lbl_NowCount")->text()).hasMatch());
    QTest::mouseClick(f.cmd(2), Qt::LeftButton);
    QTRY_VERIFY(f.messageShown(Msg::MeasurementFinished));
    QVERIFY(!f.window->isRunning());
    QCOMPARE(f.channel->sent().last(), QStringLiteral("TRIG INT"));
    // How many measurements fit in before Stop depends on timing, so the expected number of rows
    // is taken from the triggers sent.
    const int measured = int(f.channel->sent().count(QStringLiteral("*TRG;MEAS?")));
    QCOMPARE(fileLines(f.chosenFile).size(), 1 + measured); // every measurement was written
}

void TstIntervalWindow::newSheetsKeepCountingAcrossRuns()
{
    Fixture f(QStringLiteral("sheets"));
    auto sheet = std::make_shared<MemorySpreadsheet>();
    sheet->setStartsNewInstance(true); // started by the first run only
    // The test keeps its own hold on the sheet, so it can read the cells after the runs. The
    // thread is put in place before the window opens.
    f.ctx.sheetThread = std::make_shared<SheetThread>(sheet);
    f.open();
    QCOMPARE(f.method(1)->text(), SpreadsheetProgram::name());
    f.method(1)->setChecked(true);
    f.window->findChild<QLineEdit *>(QStringLiteral("Text_Count"))->setText(QStringLiteral("2"));
    QList<int> focusRequests; // per run: at its start, at its end, and once the office started
    for (int run = 1; run <= 2; ++run) {
        // A new spy for each run counts that run's requests alone, while the messages add up over
        // both runs.
        QSignalSpy focus(&f.ctx, &AppContext::mainFocusRequested);
        QTest::mouseClick(f.cmd(1), Qt::LeftButton);
        QTRY_COMPARE(int(f.messages.size()), run);
        QTRY_VERIFY(!f.window->isRunning());
        // Lets a late focus request arrive before the count is taken.
        QTest::qWait(20);
        focusRequests << int(focus.count());
    }
    QCOMPARE(focusRequests, (QList<int>{3, 2}));
    // The cells are written through the sheet thread, so they are read only after it has finished
    // its work.
    f.ctx.sheetThread->waitIdle(std::chrono::seconds(10));
    // Each new sheet goes in front of the others, and the second run takes the next free number
    // instead of reusing the first sheet.
    QCOMPARE(sheet->sheetNames(), (QStringList{"time 2", "time 1", "Sheet1"}));
    QCOMPARE(sheet->cell(QStringLiteral("time 2"), 0, 0), QStringLiteral("Measurement Time"));
    QVERIFY(!sheet->cell(QStringLiteral("time 2"), 0, 2).isEmpty());
}

void TstIntervalWindow::worksheetDestinationEndsWithExcelNotFound()
{
    Fixture f(QStringLiteral("excel"));
    f.open();
    f.method(2)->setChecked(true);
    QTest::mouseClick(f.cmd(1), Qt::LeftButton);
    QTRY_VERIFY(f.messageShown(SpreadsheetProgram::notFoundMessage()));
    QCOMPARE(f.messages.first().icon, Dialogs::Icon::Exclamation);
    // The start ended before the meter was switched to the external trigger, so there is no
    // trigger setting to put back.
    QVERIFY(!f.channel->sent().contains(QStringLiteral("TRIG EXT")));
    QVERIFY(!f.window->isRunning());
    QVERIFY(!f.ctx.windows.isMeasuring());
}

QTEST_MAIN(TstIntervalWindow)
#include "tst_intervalwindow.moc"
