/*
 * Drives the sweep window and its Option and Auto Setup dialogs through their widgets and checks
 * the commands sent, result files, sheets, graph points, messages and stored settings. Session
 * puts the instrument rig, the answered dialogs and a workspace around one window. A typical test
 * stores settings, calls open() and settle(), fills the value list, queues a file answer or
 * installs a sheet thread, and clicks Start. The run then goes on in the background while the test
 * waits for the finish message or for isRunning() to turn false. The spreadsheet tests also wait
 * for the sheet thread before they read cells.
 */
#include "DialogAnswers.h"
#include "InstrumentRig.h"
#include "MemorySpreadsheet.h"
#include "NamedChild.h"
#include "TestFiles.h"
#include "TestPaths.h"
#include "core/Messages.h"
#include "gui/app/AppContext.h"
#include "gui/app/Dialogs.h"
#include "gui/app/RunReporter.h"
#include "gui/graph/GraphWindow.h"
#include "gui/graph/LivePlotSetup.h"
#include "gui/sweep/AutoSetupDialog.h"
#include "gui/sweep/OptionDialog.h"
#include "gui/sweep/SweepWindow.h"
#include "plot/PlotCanvas.h"
#include "sheet/FitSheet.h"
#include "sheet/SheetThread.h"
#include "sheet/SpreadsheetProgram.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>

#include <cmath>

namespace {

// Written without text translation, so "\r\n" in the content reaches the file as given. A failed
// QVERIFY here returns from this helper and marks the test as failed, but the calling test carries
// on.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// The program's shared state around one sweep window in a workspace, with the simulated
// instrument on a pseudo-terminal (or a scripted one), and the dialogs answered by the test.
struct Session : InstrumentRig, DialogAnswers {
    // A member, so it is destroyed before the base classes: windows still open in the workspace go
    // while the context and instrument exist.
    QMdiArea mdi;

    // By default the simulator answers over a pseudo-terminal. With simulated false a scripted
    // channel answers, which suits tests that are about the window and not about measured values.
    explicit Session(const QString &name, bool simulated = true)
        : InstrumentRig(QStringLiteral("sweepwindow-") + name, ModelIndex::M7660,
                        simulated ? Answers::OnPseudoTerminal : Answers::Scripted)
    {
        ctx.valueRows.layout(getParamMask(ctx.selection, ctx.modelIndex));
        mdi.resize(900, 700);
        mdi.show();
    }

