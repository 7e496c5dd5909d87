/*
 * Drives the single-acquisition window through its widgets, looked up by object name, and checks
 * what reached the instrument channel, the result file, the in-memory spreadsheet and the settings
 * store. Fixture has the instrument rig and the recorded dialogs as bases, so a test reaches the
 * context, store, channel, messages and window through one object. Settings are stored before
 * open(); OK then leads from panel 0 to panel 1, Enter acquires, and End or Cancel closes. Closing
 * and instrument traffic both finish later than the click that starts them, so tests wait for the
 * window pointer to become null and for the instrument to be idle before reading results.
 */
#include "DialogAnswers.h"
#include "InstrumentRig.h"
#include "MemorySpreadsheet.h"
#include "TestFiles.h"
#include "core/Messages.h"
#include "core/output/Destinations.h"
#include "gui/app/SpreadsheetStarts.h"
#include "gui/single/SingleWindow.h"
#include "sheet/SheetThread.h"
#include "sheet/SpreadsheetProgram.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// The single acquisition window on the simulated instrument, with the dialogs recorded.
struct Fixture : InstrumentRig, DialogAnswers {
    // Guarded because the window is destroyed after End or Cancel; tests take the pointer turning
    // null as the sign that closing is complete.
    QPointer<SingleWindow> window;

    explicit Fixture(const QString &name)
        : InstrumentRig(QStringLiteral("singlewindow-") + name, ModelIndex::M7660,
                        Answers::Simulated)
    {
        // The value rows are laid out from the parameter mask of the current selection and model
        // before a window is opened on the context.
        ctx.valueRows.layout(getParamMask(ctx.selection, ctx.modelIndex));
    }
    // Removes a window that a test left open. If it has already gone, the pointer is null and
    // delete does nothing. This body runs before the base destructors, so the window goes while
    // the context it uses still exists.
    ~Fixture() { delete window.data(); }

    // May be called again once the earlier window has gone, as the Enter test does. The fixture
    // remembers a single window, so a second call while one is open would lose track of the first.
    SingleWindow *open()
    {
        window = new SingleWindow(ctx);
        window->show();
        return window;
    }
    // Needs open() first. findChild gives null when no descendant has both this name and type T,
    // and callers use the result directly, so the window's object names and widget classes are
    // part of what these tests rely on.
    template <typename T>
    T *child(const QString &name) const
    {
        return window->findChild<T *>(name);
    }
    QPushButton *button(const char *name) const { return child<QPushButton>(QLatin1String(name)); }
    QWidget *panel(int i) const { return child<QWidget>(QStringLiteral("Picture1(%1)").arg(i)); }
    // The index is the stored destination number and not the position on screen: 1 is the
    // spreadsheet, shown first, and 0 is the text file, shown second.
    QRadioButton *method(int i) const
    {
        return child<QRadioButton>(QStringLiteral("OpnMethod(%1)").arg(i));
    }
    QRadioButton *trigger(int i) const
    {
        return child<QRadioButton>(QStringLiteral("OpnTrig(%1)").arg(i));
    }
    QLineEdit *file() const { return child<QLineEdit>(QStringLiteral("Txt_File")); }
    QLabel *starting() const { return child<QLabel>(QStringLiteral("Lbl_Starting")); }

    // An in-memory spreadsheet program that has to be started and answers only on release().
    std::shared_ptr<MemorySpreadsheet> slowStartingSheet()
    {
        auto sheet = std::make_shared<MemorySpreadsheet>();
        sheet->setStartsNewInstance(true);
        // The hold is set before the sheet thread exists, so the first attach cannot finish before
        // a test has seen the starting state.
        sheet->holdOperation(QStringLiteral("attach"));
        relaySpreadsheetStarts(*sheet, ctx);
        // The thread and the calling test share ownership of the sheet, which lets the test
        // release it and read its cells later.
        ctx.sheetThread = std::make_shared<SheetThread>(sheet);
        return sheet;
    }
};

} // namespace

// QtTest runs these slots in the order declared and calls okFailuresKeepTheSettingsPanel once per
// row of the _data slot of the same name. Each test opens its window through a Fixture of its own.
class TstSingleWindow : public QObject
{
    Q_OBJECT
private slots:
    void firstOpeningDefaults();
    void destinationOptionsFollowTheTable();
    void okFailuresKeepTheSettingsPanel_data();
    void okFailuresKeepTheSettingsPanel();
    void twoAcquisitionsWithEnter();
    void cancelSendsTrigIntAndStoresTheChoices();
    void worksheetRowsAtTheCursor();
    void cancelWhileTheSpreadsheetStarts();
};

