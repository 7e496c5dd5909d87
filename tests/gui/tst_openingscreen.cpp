/*
 * Drives the opening screen of the program through Qt Test: its captions, the choice of a port,
 * the connection check behind OK, and the registry reset. Each test builds a Screen, seeds its
 * store or script, calls a start step, then clicks or triggers entries as an operator would. An OK
 * click leads to the port opener, which by default puts a scripted channel into the instrument
 * context, and the result is read back from the dialog, the store and the context. Connecting goes
 * on after the click returns, so outcomes are awaited with the QTRY macros. Message boxes go to a
 * program-wide handler, which the tests that expect or rule out boxes replace with a recording
 * one.
 */
#include "DeviceAccess.h"
#include "InstrumentRig.h"
#include "NumberedKinds.h"
#include "core/Messages.h"
#include "core/link/PortCatalogue.h"
#include "core/link/SerialLink.h"
#include "gui/app/Dialogs.h"
#include "gui/app/TitleRoom.h"
#include "gui/app/Twips.h"
#include "gui/shell/OpeningScreen.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

#include <mutex>

namespace {

// Records every message box and answers Yes/No questions with `yes`.
struct MessageLog {
    // The handler captures this object, so a log has to stay alive while boxes can appear. Tests
    // declare it before the Screen, which is therefore destroyed first.
    MessageLog()
    {
        Dialogs::setMessageHandler([this](const Dialogs::MessageRequest &r) {
            shown.append(r);
            return yes;
        });
    }
    // Removes the handler, since it points to the object that is going away.
    ~MessageLog() { Dialogs::setMessageHandler({}); }
    // Requests in the order they were shown, questions and notices alike, so tests can address
    // them by index.
    QList<Dialogs::MessageRequest> shown;
    // Read at the moment a box is shown, so a test can change the answer between two clicks.
    bool yes = true;
};

// The port the opening screen opens: each OK installs a fresh scripted instrument set up by
// `script`, and what it receives is kept after the port is closed again.
struct PortRig {
    // Guards `lines` and `openedEntries`, which are filled from callbacks that get their work
    // through the instrument context.
    std::mutex mutex;
    QStringList lines;
    QList<int> openedEntries;
    // False makes each attempt fail without installing a channel; the attempt is still recorded.
    bool opens = true;
    // Called once per opened port, so replacing it between two OK clicks gives the second attempt
    // a different instrument.
    std::function<void(ScriptedChannel &)> script = [](ScriptedChannel &c) {
        c.useDefaultInstrument();
    };

    // The returned function keeps a pointer to this rig, so the rig must outlive the screen that
    // holds it.
    OpeningScreen::PortOpener opener()
    {
        return [this](InstrumentContext &context, int entry, QString *) {
            std::lock_guard guard(mutex);
            // Recorded before the check of `opens`, so a refused port shows up in the list too.
            openedEntries.append(entry);
            // The third parameter, a string pointer, is left untouched here, so a refusal carries
            // no further explanation.
            if (!opens)
                return false;
            auto channel = std::make_unique<ScriptedChannel>();
            script(*channel);
            // Set after the script has run, so only lines sent from then on are recorded. The
            // outer guard is held until the opener returns; a line sent on the same thread during
            // `install` would lock the same non-recursive mutex again.
            channel->setOnSend([this](const QString &line) {
                std::lock_guard guard(mutex);
                lines.append(line);
            });
            context.install(std::move(channel));
            return true;
        };
    }
    // Returns a copy made under the lock, so the caller can compare it while the channel is still
    // in use.
    QStringList sent()
    {
        std::lock_guard guard(mutex);
        return lines;
    }
};

// Looks at the channel from within a submitted job, where a null channel means closed. Waiting
// until the instrument is idle is essential: the job writes to a local variable by reference,
// which must still exist and be filled in before it is returned.
bool portIsClosed(InstrumentThread &instrument)
{
    bool closed = false;
    instrument.submit([&closed](InstrumentContext &c) { closed = c.channel() == nullptr; });
    instrument.waitIdle();
    return closed;
}

// Entries count from zero while captions count from one: index 2 finds `MnuCom(2)`, which is COM3.
// An index with no such action gives null.
QAction *portEntry(OpeningScreen &screen, int i)
{
    return screen.findChild<QAction *>(QStringLiteral("MnuCom(%1)").arg(i));
}

} // namespace