    // Puts the window into a sub-window first and then shows it in the given mode. The returned
    // pointer is not guarded: once the window has been closed it must not be used.
    SweepWindow *open(SweepMode mode)
    {
        auto *window = new SweepWindow(ctx);
        QMdiSubWindow *sub =
            mdi.addSubWindow(window, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        // Closing then destroys the sub-window together with the sweep window inside it, which
        // tests can observe through a QPointer.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        window->showForm(mode);
        return window;
    }

    // Waits until the instrument thread has answered what the window asked.
    void settle()
    {
        // Answers come back as events, so the instrument has to be idle before events are
        // processed. The second pass handles events that were posted while the first was running.
        instrument.waitIdle();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

} // namespace

// QtTest runs these slots in the order declared, each with a Session of its own. In the sweep
// window Cmd(0) closes, Cmd(1) starts and Cmd(2) stops; OpnMethod(0) is the text file and
// OpnMethod(1) the new sheet.
class TstSweepWindow : public QObject
{
    Q_OBJECT
private slots:
    void opensInItsMode();
    void textFileRunAgainstTheSimulator();
    void noteIsKeptPerModeAndGoesWithTheRun();
    void validityCheckAfterFrequencySweep();
    void listFaultSelectsTheOffendingText();
    void cancelledResultFileStartsNoRun();
    void excelNotReachable();
    void newSheetDestinationReachesTheSpreadsheet();
    void frequencySheetRunCanBeFitted();
    void spreadsheetThatStopsAnsweringIsReported();
    void sheetThatGoesAwayIsSaidAtOnce();
    void recoveryCopyOfASheetRun_data();
    void recoveryCopyOfASheetRun();
    void stopDuringStepWait();
    void listFiles();
    void autoAndClearText();
    void optionDialog();
    void autoSetupDialog();
    void autoSetupWaitsForTheRun();
};

void TstSweepWindow::opensInItsMode()
{
    Session s(QStringLiteral("open"));
    const QString list = s.dir + QStringLiteral("/volt.txt");
    // The blank line in the middle is dropped on loading: "0.1", "" and "0.5" become the two
    // entries checked below.
    writeFile(list, "0.1\r\n\r\n0.5\r\n");
    // Stored before open() because the window loads its mode's list file while opening.
    s.store.saveScanMeasFile(SweepMode::VoltageCV, list);

    SweepWindow *window = s.open(SweepMode::VoltageCV);
    s.settle();
    QCOMPARE(window->windowTitle(), QStringLiteral("Voltage Characteristics [CV Mode]"));
    QCOMPARE(window->getNowMode(), SweepMode::VoltageCV);
    // The mode's overall limits. The label checked below also shows that the upper limit falls
    // from 5 to 1 for frequencies from 1.001 MHz.
    QCOMPARE(window->getMinValue(), 0.01);
    QCOMPARE(window->getMaxValue(), 5.0);
    QVERIFY(child<QRadioButton>(window, "OpnMethod(1)")->isChecked()); // default destination
    QCOMPARE(window->listText(), QStringLiteral("0.1\r\n0.5\r\n"));
    QCOMPARE(child<QLabel>(window, "Lbl_Hani")->text(),
             QStringLiteral("0.01 -- 5  [-- 1MHz]\n0.01 -- 1  [1.001MHz --]"));
    QVERIFY(s.ctx.windows.isBusy(WindowTable::SweepWindow));
    // While idle, Start is shown, and Stop and the label for the current setting value are hidden.
    QVERIFY(child<QPushButton>(window, "Cmd(1)")->isVisible());
    QVERIFY(!child<QPushButton>(window, "Cmd(2)")->isVisible());
    QVERIFY(!child<QLabel>(window, "Lbl_Volue")->isVisible());

    // Close stores the chosen destination and closes the enclosing sub-window.
    QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    child<QRadioButton>(window, "OpnMethod(0)")->click();
    child<QPushButton>(window, "Cmd(0)")->click();
    QTRY_VERIFY(sub.isNull());
    QVERIFY(!s.ctx.windows.isBusy(WindowTable::SweepWindow));
    QCOMPARE(s.store.getScanMeasMethod(SweepMode::VoltageCV), DataDestination::TextFile);
    // The destination is stored per sweep mode, so the other voltage mode still has its default.
    QCOMPARE(s.store.getScanMeasMethod(SweepMode::VoltageV), DataDestination::NewSheet);
}

// Follows one run from typed list to finished file and compares what the window, the status line,
// the live graph and the file each received. It ends by asking for a circuit fit, which becomes
// available with the finished frequency sweep.
void TstSweepWindow::textFileRunAgainstTheSimulator()
{
    Session s(QStringLiteral("run"));
    // Without the set-up output the file consists of the column header and the data rows, which
    // the line numbers below count on.
    s.store.saveScanOutputSetup(SweepMode::Frequency, false);
    // The monitor option adds the Vmoni and Imoni columns to each row.
    s.store.saveScanMeasMonitor(SweepMode::Frequency, true);
    // Holds the last state signalled and starts as true, so the check at the end asks that the run
    // has not left the configuration disabled.
    bool configurationEnabled = true;
    QObject::connect(&s.ctx, &AppContext::configurationEnabledChanged,
                     [&](bool enabled) { configurationEnabled = enabled; });
    QStringList shown;
    QObject::connect(&s.ctx, &AppContext::valueChanged, [&](int row, const ShownValue &value) {
        shown << QString::number(row) + value.text;
    });
    QStringList status;
    QObject::connect(&s.ctx, &AppContext::runStatusChanged,
                     [&](const QString &text) { status << text; });

    // The live graph follows the run as the main window wires it.
    GraphWindow graph;
    // The reporter arrives with the signal that a run has started, so its rows can be connected
    // only here. The graph is started first, so it is laid out for the sweep before the first rows
    // come in.
    QObject::connect(&s.ctx, &AppContext::graphRunStarted,
                     [&](RunReporter *reporter, const GraphRunInfo &info) {
                         QVERIFY(info.sweep);
                         graph.startRun(livePlotSetup(s.ctx, PlotSetup::Kind::Sweep,
                                                      info.valueCount, info.sweepMode,
                                                      info.passes));
                         QObject::connect(reporter, &RunReporter::rowsMeasured, &graph,
                                          &GraphWindow::addRows);
                     });

    SweepWindow *window = s.open(SweepMode::Frequency);
    s.settle();
    QVERIFY(!child<QPushButton>(window, "Cmd_FitCircuit")->isEnabled()); // nothing measured
    auto *list = child<QPlainTextEdit>(window, "Text_Data");
    list->setFocus();
    // Typed text has a line break where Return was pressed and none after the last value. Values
    // added by setDataFromAuto() each end with one.
    QTest::keyClicks(list, QStringLiteral("1E3"));
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClicks(list, QStringLiteral("2000"));
    QCOMPARE(window->listText(), QStringLiteral("1E3\r\n2000"));

    const QString result = s.dir + QStringLiteral("/result.csv");
    // Answers are taken from this queue when a file dialog is asked for, so it has to be filled
    // before Start. With nothing queued the dialog counts as cancelled.
    s.fileAnswers << result;
    child<QRadioButton>(window, "OpnMethod(0)")->click();
    child<QPushButton>(window, "Cmd(1)")->click();
    QTRY_VERIFY(s.messageTexts().contains(QString::fromLatin1(Msg::MeasurementFinished)));
    // Comparing the whole list also shows that no other message came before the finish message.
    QCOMPARE(s.messageTexts(), QStringList{QString::fromLatin1(Msg::MeasurementFinished)});
    QVERIFY(s.fileRequests.first().save);
    QCOMPARE(s.fileRequests.first().filter,
             QStringLiteral("Comma-Separated Files (*.csv)|*.csv|All files (*)|*|"));

    // Splitting at "\n" leaves the "\r" on each line and gives an empty last element after the
    // final line end: 1 header + 2 rows + 1 empty = 4.
    const QList<QByteArray> lines = fileBytes(result).split('\n');
    QCOMPARE(lines.size(), 4); // header, two rows, nothing after the last line end
    QCOMPARE(lines.at(0), QByteArray("Frequency,Z,deg,Vmoni,Imoni\r"));
    // The file keeps the setting as it was typed, "1E3" and not "1000"; the graph below gets the
    // number 1000.
    QVERIFY(lines.at(1).startsWith("1E3,"));
    QVERIFY(lines.at(2).startsWith("2000,"));
    QCOMPARE(lines.at(1).count(','), 4);
    QVERIFY(lines.at(3).isEmpty());
    QVERIFY(!shown.isEmpty());
    // The progress, in the window and in the main window's status line (cleared at the end).
    QCOMPARE(child<QLabel>(window, "Lbl_Progress")->text(), QStringLiteral("Point 2 of 2"));
    QVERIFY(status.contains(QStringLiteral("Frequency Characteristics: Point 2 of 2")));
    QCOMPARE(status.last(), QString());

    // The graph received the rows the file received: one point per row and parameter, the
    // same setting values and measured values.
    QTRY_COMPARE(graph.canvas()->model().rowCount(), qint64(2));
    // (A value the file received with the instrument's header in front is not a number: the
    // graph leaves it out and counts it.)
    QCOMPARE(graph.canvas()->graphCount(), 2);
    // Counts values in the file that are not plain numbers, for comparison with the graph's own
    // count of values it left out.
    qint64 leftOut = 0;
    // Series k belongs to file column 1 + k, since column 0 is the frequency: Z for k = 0 and deg
    // for k = 1. The two monitor columns are not plotted.
    for (int k = 0; k < 2; ++k) {
        QCPGraph *series = graph.canvas()->graph(k);
        // Advances separately from the row number because an unreadable value leaves no point. If
        // row 0 is left out, row 1 is the series' point 0.
        int point = 0;
        for (int r = 0; r < 2; ++r) {
            // trimmed() takes off the "\r", which would otherwise stay on the last field.
            const QList<QByteArray> fields = lines.at(1 + r).trimmed().split(',');
            bool number = false;
            const double value = fields.at(1 + k).toDouble(&number);
            if (!number) {
                ++leftOut;
                continue;
            }
            QCOMPARE(series->data()->at(point)->key, r == 0 ? 1000.0 : 2000.0);
            QCOMPARE(series->data()->at(point++)->value, value);
        }
        // Also rules out points beyond those that the file accounts for.
        QCOMPARE(series->dataCount(), point);
    }
    QCOMPARE(graph.canvas()->model().unreadableCount(), leftOut);

    // Back to idle.
    QVERIFY(!window->isRunning());
    QVERIFY(child<QPushButton>(window, "Cmd(1)")->isVisible());
    QVERIFY(!child<QPushButton>(window, "Cmd(2)")->isVisible());
    QVERIFY(list->isEnabled());
    QVERIFY(!s.ctx.windows.isMeasuring());
    QVERIFY(configurationEnabled);

    // The finished frequency sweep can be fitted: the request goes to the main window, without
    // a sheet for a text file.
    int asked = 0;
    // Starts as a real object so that finding it null afterwards proves the signal passed null,
    // and not that the handler failed to run.
    std::shared_ptr<FitSheetTarget> target = std::make_shared<FitSheetTarget>();
    QObject::connect(&s.ctx, &AppContext::circuitFitRequested,
                     [&](std::shared_ptr<FitSheetTarget> sheet) {
                         ++asked;
                         target = sheet;
                     });
    auto *fit = child<QPushButton>(window, "Cmd_FitCircuit");
    QVERIFY(fit->isEnabled());
    fit->click();
    QCOMPARE(asked, 1);
    QVERIFY(!target);
}

// Each sweep mode keeps its own note; the note typed goes with the run started.
void TstSweepWindow::noteIsKeptPerModeAndGoesWithTheRun()
{
    Session s(QStringLiteral("note"));
    s.store.saveScanOutputSetup(SweepMode::Frequency, false);
    // A note stored for another mode must neither appear in the frequency window nor be
    // overwritten by its run.
    s.store.saveScanMeasNote(SweepMode::VoltageV, QStringLiteral("the voltage sweep's"));
    SweepWindow *window = s.open(SweepMode::Frequency);
    s.settle();
    auto *note = child<QLineEdit>(window, "noteEdit");
    QVERIFY(note->text().isEmpty());
    note->setText(QStringLiteral("C12 after bake"));
    auto *list = child<QPlainTextEdit>(window, "Text_Data");
    list->setPlainText(QStringLiteral("1000\n2000"));
    s.fileAnswers << s.dir + QStringLiteral("/note.csv");
    child<QRadioButton>(window, "OpnMethod(0)")->click();
    // Notes whether the field can be edited at the moment the run reports that it is running. One
    // entry of false means a single start with the field already locked.
    QList<bool> editableWhileRunning;
    QObject::connect(window, &SweepWindow::runningChanged, [&](bool running) {
        if (running)
            editableWhileRunning << note->isEnabled();
    });
    child<QPushButton>(window, "Cmd(1)")->click();
    QTRY_VERIFY(s.messageTexts().contains(QString::fromLatin1(Msg::MeasurementFinished)));
    QCOMPARE(editableWhileRunning, QList<bool>{false}); // the run's note cannot change under it
    QVERIFY(note->isEnabled());

    // A reference into the window, so it has to be read before the window is closed further down.
    const RunDescription &run = window->runDescription();
    QCOMPARE(run.note, QStringLiteral("C12 after bake"));
    QCOMPARE(run.kind, RunKind::Sweep);
    QCOMPARE(run.mode, QStringLiteral("frequency"));
    // The description holds the settings as text, one entry for each line of the list.
    QCOMPARE(run.settingValues, (QStringList{"1000", "2000"}));
    QVERIFY(run.start.isValid());
    QCOMPARE(s.store.getScanMeasNote(SweepMode::Frequency), QStringLiteral("C12 after bake"));
    QCOMPARE(s.store.getScanMeasNote(SweepMode::VoltageV), QStringLiteral("the voltage sweep's"));

    // Another mode's window shows that mode's note.
    child<QPushButton>(window, "Cmd(0)")->click();
    // The window is entered as busy until it has closed, so the next one is opened after that. The
    // old window and its note field must not be used from here on.
    QTRY_VERIFY(!s.ctx.windows.isBusy(WindowTable::SweepWindow));
    window = s.open(SweepMode::VoltageV);
    QCOMPARE(child<QLineEdit>(window, "noteEdit")->text(), QStringLiteral("the voltage sweep's"));
}

// After a frequency sweep the window's status line gives the Kramers-Kronig check of the
// spectrum measured (the simulated capacitor passes); a sweep too short for it says so.
void TstSweepWindow::validityCheckAfterFrequencySweep()
{
    Session s(QStringLiteral("validity"));
    s.store.saveScanOutputSetup(SweepMode::Frequency, false);
    SweepWindow *window = s.open(SweepMode::Frequency);
    s.settle();
    auto *validity = child<QLabel>(window, "Lbl_Validity");
    QVERIFY(validity->text().isEmpty());
    window->clearTextBox();
    // Spreads 25 points evenly on a logarithmic scale from 100 to 100000, 8 steps to a decade: i =
    // 0 gives "100", i = 12 gives "3162.3" and i = 24 gives "1e+05", since five digits make the
    // 'g' format switch to an exponent.
    for (int i = 0; i < 25; ++i)
        window->setDataFromAuto(QString::number(100 * std::pow(1000.0, i / 24.0), 'g', 5));
    s.fileAnswers << s.dir + QStringLiteral("/spectrum.csv");
    child<QRadioButton>(window, "OpnMethod(0)")->click();
    child<QPushButton>(window, "Cmd(1)")->click();
    QTRY_VERIFY(s.messageTexts().contains(QString::fromLatin1(Msg::MeasurementFinished)));
    // The result may appear after the finish message, so it is waited for. Only the start of the
    // text is compared because the noise figure depends on the measured values.
    QTRY_VERIFY2(validity->text().startsWith(QStringLiteral("Kramers-Kronig check: valid: noise ")),
                 qPrintable(validity->text()));

    // The second run uses the same window and has to replace the first verdict. Its 2 points are
    // fewer than the 9 the check needs.
    window->clearTextBox();
    window->setDataFromAuto(QStringLiteral("1000"));
    window->setDataFromAuto(QStringLiteral("2000"));
    s.fileAnswers << s.dir + QStringLiteral("/short.csv");
    child<QPushButton>(window, "Cmd(1)")->click();
    QTRY_COMPARE(validity->text(),
                 QStringLiteral(
                     "Kramers-Kronig check: 2 usable points; the check needs at least 9"));
}

// Puts faulty entries into the list and checks that Start refuses it, names the kind of fault and
// selects the text concerned.
void TstSweepWindow::listFaultSelectsTheOffendingText()
{
    Session s(QStringLiteral("fault"), false);
    SweepWindow *window = s.open(SweepMode::Frequency);
    s.settle();
    window->setDataFromAuto(QStringLiteral("100"));
    // One below 42, the lowest frequency. The next entry is faulty as well, but the list is
    // checked from the top and stops at the first fault, so one message is expected.
    window->setDataFromAuto(QStringLiteral("41"));
    window->setDataFromAuto(QStringLiteral("1,000"));
    child<QPushButton>(window, "Cmd(1)")->click();
    QTRY_COMPARE(s.messageTexts(), QStringList{QString::fromLatin1(Msg::OutOfRange)});
    auto *list = child<QPlainTextEdit>(window, "Text_Data");
    QCOMPARE(list->textCursor().selectedText(), QStringLiteral("41"));

    window->clearTextBox();
    window->setDataFromAuto(QStringLiteral("100"));
    window->setDataFromAuto(QStringLiteral("1,000"));
    child<QPushButton>(window, "Cmd(1)")->click();
    QTRY_COMPARE(s.messageTexts().size(), 2);
    QCOMPARE(s.messageTexts().last(), QString::fromLatin1(Msg::InvalidCharacter));
    QCOMPARE(list->textCursor().selectedText(), QStringLiteral(","));
    // Positions count a line break in the editor as one character, although listText() gives two:
    // "100" and its break take 0 to 3, "1" is at 4 and the comma at 5.
    QCOMPARE(list->textCursor().selectionStart(), 5);
    QVERIFY(!window->isRunning());
}

void TstSweepWindow::cancelledResultFileStartsNoRun()
{
    Session s(QStringLiteral("cancel"), false);
    SweepWindow *window = s.open(SweepMode::Frequency);
    s.settle();
    // Drops the commands sent while opening, so that the list read below begins with those of
    // Start.
    s.channel->clearSent();
    window->setDataFromAuto(QStringLiteral("100"));
    // No file answer is queued, so the dialog that Start brings up returns as cancelled.
    child<QRadioButton>(window, "OpnMethod(0)")->click();
    child<QPushButton>(window, "Cmd(1)")->click();
    QTRY_COMPARE(s.fileRequests.size(), 1);
    // Gives a run that started in spite of the cancelled dialog time to send its commands before
    // the checks.
    s.settle();
    QVERIFY(s.messageTexts().isEmpty());
    QVERIFY(!window->isRunning());
    // Only the setting queries of Start reached the instrument.
    const QStringList sent = s.channel->sent();
    // Start queries the instrument's settings before it asks for the file, so these are present.
    // TRIG EXT would mean that the run itself had begun.
    QCOMPARE(sent.first(), QStringLiteral("Freq?"));
    QCOMPARE(sent.last(), QStringLiteral("SPEE?"));
    QVERIFY(!sent.contains(QStringLiteral("TRIG EXT")));
}

// Uses the default destination, the new sheet, with no sheet thread installed. Start has to end
// with the not-found message before the instrument is set up for triggering.
void TstSweepWindow::excelNotReachable()
{
    Session s(QStringLiteral("excel"), false);
    SweepWindow *window = s.open(SweepMode::CurrentCC);
    s.settle();
    s.channel->clearSent();
    window->setDataFromAuto(QStringLiteral("0.001"));
    child<QPushButton>(window, "Cmd(1)")->click();
    QTRY_COMPARE(s.messageTexts(), QStringList{SpreadsheetProgram::notFoundMessage()});
    QTRY_VERIFY(!window->isRunning());
    QVERIFY(!s.channel->sent().contains(QStringLiteral("TRIG EXT")));
}

void TstSweepWindow::newSheetDestinationReachesTheSpreadsheet()
{
    Session s(QStringLiteral("sheet"), false);
    auto sheet = std::make_shared<MemorySpreadsheet>();
    // Installed before Start; without it the run would end as in excelNotReachable().
    s.ctx.sheetThread = std::make_shared<SheetThread>(sheet);
    // Turns on the chart that is counted and whose axis title is checked below.
    s.store.saveGraphOnOff(1);
    SweepWindow *window = s.open(SweepMode::CurrentCC);
    s.settle();
    window->setDataFromAuto(QStringLiteral("0.001"));
    child<QRadioButton>(window, "OpnMethod(1)")->setChecked(true);
    QCOMPARE(child<QRadioButton>(window, "OpnMethod(1)")->text(), SpreadsheetProgram::name());
    child<QPushButton>(window, "Cmd(1)")->click();
    QTRY_COMPARE(s.messageTexts(), QStringList{QString::fromLatin1(Msg::MeasurementFinished)});
    QTRY_VERIFY(!window->isRunning());
    // The finish message can come while the sheet thread still has work queued. Cells are read
    // after it is idle.
    s.ctx.sheetThread->waitIdle(std::chrono::seconds(10));
    // The current sweep's sheet, its header, one data row and its chart.
    QCOMPARE(sheet->sheetNames().first(), QStringLiteral("Current Characteristics 1"));
    const auto out = sheet->sheet(QStringLiteral("Current Characteristics 1"));
    QCOMPARE(out.cells.value({0, 0}), QStringLiteral("Current"));
    // Keys are column, then row: {0, 1} is the first column of the row below the header, and holds
    // the setting as text.
    QCOMPARE(out.cells.value({0, 1}), QStringLiteral("0.001"));
    QVERIFY(out.frozen);
    QCOMPARE(sheet->charts().size(), 1);
    QCOMPARE(sheet->charts().first().axes[ChartAxis::X].title,
             std::optional<QString>(QStringLiteral("Current(A)")));
    QVERIFY(!child<QPushButton>(window, "Cmd_FitCircuit")->isEnabled()); // not a frequency sweep
}

// A frequency sweep into a new sheet: Fit Circuit... names the workbook and sheet it wrote,
// the columns of its rows and its chart, for the fit to be written beside them.
void TstSweepWindow::frequencySheetRunCanBeFitted()
{
    Session s(QStringLiteral("fit-sheet"), false);
    auto sheet = std::make_shared<MemorySpreadsheet>();
    s.ctx.sheetThread = std::make_shared<SheetThread>(sheet);
    s.store.saveGraphOnOff(1);
    SweepWindow *window = s.open(SweepMode::Frequency);
    s.settle();
    window->setDataFromAuto(QStringLiteral("1000"));
    window->setDataFromAuto(QStringLiteral("2000"));
    child<QRadioButton>(window, "OpnMethod(1)")->setChecked(true);
    child<QPushButton>(window, "Cmd(1)")->click();
    QTRY_COMPARE(s.messageTexts(), QStringList{QString::fromLatin1(Msg::MeasurementFinished)});
    QTRY_VERIFY(!window->isRunning());
    s.ctx.sheetThread->waitIdle(std::chrono::seconds(10));

    // Connected after the run, since the signal is sent when Fit Circuit... is clicked.
    std::shared_ptr<FitSheetTarget> target;
    QObject::connect(&s.ctx, &AppContext::circuitFitRequested,
                     [&](std::shared_ptr<FitSheetTarget> asked) { target = asked; });
    child<QPushButton>(window, "Cmd_FitCircuit")->click();
    QVERIFY(target);
    QCOMPARE(target->sheetName, QStringLiteral("Frequency Characteristics 1"));
    QCOMPARE(target->bookName, sheet->activeWorkbookName());
    // A default cell, the top left one: the run's block begins at the start of the new sheet.
    QCOMPARE(target->origin, SheetCell{});
    QVERIFY(target->dataColumns >= 3); // frequency and two parameters at least
    const auto header = sheet->sheet(target->sheetName).cells;
    QCOMPARE(header.value({0, 0}), QStringLiteral("Frequency"));
    // Pins the width from both sides: the last counted column has a caption and the one after it
    // has none. With 3 columns, {2, 0} is filled and {3, 0} is empty.
    QVERIFY(!header.value({target->dataColumns - 1, 0}).isEmpty());
    QVERIFY(header.value({target->dataColumns, 0}).isEmpty());
    // The fit gets as many captions as the value rows currently offer for this selection and
    // model.
    QCOMPARE(target->captions.size(),
             s.ctx.valueRows.captions(s.ctx.selection, s.ctx.modelIndex).size());
    QVERIFY(target->options.create);
}

// The office hangs on the first data row: the sweep still ends with its own end steps, and
// its end message says the rows after that were not written.
void TstSweepWindow::spreadsheetThatStopsAnsweringIsReported()
{
    // Test mode moves the standard locations to a separate place, so recovery files stay out of
    // the user's own data. It is a setting of the whole process and remains on for the tests that
    // follow.
    QStandardPaths::setTestModeEnabled(true); // the run's recovery file
    Session s(QStringLiteral("sheet-hung"), false);
    auto sheet = std::make_shared<MemorySpreadsheet>();
    // The header takes the first writeCells and data row 1 the second, so holding from the second
    // one on lets the header through and blocks the first row.
    sheet->holdOperation(QStringLiteral("writeCells"), 2);
    s.ctx.sheetThread = std::make_shared<SheetThread>(sheet);
    // Shortens the time after which a silent spreadsheet is given up, so the test does not have to
    // sit out the normal one.
    s.ctx.sheetStall = std::chrono::milliseconds(300);
    SweepWindow *window = s.open(SweepMode::CurrentCC);
    s.settle();
    window->setDataFromAuto(QStringLiteral("0.001"));
    window->setDataFromAuto(QStringLiteral("0.002"));
    child<QRadioButton>(window, "OpnMethod(1)")->setChecked(true);
    child<QPushButton>(window, "Cmd(1)")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!s.messageTexts().isEmpty(), 10000);
    QCOMPARE(s.messageTexts().size(), 1);
    const QString message = s.messageTexts().first();
    // The run's normal end text comes first and the spreadsheet's failure is added on a new line,
    // both in the single message.
    QVERIFY2(message.startsWith(QString::fromLatin1(Msg::MeasurementFinished) +
                                QStringLiteral("\r\n") +
                                SpreadsheetProgram::stoppedAnsweringMessage()),
             qPrintable(message));
    // Which rows the sheet lacks, and where they all are.
    QVERIFY2(message.contains(QStringLiteral("from data row 1 on")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("talvo-lcr/runs/")), qPrintable(message));
    QTRY_VERIFY(!window->isRunning());
    // The instrument gets its closing command even though the sheet no longer answers.
    QCOMPARE(s.channel->sent().last(), QStringLiteral("TRIG INT"));
    // Frees the operation that is still held, so the sheet thread is not left blocked in it when
    // the session is torn down.
    sheet->release();
}

// The workbook is closed after the first point: the program hears of it while the sweep goes
// on, with the first row the sheet lacks and the recovery file that holds them all.
void TstSweepWindow::sheetThatGoesAwayIsSaidAtOnce()
{
    QStandardPaths::setTestModeEnabled(true); // the run's recovery file
    Session s(QStringLiteral("sheet-lost"), false);
    auto sheet = std::make_shared<MemorySpreadsheet>();
    s.ctx.sheetThread = std::make_shared<SheetThread>(sheet);
    QStringList told;
    connect(&s.ctx, &AppContext::sheetLost, this,
            [&told](const QString &message) { told << message; });
    // The failure is armed by the progress text "Point 1 of 3", so writing works up to then. Which
    // row is the first to fail depends on how far the sheet thread has come, so the message is
    // checked for "from data row " without a number.
    connect(&s.ctx, &AppContext::runStatusChanged, this, [&sheet](const QString &status) {
        if (status.contains(QStringLiteral("1 of")))
            sheet->failOperation(QStringLiteral("writeCells"));
    });
    SweepWindow *window = s.open(SweepMode::CurrentCC);
    s.settle();
    window->setDataFromAuto(QStringLiteral("0.001"));
    window->setDataFromAuto(QStringLiteral("0.002"));
    window->setDataFromAuto(QStringLiteral("0.003"));
    child<QRadioButton>(window, "OpnMethod(1)")->setChecked(true);
    child<QPushButton>(window, "Cmd(1)")->click();
    // Waits for the report first and for the end of the run afterwards.
    QTRY_COMPARE_WITH_TIMEOUT(told.size(), 1, 10000);
    QVERIFY2(told.first().contains(QStringLiteral("from data row ")), qPrintable(told.first()));
    QVERIFY2(told.first().contains(QStringLiteral("talvo-lcr/runs/")), qPrintable(told.first()));
    QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), 10000);
    // Losing the sheet does not cut the run's closing steps short.
    QCOMPARE(s.channel->sent().last(), QStringLiteral("TRIG INT"));
    QCOMPARE(told.size(), 1); // said once, however many rows follow
}