void TstSingleWindow::firstOpeningDefaults()
{
    Fixture f(QStringLiteral("defaults"));
    f.open();
    QCOMPARE(f.window->objectName(), QStringLiteral("Frm_Single"));
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Acquire by pressing Enter"));
    // An open window is entered as busy in the window table but does not count as measuring.
    QVERIFY(f.ctx.windows.isBusy(WindowTable::SingleWindow));
    QVERIFY(!f.ctx.windows.isMeasuring());
    QVERIFY(f.panel(0)->isVisible());
    QVERIFY(!f.panel(1)->isVisible());
    QVERIFY(f.method(1)->isChecked());
    QVERIFY(f.file()->text().isEmpty());
    QVERIFY(!f.file()->isEnabled() && !f.button("Cmd_File")->isEnabled());
    QVERIFY(f.trigger(0)->isChecked());
    QVERIFY(!f.child<QCheckBox>(QStringLiteral("Chk_Moni"))->isChecked());
    // Enter on the settings panel acquires nothing.
    QTest::keyClick(f.window, Qt::Key_Return);
    // The panel check below is already true at this point, so a retrying check would pass at once.
    // The fixed wait gives an unwanted acquisition time to show itself.
    QTest::qWait(20);
    QVERIFY(f.panel(0)->isVisible());
    QVERIFY(f.messages.isEmpty());

    // The text-file choice enables the file controls.
    f.method(0)->click();
    QVERIFY(f.file()->isEnabled() && f.button("Cmd_File")->isEnabled());
}

// The destination options, top to bottom, are the table's rows offered for single
// acquisitions, each named by the single window's stored number: the cursor, then the text
// file; the JSON lines of the command line are not among them.
void TstSingleWindow::destinationOptionsFollowTheTable()
{
    Fixture f(QStringLiteral("options"));
    f.open();
    // The expected names are built from the table in its own order, leaving out rows with a
    // negative stored number. The literal list that follows pins the result, so a change of the
    // table is noticed too.
    QStringList expected;
    for (const Destination &row : destinations())
        if (row.singleStored >= 0)
            expected << QStringLiteral("OpnMethod(%1)").arg(row.singleStored);
    QCOMPARE(expected,
             QStringList({QStringLiteral("OpnMethod(1)"), QStringLiteral("OpnMethod(0)")}));
    // findChildren returns the buttons in child order, so the comparison depends on the window
    // adding them from top to bottom. Radio buttons nested deeper in the frame are left out.
    QStringList shown;
    for (QRadioButton *button : f.child<QWidget>(QStringLiteral("Frame1(0)"))
                                    ->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly))
        shown << button->objectName();
    QCOMPARE(shown, expected);
    QCOMPARE(f.method(1)->text(), SpreadsheetProgram::name());
    QCOMPARE(f.method(0)->text(), QStringLiteral("Text File (CSV format)"));
    QVERIFY(destinationOf(DataDestination::JsonLines).singleStored < 0);
}

void TstSingleWindow::okFailuresKeepTheSettingsPanel_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("fileName"); // below the test folder; empty for none
    QTest::addColumn<QString>("message");  // "+" stands for the full path
    // No in-memory spreadsheet is set up for this row, so OK has no program to reach.
    QTest::newRow("spreadsheet") << 1 << "" << SpreadsheetProgram::notFoundMessage();
    QTest::newRow("no file name") << 0 << "" << Msg::NoFileName;
    // The folder "missing" is not created by the test, so a file inside it cannot be opened for
    // writing.
    QTest::newRow("cannot open") << 0 << "missing/a.csv"
                                 << QString::fromLatin1(Msg::OpeningFileError) + "+";
}

void TstSingleWindow::okFailuresKeepTheSettingsPanel()
{
    QFETCH(int, method);
    QFETCH(QString, fileName);
    QFETCH(QString, message);
    Fixture f(QStringLiteral("okfail"));
    // Destination and file are stored before open() because the window takes its first choices
    // from the store.
    f.store.saveSingleMeasMethod(method);
    const QString path = fileName.isEmpty() ? QString() : f.dir + QLatin1Char('/') + fileName;
    f.store.saveSingleMeasFile(path);
    f.open();
    QTest::mouseClick(f.button("Cmd_Ok"), Qt::LeftButton);
    // Checked before first() is used: a failed QCOMPARE leaves the test, so an empty list is not
    // read.
    QCOMPARE(f.messages.size(), 1);
    // For "cannot open" the trailing "+" becomes the folder path followed by "/missing/a.csv". The
    // other two rows have an empty path to put in.
    message.replace(QLatin1Char('+'), path);
    QCOMPARE(f.messages.first().text, message);
    QCOMPARE(f.messages.first().title, QStringLiteral("TALVO LCR Sample Program"));
    QCOMPARE(f.messages.first().icon, Dialogs::Icon::Exclamation);
    QVERIFY(f.panel(0)->isVisible());
    QVERIFY(!f.panel(1)->isVisible());
    // Commands travel through another thread, so an empty list proves something only after the
    // instrument is idle.
    f.instrument.waitIdle();
    QVERIFY(f.channel->sent().isEmpty()); // no trigger set-up
}