// The private slots are the tests, run by Qt Test; a slot ending in `_data` supplies the rows for
// the test of the same name, which then runs once per row.
class TestOpeningScreen : public QObject
{
    Q_OBJECT

private:
    // An opening screen in start-up mode over a rig whose channel is removed (the screen opens
    // its own port).
    struct Screen {
        explicit Screen(const QString &name) : rig(name)
        {
            // The rig's own channel is removed, and the removal awaited, so that a channel found
            // later can only come from the screen's opener.
            rig.instrument.submit([](InstrumentContext &c) { c.close(); });
            rig.instrument.waitIdle();
            // A known starting value, so that a test expecting a particular model sees that the
            // connection changed it.
            rig.ctx.modelIndex = ModelIndex::Other;
            screen.setPortOpener(port.opener());
            // Keeps the silent-instrument case short: 100 ms lies far inside the five seconds the
            // QTRY macros wait by default.
            screen.setCheckTimeoutMs(100);
        }
        // Kept apart from the constructor so that a test can first store a port, add the simulated
        // device or replace the opener. Passing false selects start-up mode; the version window
        // passes true instead.
        void start()
        {
            screen.prepareForm(false);
            screen.show();
        }
        QPushButton *ok() { return screen.findChild<QPushButton *>(QStringLiteral("Cmd_Ok")); }

        // The order of these members matters. The screen is built from `rig.ctx`, so the rig comes
        // first, and members are destroyed in reverse, so the screen goes before the port rig its
        // opener points to.
        InstrumentRig rig;
        PortRig port;
        OpeningScreen screen{rig.ctx};
    };

private slots:
    void controlsAndCaptions()
    {
        Screen s(QStringLiteral("opening-controls"));
        s.start();
        QCOMPARE(s.screen.objectName(), QStringLiteral("Frm_Opening"));
        QCOMPARE(s.screen.windowTitle(), QStringLiteral("TALVO LCR Sample Program"));
        QCOMPARE(s.screen.findChild<QLabel *>(QStringLiteral("Lbl_Name(0)"))->text(),
                 QStringLiteral("TALVO LCR"));
        QCOMPARE(s.screen.findChild<QLabel *>(QStringLiteral("Lbl_Name(1)"))->text(),
                 QStringLiteral("Sample Program"));
        QCOMPARE(s.screen.findChild<QLabel *>(QStringLiteral("Lbl_Version"))->text(),
                 QStringLiteral("Version 4.03E"));
        // A width above zero shows that the picture was really loaded, not just that the label
        // exists.
        QVERIFY(s.screen.findChild<QLabel *>(QStringLiteral("Picture1"))->pixmap().width() > 0);
        QVERIFY(!s.screen.findChild<QPushButton *>(QStringLiteral("Cmd_RegInit"))->isVisible());
        // The ampersand marks S as the access key, so the operator reads "RS-232C Port".
        QCOMPARE(s.screen.findChild<QMenu *>(QStringLiteral("Mnu"))->title(),
                 QStringLiteral("R&S-232C Port"));
        QCOMPARE(s.screen.findChild<QMenu *>(QStringLiteral("MnuHelp"))->title(),
                 QStringLiteral("&Help"));
        QAction *readme = s.screen.findChild<QAction *>(QStringLiteral("MnuReadme"));
        QCOMPARE(readme->text(), QStringLiteral("Help"));
        QCOMPARE(readme->shortcut(), QKeySequence(Qt::Key_F1));
        // The entries are the COM names until the menu opens; then they name the devices of
        // a scan, made each time it opens.
        QMenu *portMenu = s.screen.findChild<QMenu *>(QStringLiteral("Mnu"));
        for (int i = 0; i < 8; ++i)
            QCOMPARE(portEntry(s.screen, i)->text(), QStringLiteral("COM%1").arg(i + 1));
        // Emitting the signal stands in for opening the menu, without a popup appearing on the
        // screen.
        emit portMenu->aboutToShow();
        // This is a second scan, made just after the menu's own, so the comparison relies on the
        // same devices being present in both.
        const QStringList texts = PortCatalogue::menuTexts(PortCatalogue::listedDevices());
        for (int i = 0; i < 8; ++i)
            QCOMPARE(portEntry(s.screen, i)->text(), texts[i]);
        QVERIFY(s.screen.findChild<QMenuBar *>()->isVisible());
        // The design width in twips, at the screen's resolution, or the title's width where
        // the title bar needs more; the OK button is never cut off and stays centred.
        QCOMPARE(s.screen.width(), qMax(Twips::toPixelsX(4425), titleBarWidth(s.screen)));
        QVERIFY(s.ok()->geometry().bottom() < s.ok()->parentWidget()->height());
        // Two pixels are allowed for integer rounding. In a width of 295, a button 80 wide placed
        // at 107 has its centre at 146, while half the width is 147.
        QVERIFY(qAbs(s.ok()->geometry().center().x() - s.screen.width() / 2) <= 2);
    }