// The two rows differ in whether the folder for recovery copies can be created.
void TstSweepWindow::recoveryCopyOfASheetRun_data()
{
    QTest::addColumn<bool>("folderBlocked");
    QTest::newRow("kept") << false;
    QTest::newRow("folder cannot be made") << true;
}

// A sheet run keeps its recovery copy locked while it runs; once it has ended with every row
// in the sheet, the lock is gone (though the window keeps the run for its fit) and the copy is
// marked as kept elsewhere. A copy that cannot be kept is said at the start; the run goes on.
void TstSweepWindow::recoveryCopyOfASheetRun()
{
    QFETCH(bool, folderBlocked);
    QStandardPaths::setTestModeEnabled(true); // the run's recovery file
    Session s(QStringLiteral("sheet-recovery"), false);
    const QByteArray home = qgetenv("HOME");
    // The guard puts HOME back on each way out of the test, including the early return below and a
    // failed check, so later tests do not inherit the blocked folder.
    const auto restore = qScopeGuard([&] { qputenv("HOME", home); });
    const QString blocker = s.dir + QStringLiteral("/home");
    if (folderBlocked) {
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly)); // a plain file where the home folder would be
        // No folder can be created beneath a plain file, which makes the recovery folder
        // impossible without depending on access rights.
        qputenv("HOME", QFile::encodeName(blocker));
    }
    // Worked out after HOME may have changed, because the standard data location lies below it.
    const QDir runs(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                    QStringLiteral("/talvo-lcr/runs"));
    // Copies from earlier runs may already be in the folder, so the test looks at the names added
    // and not at the total.
    const QStringList before = runs.entryList(QDir::Files);
    auto sheet = std::make_shared<MemorySpreadsheet>();
    s.ctx.sheetThread = std::make_shared<SheetThread>(sheet);
    QStringList warned;
    connect(&s.ctx, &AppContext::recoveryCopyLost, this,
            [&warned](const QString &message) { warned << message; });
    SweepWindow *window = s.open(SweepMode::CurrentCC);
    s.settle();
    window->setDataFromAuto(QStringLiteral("0.001"));
    window->setDataFromAuto(QStringLiteral("0.002"));
    child<QRadioButton>(window, "OpnMethod(1)")->setChecked(true);
    child<QPushButton>(window, "Cmd(1)")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!s.messageTexts().isEmpty(), 10000);
    QCOMPARE(s.messageTexts().first(), QString::fromLatin1(Msg::MeasurementFinished));
    QStringList added = runs.entryList(QDir::Files);
    for (const QString &name : before)
        added.removeOne(name);
    if (folderBlocked) {
        // The warning is given once and names the path in the way, while the finish message above
        // shows that the run was completed.
        QCOMPARE(warned.size(), 1);
        QVERIFY2(warned.first().contains(blocker), qPrintable(warned.first()));
        QVERIFY(added.isEmpty());
        return;
    }
    QVERIFY(warned.isEmpty());
    // The copy and its ".saved" mark. A lock file still listed beside them would make it three.
    // Names come sorted, so "x.csv" stands before "x.csv.saved".
    QCOMPARE(added.size(), 2);
    QVERIFY2(added.at(0).endsWith(QLatin1String(".csv")) &&
                 added.at(1) == added.at(0) + QStringLiteral(".saved"),
             qPrintable(added.join(QLatin1Char(' '))));
}

