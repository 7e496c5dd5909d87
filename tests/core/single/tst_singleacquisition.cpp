/*
 * Runs SingleAcquisition against a scripted instrument and checks the commands sent, the values
 * shown and what reaches a text file or a worksheet. An acquisition is opened on a destination,
 * configured with trigger and monitor, asked for rows and closed down; one acquireRow queries the
 * instrument, writes a header if one is due, then the row. The object remembers its columns
 * between rows, so many tests depend on the order of their calls. Recorders stand in for the
 * window and the spreadsheet.
 */
#include "ScriptedChannel.h"
#include "TestPaths.h"
#include "core/single/SingleAcquisition.h"

#include <QFile>
#include <QTest>

namespace {

class ValueRecorder : public RunObserver
{
public:
    bool showsValues() const override { return true; }
    void showValue(int row, const ShownValue &value) override
    {
        // Keeps index and display text as one string, so a single list comparison covers the
        // order, the place and the text: 1.2345E+04 as the first parameter becomes "0:12.345k".
        shown << QStringLiteral("%1:%2").arg(row).arg(value.text);
    }
    QStringList shown;
};

// The cursor of a spreadsheet, as rows of cells.
class RowsAtCursor : public CursorWorksheet
{
public:
    bool ensureWorkbook() override { return true; }
    // Reports a new workbook once and clears the flag in the same step. If it stayed set, each
    // later row would look like the first in a new workbook.
    bool takeNewWorkbook() override { return std::exchange(newWorkbook, false); }
    bool writeRowAtCursor(const CellRow &cells, bool) override
    {
        // Headers and measurements arrive through the same call, so rows shows their order as it
        // would stand in the sheet.
        rows << cellTexts(cells);
        return true;
    }
    QList<QStringList> rows;
    bool newWorkbook = false;
};

// A file that cannot be opened gives an empty array, which differs from the expected contents in
// these tests and so fails the comparison.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

class TstSingleAcquisition : public QObject
{
    Q_OBJECT
private slots:
    void commands_data();
    void commands();
    void twoOpeningsAppendHeaderAndRows();
    void changedColumnsGetANewHeader();
    void newWorkbookGetsTheHeader();
    void layout_data();
    void layout();
    void openFailures();
    void writeFailureLeavesTheNextAcquisitionReady();
    void readEndings_data();
    void readEndings();
};

void TstSingleAcquisition::commands_data()
{
    QTest::addColumn<int>("trigger");
    QTest::addColumn<bool>("monitor");
    QTest::addColumn<QStringList>("expected");
    // Four commands for two acquisitions: the trigger setup, one query per row, and TRIG INT from
    // closeDown.
    QTest::newRow("internal") << 0 << false
                              << QStringList{"TRIG INT", "MEAS?", "MEAS?", "TRIG INT"};
    // With the external trigger each query carries its own *TRG, and closing puts the instrument
    // back to TRIG INT.
    QTest::newRow("external") << 1 << false
                              << QStringList{"TRIG EXT", "*TRG;MEAS?", "*TRG;MEAS?", "TRIG INT"};
    // The monitor is asked after each measurement and not once at the end, so its values belong to
    // the row they are written in.
    QTest::newRow("external with monitor")
        << 1 << true << QStringList{"TRIG EXT",   "*TRG;MEAS?", "DISP:MONI?",
                                    "*TRG;MEAS?", "DISP:MONI?", "TRIG INT"};
}

void TstSingleAcquisition::commands()
{
    QFETCH(int, trigger);
    QFETCH(bool, monitor);
    QFETCH(QStringList, expected);
    ScriptedChannel channel;
    channel.useDefaultInstrument();
    ValueRecorder observer;
    SingleAcquisition single;
    const QString path = freshTestDir(QStringLiteral("single-commands")) + QStringLiteral("/a.csv");
    QCOMPARE(single.open(DataDestination::TextFile, path), SingleAcquisition::OpenResult::Opened);
    single.configure(trigger, monitor);
    single.sendTriggerSetup(channel);
    for (int k = 0; k < 2; ++k)
        QCOMPARE(single.acquireRow(channel, {"Z", "deg"}, observer).rowsWritten, 1);
    // closeDown sends its last command over this channel, so the list of sent commands is compared
    // only afterwards.
    single.closeDown(&channel);
    QCOMPARE(channel.sent(), expected);
    // The second acquisition adds its own values to the list; the first two entries are enough and
    // are the same for all three data rows.
    QCOMPARE(observer.shown.mid(0, 2), (QStringList{"0:12.345k", "1:567.89m"}));
    QVERIFY(!single.isOpen());
}

void TstSingleAcquisition::twoOpeningsAppendHeaderAndRows()
{
    ScriptedChannel channel;
    channel.useDefaultInstrument("1.0000E+03,2.0000E-02");
    ValueRecorder observer;
    const QString path = freshTestDir(QStringLiteral("single-append")) + QStringLiteral("/a.csv");
    {
        // Earlier contents of the file must survive, so opening has to append and not truncate.
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("kept\r\n");
    }
    for (int opening = 0; opening < 2; ++opening) {
        // A new object per round forgets the columns of the one before, so the header is written
        // again although the columns are the same.
        SingleAcquisition single; // one opening of the window
        QCOMPARE(single.open(DataDestination::TextFile, path),
                 SingleAcquisition::OpenResult::Opened);
        single.configure(0, true);
        // The first opening takes one row and the second two, which shows that the header comes
        // once per opening and not once per row.
        for (int k = 0; k <= opening; ++k)
            single.acquireRow(channel, {"Z", "D"}, observer);
        single.closeDown(&channel);
    }
    const QByteArray row = "1.0000E+03,2.0000E-02,1.0000E+00,2.0000E-03\r\n";
    QCOMPARE(readAll(path),
             "kept\r\nZ,D,Vmoni,Imoni\r\n" + row + "Z,D,Vmoni,Imoni\r\n" + row + row);
}

// Parameters chosen anew while the window is open: the next row stands under a header of its
// own columns; unchanged columns get no second header.
void TstSingleAcquisition::changedColumnsGetANewHeader()
{
    ScriptedChannel channel;
    channel.useDefaultInstrument("1.0000E+03,2.0000E-02");
    ValueRecorder observer;
    const QString path = freshTestDir(QStringLiteral("single-columns")) + QStringLiteral("/c.csv");
    SingleAcquisition single;
    QCOMPARE(single.open(DataDestination::TextFile, path), SingleAcquisition::OpenResult::Opened);
    single.configure(0, false);
    single.acquireRow(channel, {"Z", "deg"}, observer);
    single.acquireRow(channel, {"Z", "deg"}, observer);
    single.acquireRow(channel, {"Cs", "D"}, observer);
    // The monitor is switched on while the file stays open. Vmoni and Imoni widen the row, so this
    // counts as a change of columns even though the parameters stay the same.
    single.configure(0, true);
    single.acquireRow(channel, {"Cs", "D"}, observer);
    single.closeDown(&channel);
    const QByteArray row = "1.0000E+03,2.0000E-02";
    // Four rows stand under three headers: the second row repeats the columns of the first and
    // gets none.
    QCOMPARE(readAll(path), "Z,deg\r\n" + row + "\r\n" + row + "\r\nCs,D\r\n" + row +
                                "\r\nCs,D,Vmoni,Imoni\r\n" + row + ",1.0000E+00,2.0000E-03\r\n");
}

// The workbook was closed between two acquisitions and a new one opened: the header goes
// there first, so its rows do not stand bare.
void TstSingleAcquisition::newWorkbookGetsTheHeader()
{
    ScriptedChannel channel;
    channel.useDefaultInstrument("1.0000E+03,2.0000E-02");
    ValueRecorder observer;
    auto cursor = std::make_shared<RowsAtCursor>();
    // The test keeps its own shared pointer next to the one handed to open, so this reference
    // stays valid while the sheet is changed and read.
    RowsAtCursor &sheet = *cursor;
    SingleAcquisition single;
    single.open(DataDestination::SheetCursor, QString(), cursor);
    single.configure(0, false);
    single.acquireRow(channel, {"Z", "deg"}, observer);
    single.acquireRow(channel, {"Z", "deg"}, observer);
    // The columns do not change here, so the second header can come only from the new workbook.
    sheet.newWorkbook = true;
    single.acquireRow(channel, {"Z", "deg"}, observer);
    const QStringList header{"Z", "deg"};
    const QStringList row{"1.0000E+03", "2.0000E-02"};
    QCOMPARE(sheet.rows, (QList<QStringList>{header, row, row, header, row}));
}

void TstSingleAcquisition::layout_data()
{
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<bool>("monitor");
    QTest::addColumn<QByteArray>("expected");
    // Header and row are written even when empty. The scripted reply has two values in this case,
    // and neither appears: the row follows the captions and not the reply.
    QTest::newRow("no parameter") << QStringList{} << false << QByteArray("\r\n\r\n");
    // The leading comma stands for the empty parameter part, so the monitor values keep their
    // place behind it.
    QTest::newRow("no parameter, monitor")
        << QStringList{} << true << QByteArray(",Vmoni,Imoni\r\n,1.0000E+00,2.0000E-03\r\n");
    QTest::newRow("one parameter")
        << QStringList{"Z"} << false << QByteArray("Z\r\n1.2345E+04\r\n");
    // Each reply field stays one CSV field: one holding a quote is quoted, its quotes doubled.
    QTest::newRow("reply fields with quotes")
        << QStringList{"Z", "deg"} << false << QByteArray("Z,deg\r\n\"\"\"1\",\"2\"\"\"\r\n");
}

void TstSingleAcquisition::layout()
{
    QFETCH(QStringList, captions);
    QFETCH(bool, monitor);
    QFETCH(QByteArray, expected);
    ScriptedChannel channel;
    // A meter answers with one value per selected parameter.
    channel.useDefaultInstrument(captions.size() == 1 ? QStringLiteral("1.2345E+04")
                                                      : QStringLiteral("1.2345E+04,5.6789E-01"));
    // The reply "1,2", quotes included, is split at its comma into "1 and 2", ignoring the quotes.
    // Each half then holds a quote, so it is quoted when written and its own quote doubled.
    if (QByteArray(QTest::currentDataTag()).contains("quotes"))
        channel.setReply(QStringLiteral("MEAS?"), "\"1,2\"\n");
    ValueRecorder observer;
    SingleAcquisition single;
    const QString path = freshTestDir(QStringLiteral("single-layout")) + QStringLiteral("/a.csv");
    single.open(DataDestination::TextFile, path);
    single.configure(0, monitor);
    single.acquireRow(channel, captions, observer);
    // Without a channel no command can be sent, but the file is still finished. It is read only
    // after this, so the result does not depend on when rows reach the disk.
    single.closeDown(nullptr);
    QCOMPARE(readAll(path), expected);
}

void TstSingleAcquisition::openFailures()
{
    SingleAcquisition single;
    QCOMPARE(single.open(DataDestination::TextFile, QString()),
             SingleAcquisition::OpenResult::NoFileName);
    QCOMPARE(SingleAcquisition::openFailureMessage(SingleAcquisition::OpenResult::NoFileName, {}),
             QStringLiteral("No file name has been specified."));
    // The folder "missing" is not created beforehand, so opening fails unless open were to create
    // folders itself.
    const QString path =
        freshTestDir(QStringLiteral("single-open")) + QStringLiteral("/missing/a.csv");
    QCOMPARE(single.open(DataDestination::TextFile, path),
             SingleAcquisition::OpenResult::OpenFailed);
    QCOMPARE(SingleAcquisition::openFailureMessage(SingleAcquisition::OpenResult::OpenFailed, path),
             QStringLiteral("An error occurred when opening file ") + path);
    // Two failed attempts on the same object must leave it closed.
    QVERIFY(!single.isOpen());
}

void TstSingleAcquisition::writeFailureLeavesTheNextAcquisitionReady()
{
#ifdef Q_OS_LINUX
    ScriptedChannel channel;
    channel.useDefaultInstrument(QStringLiteral("1.2345E+04"));
    ValueRecorder observer;
    SingleAcquisition single;
    // On Linux /dev/full opens normally and refuses written data as if the disk were full, so the
    // error first shows in acquireRow.
    QCOMPARE(single.open(DataDestination::TextFile, QStringLiteral("/dev/full")),
             SingleAcquisition::OpenResult::Opened);
    single.configure(0, false);
    // The error must be reported by the acquisition it belongs to, so buffered data cannot be left
    // unwritten until the file is closed.
    QCOMPARE(single.acquireRow(channel, {"Z"}, observer).end, RunEnd::FileError);
    QCOMPARE(single.acquireRow(channel, {"Z"}, observer).end, RunEnd::FileError);
    QCOMPARE(channel.sent(), (QStringList{"MEAS?", "MEAS?"})); // each acquisition is tried
    // The destination stays open after a failed write, which lets the user try again. A row that
    // was not written is not shown either.
    QVERIFY(single.isOpen());
    QVERIFY(observer.shown.isEmpty());
#else
    QSKIP("needs /dev/full");
#endif
}

void TstSingleAcquisition::readEndings_data()
{
    QTest::addColumn<bool>("worksheet");
    QTest::newRow("text file") << false;
    QTest::newRow("worksheet at the cursor") << true;
}

// The same reading rules for both destinations: an abandoned read writes nothing and says so,
// a short reply is written with its missing field counted, a failed read ends the acquisition.
void TstSingleAcquisition::readEndings()
{
    QFETCH(bool, worksheet);
    ScriptedChannel channel;
    channel.useDefaultInstrument();
    ValueRecorder observer;
    SingleAcquisition single;
    // Created for both data rows; with the text file it simply stays empty, which keeps the check
    // after the abandoned read valid.
    auto rows = std::make_shared<RowsAtCursor>();
    RowsAtCursor &cursor = *rows;
    const QString path = freshTestDir(QStringLiteral("single-read")) + QStringLiteral("/a.csv");
    if (worksheet)
        single.open(DataDestination::SheetCursor, QString(), rows);
    else
        single.open(DataDestination::TextFile, path);

    // A silent instrument with the window closing: the read is abandoned, nothing written.
    channel.setReply("MEAS?", QByteArray());
    // The stop is requested before the call, so the test need not wait for a timeout or use a
    // second thread.
    StopToken stop;
    stop.request();
    const RunOutcome abandoned = single.acquireRow(channel, {"Z"}, observer, &stop);
    // Stopping is not an error: the end is Finished, and the flags tell that the reply was given
    // up. The empty sheet shows that no header was written either.
    QCOMPARE(abandoned.end, RunEnd::Finished);
    QVERIFY(abandoned.stopped);
    QVERIFY(abandoned.replyAbandoned);
    QCOMPARE(abandoned.rowsWritten, 0);
    QVERIFY(cursor.rows.isEmpty());

    channel.setReply("MEAS?", QByteArray("1.0E+03\r\n"));
    // The same object works on after the abandoned read. One value for two captions is still a
    // row: its second field stays empty and is counted as missing.
    const RunOutcome shortReply = single.acquireRow(channel, {"Z", "deg"}, observer);
    QCOMPARE(shortReply.rowsWritten, 1);
    QCOMPARE(shortReply.rowsMissingFields, 1);

    channel.setFailReads(true);
    // The caption list differs from the row before, yet the contents checked below hold no header
    // "Z" for it. The header therefore has to wait until the reading has succeeded.
    QCOMPARE(single.acquireRow(channel, {"Z"}, observer).end, RunEnd::LinkFailure);
    single.closeDown(nullptr);
    if (worksheet)
        QCOMPARE(cursor.rows, (QList<QStringList>{{"Z", "deg"}, {"1.0E+03", ""}}));
    else
        QCOMPARE(readAll(path), QByteArray("Z,deg\r\n1.0E+03,\r\n"));
}

QTEST_GUILESS_MAIN(TstSingleAcquisition)
#include "tst_singleacquisition.moc"