    // The model column is the number passed to `modelNo`. For 7660 the third field decides: 15
    // gives 2, 16 gives 4, and a reply without that field gives 2. An unknown name still connects
    // and gives 5.
    void connects_data()
    {
        QTest::addColumn<QByteArray>("idn");
        QTest::addColumn<int>("model");
        QTest::newRow("7610") << QByteArray("TALVO,7610,0,1.00\n") << 0;
        QTest::newRow("7640") << QByteArray("TALVO,7640,0,1.00\n") << 1;
        QTest::newRow("7660") << QByteArray("TALVO,7660,15,1.00\n") << 2;
        QTest::newRow("7660 without variant") << QByteArray("TALVO,7660\n") << 2;
        QTest::newRow("7680") << QByteArray("TALVO,7680,0,1.00\n") << 3;
        QTest::newRow("7660 variant 16") << QByteArray("TALVO,7660,16,1.00\n") << 4;
        QTest::newRow("unknown model") << QByteArray("OTHER,1234,0,1.00\n") << 5;
    }

    // A successful connection takes two queries: the first only proves that something answers, the
    // second supplies the text from which the model is set. The dialog then closes as accepted and
    // leaves the channel installed.
    void connects()
    {
        QFETCH(QByteArray, idn);
        QFETCH(int, model);
        MessageLog messages;
        Screen s(QStringLiteral("opening-connects"));
        s.rig.store.saveComPort(3);
        // Any line answers the check, whatever its text.
        s.port.script = [idn](ScriptedChannel &c) {
            c.setReply(QStringLiteral(":HEAD OFF;*IDN?"), "anything\n");
            c.setReply(QStringLiteral("*IDN?"), idn);
        };
        s.start();
        QTest::mouseClick(s.ok(), Qt::LeftButton);
        QVERIFY(!s.ok()->isEnabled()); // no second attempt while this one runs
        // Runs the event loop until the dialog hides itself; the result and model are read only
        // after that.
        QTRY_VERIFY(!s.screen.isVisible());
        QCOMPARE(s.screen.result(), int(QDialog::Accepted));
        QCOMPARE(s.rig.ctx.modelIndex, modelNo(model));
        QCOMPARE(s.port.openedEntries, QList<int>{3});
        // The whole list is compared, so order counts and an extra command sent during start-up
        // would fail the test.
        QCOMPARE(s.port.sent(),
                 (QStringList{QStringLiteral(":HEAD OFF;*IDN?"), QStringLiteral("*IDN?")}));
        QVERIFY(!portIsClosed(s.rig.instrument)); // the port stays open for the main window
        QVERIFY(messages.shown.isEmpty());
    }