void TstSweepWindow::stopDuringStepWait()
{
    Session s(QStringLiteral("stop"), false);
    // Much longer than the test is prepared to wait, so the run can end in time only if Stop
    // interrupts the pause between points.
    s.store.saveScanMeasInterval(SweepMode::Frequency, 30); // 30 s from one trigger to the next
    s.store.saveScanOutputSetup(SweepMode::Frequency, false);
    SweepWindow *window = s.open(SweepMode::Frequency);
    s.settle();
    window->setDataFromAuto(QStringLiteral("100"));
    window->setDataFromAuto(QStringLiteral("200"));
    const QString result = s.dir + QStringLiteral("/stopped.csv");
    s.fileAnswers << result;
    child<QRadioButton>(window, "OpnMethod(0)")->click();
    child<QPushButton>(window, "Cmd(1)")->click();
    QTRY_VERIFY(window->isRunning());
    // The label already shows the second value while the run waits for its trigger: the first
    // point is done and the pause has begun.
    QTRY_COMPARE(child<QLabel>(window, "Lbl_Volue")->text(), QStringLiteral("200"));
    QVERIFY(s.ctx.windows.isMeasuring());
    // The window cannot be closed with its own button while a run is going on.
    QVERIFY(!child<QPushButton>(window, "Cmd(0)")->isVisible());
    child<QPushButton>(window, "Cmd(2)")->click();
    QTRY_VERIFY(!window->isRunning());
    // A stopped run ends with the same message as one that went through its whole list.
    QCOMPARE(s.messageTexts(), QStringList{QString::fromLatin1(Msg::MeasurementFinished)});
    QCOMPARE(fileBytes(result).count('\n'), 2); // header and the first row
    QCOMPARE(s.channel->sent().last(), QStringLiteral("TRIG INT"));
}