void TstSingleWindow::twoAcquisitionsWithEnter()
{
    Fixture f(QStringLiteral("enter"));
    // This is the answer the recorded file dialog gives when Cmd_File is clicked.
    f.chosenFile = f.dir + QStringLiteral("/single.csv");
    f.open();
    f.method(0)->click();
    QTest::mouseClick(f.button("Cmd_File"), Qt::LeftButton);
    QCOMPARE(f.file()->text(), f.chosenFile);
    QVERIFY(f.fileRequests.last().mayCreate); // a new result file can be named
    f.trigger(1)->setChecked(true);
    f.child<QCheckBox>(QStringLiteral("Chk_Moni"))->setChecked(true);
    f.child<QLineEdit>(QStringLiteral("noteEdit"))->setText(QStringLiteral("tray B"));
    QTest::mouseClick(f.button("Cmd_Ok"), Qt::LeftButton);
    QVERIFY(!f.panel(0)->isVisible());
    // The acquisitions of this opening carry the note; the next opening offers it again.
    QCOMPARE(f.window->runDescription().note, QStringLiteral("tray B"));
    QCOMPARE(f.window->runDescription().kind, RunKind::Single);
    QVERIFY(f.panel(1)->isVisible());
    // Being the default button is what makes Enter, sent to the window itself in the loop below,
    // trigger an acquisition.
    QVERIFY(f.button("Cmd_Trig")->isDefault());

    for (int k = 0; k < 2; ++k) {
        QTest::keyClick(f.window, Qt::Key_Return);
        // Both buttons being enabled marks the end of an acquisition, so the row count can be read
        // right after it without another wait.
        QTRY_VERIFY(f.button("Cmd_Trig")->isEnabled() && f.button("Cmd_End")->isEnabled());
        QCOMPARE(f.child<QLabel>(QStringLiteral("Lbl_Rows"))->text(),
                 QStringLiteral("Rows acquired: %1").arg(k + 1));
    }
    QTRY_VERIFY(f.shownValues.size() >= 4);
    QTest::mouseClick(f.button("Cmd_End"), Qt::LeftButton);
    QTRY_VERIFY(f.window.isNull());
    f.instrument.waitIdle();

    // TRIG EXT once for OK, then a measurement and a monitor query for each of the two
    // acquisitions, then TRIG INT on leaving: 1 + 2 x 2 + 1 = 6 commands. The monitor queries are
    // there because Chk_Moni was checked.
    QCOMPARE(f.channel->sent(), (QStringList{"TRIG EXT", "*TRG;MEAS?", "DISP:MONI?", "*TRG;MEAS?",
                                             "DISP:MONI?", "TRIG INT"}));
    const QStringList lines = fileLines(f.chosenFile);
    // The header and one line for each of the two acquisitions.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), QStringLiteral("Z,deg,Vmoni,Imoni"));
    // Matches exactly four non-empty fields: one, then three more that each follow a comma. A line
    // "a,b,c" would fail.
    const QRegularExpression row(QStringLiteral("^[^,]+(,[^,]+){3}$"));
    QVERIFY2(row.match(lines.at(1)).hasMatch(), qPrintable(lines.at(1)));
    QVERIFY(f.messages.isEmpty());
    QVERIFY(!f.ctx.windows.isBusy(WindowTable::SingleWindow));
    QCOMPARE(f.store.getSingleMeasFile(), f.chosenFile);
    QCOMPARE(f.store.getSingleMeasMethod(), 0);
    QCOMPARE(f.store.getSingleMeasTrigger(), 1);
    QCOMPARE(f.store.getSingleMeasMonitor(), 1);
    QCOMPARE(f.store.getSingleMeasNote(), QStringLiteral("tray B"));
    f.open();
    QCOMPARE(f.child<QLineEdit>(QStringLiteral("noteEdit"))->text(), QStringLiteral("tray B"));
}