    void noAnswer_data()
    {
        QTest::addColumn<bool>("writeFails");
        QTest::newRow("silent instrument") << false;
        QTest::newRow("query cannot be written") << true;
    }

    // Silence and a failed write are handled alike: one message, the port closed, and the window
    // left open for another try. That differs from a read failure or a port that will not open,
    // both of which end the program.
    void noAnswer()
    {
        QFETCH(bool, writeFails);
        MessageLog messages;
        Screen s(QStringLiteral("opening-silent"));
        // No replies are set up, so with writes allowed the query goes out and nothing comes back.
        s.port.script = [writeFails](ScriptedChannel &c) { c.setFailWrites(writeFails); };
        s.start();
        QTest::mouseClick(s.ok(), Qt::LeftButton);
        // While the check runs: a busy cursor, the window says so, OK greyed out.
        auto *status = s.screen.findChild<QLabel *>(QStringLiteral("Lbl_Status"));
        QCOMPARE(status->text(), QStringLiteral("Connecting to the instrument..."));
        QCOMPARE(s.screen.cursor().shape(), Qt::BusyCursor);
        QVERIFY(!s.ok()->isEnabled());
        // The Disabled colour group is asked for because that is the one a disabled button is
        // drawn with.
        QVERIFY(s.ok()->palette().color(QPalette::Disabled, QPalette::ButtonText) !=
                QColor(Qt::red));
        QTRY_COMPARE(messages.shown.size(), 1);
        QVERIFY(status->text().isEmpty());
        QCOMPARE(messages.shown[0].text, QString::fromLatin1(Msg::NoResponse));
        QCOMPARE(messages.shown[0].title, QStringLiteral("TALVO LCR Sample Program"));
        QCOMPARE(messages.shown[0].icon, Dialogs::Icon::Exclamation);
        // Waited for separately, because OK need not be enabled again at the moment the box is
        // recorded.
        QTRY_VERIFY(s.ok()->isEnabled());
        QVERIFY(s.screen.isVisible());
        QVERIFY(portIsClosed(s.rig.instrument));

        // The operator may try again, for instance once the instrument is on.
        s.port.script = [](ScriptedChannel &c) { c.useDefaultInstrument(); };
        QTest::mouseClick(s.ok(), Qt::LeftButton);
        QTRY_VERIFY(!s.screen.isVisible());
        QCOMPARE(s.screen.result(), int(QDialog::Accepted));
        // The context started with `Other`, so this value shows that the second attempt went on to
        // identify the instrument.
        QCOMPARE(s.rig.ctx.modelIndex, ModelIndex::M7660);
    }