void TstSweepWindow::listFiles()
{
    Session s(QStringLiteral("files"), false);
    SweepWindow *window = s.open(SweepMode::VoltageV);
    s.settle();
    const QString loaded = s.dir + QStringLiteral("/loaded.txt");
    // Has a blank line and no final line end. Loading drops the blank one and ends each value with
    // "\r\n", as checked below.
    writeFile(loaded, "100\r\n\r\n1000");
    s.fileAnswers << loaded;
    // An empty name makes the window ask for the file; a given path, as used further down, is read
    // without a dialog.
    window->readDataFromFile(QString()); // File menu: Open a Settings File
    QCOMPARE(s.fileRequests.last().title, QStringLiteral("Load from file"));
    QCOMPARE(s.fileRequests.last().filter,
             QStringLiteral("Settings File (*.txt)|*.txt|All files (*)|*|"));
    QVERIFY(!s.fileRequests.last().save);
    QCOMPARE(window->listText(), QStringLiteral("100\r\n1000\r\n"));
    QCOMPARE(s.store.getScanMeasFile(SweepMode::VoltageV), loaded); // remembered for mode 1 only
    // The other mode still points to its default list in the program folder.
    QCOMPARE(s.store.getScanMeasFile(SweepMode::VoltageCV),
             ConfigStore::programFolder() + QStringLiteral("volt.txt"));

    // Saving writes the list exactly as held and remembers nothing.
    window->clearTextBox();
    window->setDataFromAuto(QStringLiteral("100"));
    window->setDataFromAuto(QStringLiteral("200"));
    const QString saved = s.dir + QStringLiteral("/saved.txt");
    s.fileAnswers << saved;
    window->writeDataToFile();
    QCOMPARE(s.fileRequests.last().title, QStringLiteral("Save to File"));
    QVERIFY(s.fileRequests.last().save);
    QCOMPARE(fileBytes(saved), QByteArray("100\r\n200\r\n"));
    QCOMPARE(s.store.getScanMeasFile(SweepMode::VoltageV), loaded);
    // A name typed without an extension is saved as a settings file.
    s.fileAnswers << s.dir + QStringLiteral("/noext");
    window->writeDataToFile();
    QCOMPARE(fileBytes(s.dir + QStringLiteral("/noext.txt")), QByteArray("100\r\n200\r\n"));

    // Cancelling changes nothing; an unreadable file gives the message and keeps the list.
    window->readDataFromFile(QString());
    // The queue was used up by the saves, so the call above this one counts as cancelled. A folder
    // exists but cannot be read as a list, which gives the error message.
    window->readDataFromFile(s.dir); // a folder
    QCOMPARE(s.messageTexts(), QStringList{QString::fromLatin1(Msg::ReadingFileError)});
    QCOMPARE(window->listText(), QStringLiteral("100\r\n200\r\n"));
    // The parent folders do not exist and saving does not create them, so the write fails.
    s.fileAnswers << s.dir + QStringLiteral("/no/such/folder.txt");
    window->writeDataToFile();
    QCOMPARE(s.messageTexts().last(), QString::fromLatin1(Msg::SavingFileError));
}