void TstSingleWindow::cancelSendsTrigIntAndStoresTheChoices()
{
    Fixture f(QStringLiteral("cancel"));
    f.store.saveSingleMeasFile(QStringLiteral("/somewhere/kept.csv"));
    f.store.saveSingleMeasMethod(0);
    f.store.saveSingleMeasTrigger(1);
    f.open();
    QVERIFY(f.method(0)->isChecked());
    QVERIFY(f.trigger(1)->isChecked());
    QCOMPARE(f.file()->text(), QStringLiteral("/somewhere/kept.csv"));
    // Changes one choice out of three. The checks below then show that Cancel stores the new
    // destination and leaves the trigger and file as they were.
    f.method(1)->click();
    QTest::mouseClick(f.button("Cmd_Cancel"), Qt::LeftButton);
    QTRY_VERIFY(f.window.isNull());
    f.instrument.waitIdle();
    // TRIG INT is sent on closing even though OK was not pressed and no TRIG EXT came before it.
    QCOMPARE(f.channel->sent(), QStringList{"TRIG INT"});
    QCOMPARE(f.store.getSingleMeasMethod(), 1);
    QCOMPARE(f.store.getSingleMeasTrigger(), 1);
    QCOMPARE(f.store.getSingleMeasFile(), QStringLiteral("/somewhere/kept.csv"));
    QVERIFY(!f.ctx.windows.isBusy(WindowTable::SingleWindow));
}

QTEST_MAIN(TstSingleWindow)
#include "tst_singlewindow.moc"

// OK with the spreadsheet destination waits for the program without holding the window; the
// rows then go to the active cell, one row down each time.
void TstSingleWindow::worksheetRowsAtTheCursor()
{
    Fixture f(QStringLiteral("sheet"));
    auto sheet = f.slowStartingSheet();
    f.open();
    QVERIFY(f.method(1)->isChecked());
    QTest::mouseClick(f.button("Cmd_Ok"), Qt::LeftButton);
    // The click returns while the attach is still held, and OK stays disabled so that it cannot be
    // pressed a second time meanwhile.
    QVERIFY(!f.button("Cmd_Ok")->isEnabled());
    QTRY_VERIFY(f.starting()->isVisible());
    QCOMPARE(f.starting()->text(), QStringLiteral("Starting LibreOffice Calc..."));
    QVERIFY(f.panel(0)->isVisible());
    QVERIFY(f.messages.isEmpty());

    // Lets the held attach finish; the acquisition panel appears after that and not before.
    sheet->release();
    QTRY_VERIFY(f.panel(1)->isVisible());
    QVERIFY(!f.starting()->isVisible());
    for (int k = 0; k < 2; ++k) {
        QTest::keyClick(f.window, Qt::Key_Return);
        QTRY_COMPARE(f.child<QLabel>(QStringLiteral("Lbl_Rows"))->text(),
                     QStringLiteral("Rows acquired: %1").arg(k + 1));
        QTRY_VERIFY(f.button("Cmd_Trig")->isEnabled());
    }
    // The header, then the two rows, from the active cell down.
    const QString name = sheet->sheetNames().value(0);
    // Cells are addressed by column, then row: the header captions are in row 0 and the readings
    // in rows 1 and 2.
    QCOMPARE(sheet->cell(name, 0, 0), QStringLiteral("Z"));
    QCOMPARE(sheet->cell(name, 1, 0), QStringLiteral("deg"));
    for (int row : {1, 2})
        QVERIFY(sheet->cell(name, 0, row).contains(QLatin1Char('E'))); // a reading as received
    // One header row and two readings move the cursor from row 0 to row 3, where a next reading
    // would go.
    QCOMPARE(sheet->sheet(name).cursor.row, 3);
    QVERIFY(f.messages.isEmpty());
    QVERIFY(f.fileRequests.isEmpty());
}

// Cancel while the program is still starting closes the window; the late answer is ignored.
void TstSingleWindow::cancelWhileTheSpreadsheetStarts()
{
    Fixture f(QStringLiteral("sheetcancel"));
    auto sheet = f.slowStartingSheet();
    f.open();
    QTest::mouseClick(f.button("Cmd_Ok"), Qt::LeftButton);
    QTRY_VERIFY(f.starting()->isVisible());
    QTest::mouseClick(f.button("Cmd_Cancel"), Qt::LeftButton);
    // The window has to go while the attach is still held, without waiting for the spreadsheet.
    QTRY_VERIFY(f.window.isNull());
    sheet->release();
    QVERIFY(f.ctx.sheetThread->waitIdle(std::chrono::seconds(10)));
    // The sheet thread is done by now, but its answer may still be queued for this thread. Running
    // the event loop briefly delivers it, so a message caused by it would be recorded.
    QTest::qWait(50);
    QVERIFY(f.messages.isEmpty());
    f.instrument.waitIdle();
    QCOMPARE(f.channel->sent(), QStringList{QStringLiteral("TRIG INT")});
}