    // Unlike a silent instrument, a port that will not open gives no second try: one message, then
    // the dialog is rejected with its own exit code.
    void portCannotBeOpened()
    {
        MessageLog messages;
        Screen s(QStringLiteral("opening-noport"));
        s.port.opens = false;
        s.start();
        // Index 2 is COM3, so both the stored port and the opened entry below are expected to be
        // 2.
        QAction *com3 = portEntry(s.screen, 2);
        com3->trigger();
        QCOMPARE(s.rig.store.getComPort(), 2); // stored at once, before any connection
        QVERIFY(com3->isChecked());
        QTest::mouseClick(s.ok(), Qt::LeftButton);
        QTRY_VERIFY(!s.screen.isVisible());
        QCOMPARE(s.screen.result(), int(QDialog::Rejected));
        QCOMPARE(s.screen.exitCode(), int(OpeningScreen::PortNotOpened));
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].text, QStringLiteral("Exiting - COM port cannot be opened."));
        QCOMPARE(messages.shown[0].icon, Dialogs::Icon::Exclamation);
        QCOMPARE(s.port.openedEntries, QList<int>{2});
        QCOMPARE(s.rig.store.getComPort(), 2); // the choice stays stored after the failure
    }

    // "Other Device..." below COM1 to COM8 takes any path, stored at once under a key of its
    // own; a COM entry chosen later takes its place again.
    void otherDevice()
    {
        Screen s(QStringLiteral("opening-other"));
        QStringList answers{QStringLiteral("/dev/serial/by-id/usb-FTDI_TALVO-if00-port0"),
                            QString()};
        QList<Dialogs::TextRequest> asked;
        // One answer is taken per request, so the two entries cover exactly the two times the
        // action is triggered on the first screen.
        Dialogs::setTextHandler([&](const Dialogs::TextRequest &r) {
            asked.append(r);
            return answers.takeFirst();
        });
        s.rig.store.saveComPort(3);
        s.start();
        // Opened, the menu's COM entries name their devices or say they have none.
        emit s.screen.findChild<QMenu *>(QStringLiteral("Mnu"))->aboutToShow();
        // The anchored pattern demands text in brackets after the name, so a bare "COM1" left from
        // before the scan would fail.
        for (int i = 0; i < 8; ++i)
            QVERIFY(QRegularExpression(QStringLiteral("^COM%1 \\(.+\\)$").arg(i + 1))
                        .match(portEntry(s.screen, i)->text())
                        .hasMatch());
        QAction *other = s.screen.findChild<QAction *>(QStringLiteral("MnuComOther"));
        QVERIFY(other);
        QCOMPARE(other->text(), QStringLiteral("Other Device..."));
        QVERIFY(!other->isChecked());

        other->trigger();
        const QString path = QStringLiteral("/dev/serial/by-id/usb-FTDI_TALVO-if00-port0");
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked[0].text.isEmpty());
        QVERIFY(other->isChecked());
        QCOMPARE(other->text(), QStringLiteral("Other Device... (%1)").arg(path));
        QCOMPARE(s.rig.store.getComDevice(), path);
        QCOMPARE(s.rig.store.getComPort(), 3); // "Comm" keeps the entry it had
        QCOMPARE(s.screen.chosenEntry(), int(OpeningScreen::OtherEntry));

        other->trigger(); // cancelled: the path chosen before stays
        // The request carries the current path, so the operator edits it and does not start from
        // nothing.
        QCOMPARE(asked[1].text, path);
        QVERIFY(other->isChecked());
        QCOMPARE(s.rig.store.getComDevice(), path);

        // The next start opens the stored path.
        Screen again(QStringLiteral("opening-other-again"));
        // This screen has a rig of its own, so the path is put into its store by hand, before
        // `start` reads it.
        again.rig.store.saveComDevice(path);
        again.start();
        QCOMPARE(again.screen.chosenEntry(), int(OpeningScreen::OtherEntry));
        QCOMPARE(again.screen.otherDevice(), path);
        portEntry(again.screen, 1)->trigger();
        // A stored path is what made this screen start on the other device, so choosing COM2 has
        // to clear it for the COM entry to count.
        QVERIFY(again.rig.store.getComDevice().isEmpty());
        QCOMPARE(again.screen.findChild<QAction *>(QStringLiteral("MnuComOther"))->text(),
                 QStringLiteral("Other Device..."));
        Dialogs::setTextHandler({});
    }

    // With the real serial opener: a device held by another program ends the start-up with
    // the message and the line that says so.
    void deviceInUseSaysSo()
    {
        MessageLog messages;
        TestDevice device;
        // Holds the device open for the whole test, so the screen's own attempt finds it taken.
        SerialLink holder;
        QVERIFY(holder.openDevice(device.path()));
        Screen s(QStringLiteral("opening-busy"));
        // An empty opener replaces the rig's scripted one, so the script and `openedEntries` play
        // no part in this test.
        s.screen.setPortOpener({});
        s.rig.store.saveComDevice(device.path());
        s.start();
        QTest::mouseClick(s.ok(), Qt::LeftButton);
        QTRY_VERIFY(!s.screen.isVisible());
        QCOMPARE(s.screen.exitCode(), int(OpeningScreen::PortNotOpened));
        QCOMPARE(messages.shown.size(), 1);
        // The usual sentence comes first, then after a line break the advice with the device path
        // filled in. With the scripted opener, which gives no explanation, only the first sentence
        // appears.
        QCOMPARE(messages.shown[0].text,
                 QStringLiteral("Exiting - COM port cannot be opened.\r\n") +
                     QString::fromLatin1(PortOpenAdvice::BusyText).arg(device.path()));
    }

    // An error while reading is treated as a broken link, not as silence: the program ends with
    // `LinkFailed` and a Stop box, and no retry is offered. The port must be closed all the same.
    void readFailureEndsProgram()
    {
        MessageLog messages;
        Screen s(QStringLiteral("opening-readfail"));
        s.port.script = [](ScriptedChannel &c) { c.setFailReads(true); };
        s.start();
        QTest::mouseClick(s.ok(), Qt::LeftButton);
        QTRY_VERIFY(!s.screen.isVisible());
        QCOMPARE(s.screen.exitCode(), int(OpeningScreen::LinkFailed));
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].title, QStringLiteral("Comm Program"));
        QCOMPARE(messages.shown[0].text, QStringLiteral("LineInput Error!\r\nProgram terminated."));
        QCOMPARE(messages.shown[0].icon, Dialogs::Icon::Stop);
        QVERIFY(portIsClosed(s.rig.instrument));
    }

    // Stored values count from zero, so 5 is COM6. A value such as 11, which has no entry, selects
    // 0.
    void storedPortIsChecked_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("checked");
        QTest::newRow("COM6") << 5 << 5;
        QTest::newRow("outside 0 to 7 falls back to COM1") << 11 << 0;
    }

    void storedPortIsChecked()
    {
        QFETCH(int, stored);
        QFETCH(int, checked);
        Screen s(QStringLiteral("opening-stored"));
        s.rig.store.saveComPort(stored);
        s.start();
        // Checks all eight entries, so a second one left checked would be noticed as well.
        for (int i = 0; i < 8; ++i)
            QCOMPARE(portEntry(s.screen, i)->isChecked(), i == checked);
        QCOMPARE(s.screen.chosenEntry(), checked);
    }

    // With a simulated device set, its entry is preselected at start-up even though port 4 is
    // stored.
    void simulatedInstrumentEntry()
    {
        Screen s(QStringLiteral("opening-sim"));
        s.rig.store.saveComPort(4);
        // Set before `start`, so the entry is there when the form is prepared. The path itself is
        // never opened here, because the scripted opener only records which entry it was given.
        s.screen.setSimulatedDevice(QStringLiteral("/dev/pts/99"));
        s.start();
        QAction *sim = s.screen.findChild<QAction *>(QStringLiteral("MnuComSim"));
        QVERIFY(sim);
        QCOMPARE(sim->text(), QStringLiteral("Simulated Instrument"));
        QVERIFY(sim->isChecked());
        portEntry(s.screen, 1)->trigger();
        sim->trigger(); // chosen for this run only
        // Still 1 from the COM2 entry triggered just before; choosing the simulated entry did not
        // overwrite it.
        QCOMPARE(s.rig.store.getComPort(), 1);
        QTest::mouseClick(s.ok(), Qt::LeftButton);
        QTRY_VERIFY(!s.screen.isVisible());
        QCOMPARE(s.port.openedEntries, QList<int>{OpeningScreen::SimulatedEntry});
    }

    // Being closed by the operator, a port that will not open and a broken link all give
    // `Rejected`, so the exit code is what tells them apart. A plain QDialog would also close on
    // Escape, which start-up mode must not do.
    void closeBoxInStartUpEndsProgram()
    {
        Screen s(QStringLiteral("opening-closebox"));
        s.start();
        QTest::keyClick(&s.screen, Qt::Key_Escape); // no cancel button: Escape does nothing
        QVERIFY(s.screen.isVisible());
        QVERIFY(s.screen.close());
        QCOMPARE(s.screen.result(), int(QDialog::Rejected));
        QCOMPARE(s.screen.exitCode(), int(OpeningScreen::ClosedByOperator));
    }

    // The same dialog, prepared with true, serves as a plain information window: no menu bar, a
    // fixed height, and an OK that closes at once. Nothing runs in the background, so the checks
    // follow the clicks without waiting.
    void versionInformation()
    {
        Screen s(QStringLiteral("opening-info"));
        s.screen.prepareForm(true);
        s.screen.show();
        QCOMPARE(s.screen.findChild<QLabel *>(QStringLiteral("Lbl_Version"))->text(),
                 QStringLiteral("Version 4.03E"));
        QVERIFY(!s.screen.findChild<QMenuBar *>()->isVisible());
        // At 96 dpi this is about 233 pixels.
        QCOMPARE(s.screen.height(), Twips::toPixelsY(3490));
        QTest::mouseClick(s.ok(), Qt::LeftButton);
        QVERIFY(!s.screen.isVisible());
        QCOMPARE(s.screen.result(), int(QDialog::Accepted));
        QVERIFY(s.port.openedEntries.isEmpty()); // nothing is connected

        // Escape closes it as the close box does, and the close box only closes the window.
        s.screen.show();
        QTest::keyClick(&s.screen, Qt::Key_Escape);
        QVERIFY(!s.screen.isVisible());
        s.screen.show();
        QVERIFY(s.screen.close());
        QCOMPARE(s.screen.exitCode(), int(OpeningScreen::ClosedByOperator));
    }

    // The reset button stays hidden until the picture is double-clicked, and it acts only after a
    // Yes. The test answers No first, to show that nothing changes, then Yes.
    void registryInitialization()
    {
        MessageLog messages;
        Screen s(QStringLiteral("opening-reginit"));
        s.rig.store.checkVersion();
        s.rig.store.saveComPort(6);
        // Chosen to differ from the values expected after the reset. 0x13 has bits 0, 1 and 4 set,
        // which matches a count of 3; the mask 5 expected later has bits 0 and 2, matching a count
        // of 2.
        s.rig.ctx.selection = ParamSelection{qint16(0x13), 3};
        s.start();
        QPushButton *regInit = s.screen.findChild<QPushButton *>(QStringLiteral("Cmd_RegInit"));
        QTest::mouseDClick(s.screen.findChild<QLabel *>(QStringLiteral("Picture1")),
                           Qt::LeftButton);
        QVERIFY(regInit->isVisible());
        QCOMPARE(regInit->text(), QStringLiteral("Registry Initialization"));

        messages.yes = false;
        QTest::mouseClick(regInit, Qt::LeftButton);
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].text, QString::fromLatin1(Msg::RegistryInitQuestion));
        QCOMPARE(messages.shown[0].title, QStringLiteral("TALVO LCR"));
        QVERIFY(messages.shown[0].yesNo);
        QCOMPARE(messages.shown[0].icon, Dialogs::Icon::None);
        QCOMPARE(s.rig.store.getComPort(), 6);

        messages.yes = true;
        QTest::mouseClick(regInit, Qt::LeftButton);
        // One question from the refused try, a second question, and then the closing notice, which
        // is therefore at index 2.
        QCOMPARE(messages.shown.size(), 3);
        QCOMPARE(messages.shown[2].text, QStringLiteral("Registry initialization finished."));
        QCOMPARE(messages.shown[2].title, QStringLiteral("TALVO LCR"));
        QVERIFY(!messages.shown[2].yesNo);
        QCOMPARE(s.rig.store.getComPort(), 0);
        QCOMPARE(s.rig.store.versionNumber(), 0.0); // the version entry goes too
        QCOMPARE(s.rig.ctx.selection.mask, qint16(5));
        QCOMPARE(s.rig.ctx.selection.count, qint16(2));
        // The open menu's check mark moves from the stored entry 6 to COM1 at once, without the
        // form being prepared again.
        for (int i = 0; i < 8; ++i)
            QCOMPARE(portEntry(s.screen, i)->isChecked(), i == 0);
    }
};

// Supplies `main` with the application object that widgets need. The moc output is included below
// because the class with `Q_OBJECT` is defined in a source file, not a header.
QTEST_MAIN(TestOpeningScreen)
#include "tst_openingscreen.moc"