void TstSweepWindow::autoAndClearText()
{
    Session s(QStringLiteral("autotext"), false);
    SweepWindow *window = s.open(SweepMode::Frequency);
    s.settle();
    window->setDataFromAuto(QStringLiteral("100"));
    window->setDataFromAuto(QStringLiteral("1000"));
    QCOMPARE(window->listText(), QStringLiteral("100\r\n1000\r\n"));
    // Values are appended to what the list holds, so the list has to be cleared for "42" to stand
    // alone.
    window->clearTextBox();
    window->setDataFromAuto(QStringLiteral("42"));
    QCOMPARE(window->listText(), QStringLiteral("42\r\n"));
}

void TstSweepWindow::optionDialog()
{
    Session s(QStringLiteral("options"), false);
    // Works on the store alone, without a sweep window; load() picks the mode whose options are
    // shown and later saved.
    OptionDialog dialog(s.store);
    dialog.load(SweepMode::VoltageV);
    QCOMPARE(dialog.windowTitle(),
             QStringLiteral("Voltage Characteristics [V Mode] - Option Settings"));
    auto *interval = child<QLineEdit>(&dialog, "Txt_Interval");
    auto *count = child<QLineEdit>(&dialog, "Txt_ContCount");
    auto *repeatInterval = child<QLineEdit>(&dialog, "Txt_ContInterval");
    QCOMPARE(interval->text(), QStringLiteral("0"));
    QCOMPARE(count->text(), QStringLiteral("1"));
    // The repetition count can be edited only after Chk_Cont is switched on.
    QVERIFY(!count->isEnabled());
    QVERIFY(child<QCheckBox>(&dialog, "Chk_OutSet")->isChecked());

    // Key filters: one "." in the step interval, none in the repetition boxes.
    interval->clear();
    // The second "." and the "x" are refused key by key, so "0.5.x5" leaves "0.55".
    QTest::keyClicks(interval, QStringLiteral("0.5.x5"));
    QCOMPARE(interval->text(), QStringLiteral("0.55"));
    child<QCheckBox>(&dialog, "Chk_Cont")->click();
    QVERIFY(count->isEnabled());
    count->clear();
    // A count is a whole number: the "." and the "a" are refused and "12" remains.
    QTest::keyClicks(count, QStringLiteral("1.2a"));
    QCOMPARE(count->text(), QStringLiteral("12"));
    repeatInterval->clear();
    // Digits pass the key filter, so the excessive interval is caught when OK is pressed.
    QTest::keyClicks(repeatInterval, QStringLiteral("40000"));

    child<QPushButton>(&dialog, "Cmd_Ok")->click();
    QCOMPARE(s.messageTexts(), QStringList{QString::fromLatin1(Msg::NumericalValueOutOfRange)});
    // One bad field holds back the valid ones too: the count is still 1 although 12 had been
    // entered.
    QCOMPARE(s.store.getScanMeasContinuousCount(SweepMode::VoltageV), 1); // nothing stored

    repeatInterval->setText(QStringLiteral("10"));
    child<QCheckBox>(&dialog, "Chk_Moni")->click();
    child<QPushButton>(&dialog, "Cmd_Ok")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(s.store.getScanMeasInterval(SweepMode::VoltageV), 0.55f);
    QVERIFY(s.store.getScanMeasContinuous(SweepMode::VoltageV));
    QCOMPARE(s.store.getScanMeasContinuousCount(SweepMode::VoltageV), 12);
    QCOMPARE(s.store.getScanMeasContinuousInterval(SweepMode::VoltageV), 10);
    QVERIFY(s.store.getScanMeasMonitor(SweepMode::VoltageV));
    // Options are stored per mode, so the monitor choice for the voltage sweep leaves the
    // frequency sweep alone.
    QVERIFY(!s.store.getScanMeasMonitor(SweepMode::Frequency));
}

void TstSweepWindow::autoSetupDialog()
{
    Session s(QStringLiteral("autosetup"), false);
    SweepWindow *window = s.open(SweepMode::Frequency);
    s.settle();
    // A known entry in the list, so that the checks can tell an untouched list from a replaced
    // one.
    window->setDataFromAuto(QStringLiteral("1"));

    auto *dialog = new AutoSetupDialog(s.ctx, window);
    // Fills the fields for the window's mode without showing the dialog; showForm() is used
    // further down where it has to be on screen.
    dialog->load();
    // Nothing stored: the full range of the mode, count 1, linear.
    QCOMPARE(child<QLineEdit>(dialog, "Text_Start")->text(), QStringLiteral("42"));
    QCOMPARE(child<QLineEdit>(dialog, "Text_Stop")->text(), QStringLiteral("5000000"));
    QCOMPARE(child<QLineEdit>(dialog, "Text_Data")->text(), QStringLiteral("1"));
    QVERIFY(child<QRadioButton>(dialog, "Opt_kind(0)")->isChecked());

    // A count out of range: message, nothing generated.
    child<QLineEdit>(dialog, "Text_Start")->setText(QStringLiteral("100"));
    child<QLineEdit>(dialog, "Text_Stop")->setText(QStringLiteral("100000"));
    child<QLineEdit>(dialog, "Text_Data")->setText(QStringLiteral("0"));
    child<QPushButton>(dialog, "cmd_set")->click();
    QTRY_COMPARE(s.messageTexts(), QStringList{QString::fromLatin1(Msg::OutOfRange)});
    QCOMPARE(window->listText(), QStringLiteral("1\r\n"));

    // The dialog is destroyed after an accepted OK. The guard turns null then, and the plain
    // pointer must not be used afterwards.
    QPointer<AutoSetupDialog> guard(dialog);
    child<QLineEdit>(dialog, "Text_Data")->setText(QStringLiteral("4"));
    child<QRadioButton>(dialog, "Opt_kind(1)")->click();
    child<QPushButton>(dialog, "cmd_set")->click();
    QTRY_VERIFY(guard.isNull());
    // Four logarithmic points from 100 to 100000 have three equal steps, each a factor of 10. The
    // earlier entry "1" is replaced and not added to.
    QCOMPARE(window->listText(), QStringLiteral("100\r\n1000\r\n10000\r\n100000\r\n"));
    const ConfigStore::SweepAuto stored = s.store.getSweepAuto(SweepMode::Frequency);
    QCOMPARE(stored.start, 100.0);
    QCOMPARE(stored.end, 100000.0);
    QCOMPARE(stored.num, 4);
    QVERIFY(stored.logarithmic);

    // Escape closes the dialog as Cancel does: nothing generated, nothing stored.
    auto *second = new AutoSetupDialog(s.ctx, window);
    QPointer<AutoSetupDialog> secondGuard(second);
    second->showForm();
    child<QLineEdit>(second, "Text_Data")->setText(QStringLiteral("9"));
    QTest::keyClick(child<QLineEdit>(second, "Text_Data"), Qt::Key_Escape);
    QTRY_VERIFY(secondGuard.isNull());
    QCOMPARE(window->listText(), QStringLiteral("100\r\n1000\r\n10000\r\n100000\r\n"));
    // Still the count stored by OK and not the 9 typed before Escape.
    QCOMPARE(s.store.getSweepAuto(SweepMode::Frequency).num, 4);
}

// Auto Setup left open while a sweep runs: OK is unavailable, the dialog says why, and the
// list stays as typed; after the run OK is offered again.
void TstSweepWindow::autoSetupWaitsForTheRun()
{
    Session s(QStringLiteral("autorun"));
    s.store.saveScanMeasInterval(SweepMode::Frequency,
                                 0.5f); // a step interval keeps the run going a while
    SweepWindow *window = s.open(SweepMode::Frequency);
    s.settle();
    // One call with line breaks inside adds three settings. The list adds the final line end
    // itself.
    window->setDataFromAuto(QStringLiteral("100\r\n200\r\n300"));
    auto *dialog = new AutoSetupDialog(s.ctx, window);
    // Shows at the end that the dialog stayed open through the run.
    QPointer<AutoSetupDialog> guard(dialog);
    dialog->showForm();
    auto *ok = child<QPushButton>(dialog, "cmd_set");
    auto *note = child<QLabel>(dialog, "Lbl_RunningNote");
    QVERIFY(ok->isEnabled() && !note->isVisible());

    s.fileAnswers << s.dir + QStringLiteral("/auto.csv");
    child<QRadioButton>(window, "OpnMethod(0)")->click();
    child<QPushButton>(window, "Cmd(1)")->click();
    // The run begins some time after the click, so the state of the dialog is read once the window
    // reports that it is running.
    QTRY_VERIFY(window->isRunning());
    QVERIFY(!ok->isEnabled());
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(), QStringLiteral("OK is unavailable while a measurement is running."));
    // A click on the disabled button must have no effect. Had it worked, the list compared at the
    // end would have been replaced.
    QTest::mouseClick(ok, Qt::LeftButton);
    // Allows 10 s because the step interval of half a second adds to the measuring time of the
    // three points.
    QTRY_VERIFY_WITH_TIMEOUT(s.messageTexts().contains(
                                 QString::fromLatin1(Msg::MeasurementFinished)),
                             10000);
    QVERIFY(ok->isEnabled() && !note->isVisible());
    QVERIFY(guard);
    QCOMPARE(window->listText(), QStringLiteral("100\r\n200\r\n300\r\n"));
}

QTEST_MAIN(TstSweepWindow)
#include "tst_sweepwindow.moc"
