/*
 * Tests the window that shows the instrument's settings and the two dialogs opened from its
 * captions, against a scripted channel that records the command lines it is sent. A test scripts
 * the replies first, then opens the window, waits for labels or dialogs to change, and compares
 * the lines sent. Queries are answered on the instrument's own thread, so results are awaited with
 * the QTRY macros or waitIdle(). Dialogs close themselves after a successful set, and the window
 * then asks for its values again.
 */
#include "DialogAnswers.h"
#include "InstrumentRig.h"
#include "NumberedKinds.h"
#include "core/Messages.h"
#include "core/instrument/TestMeasurement.h"
#include "gui/settings/FreqSetDialog.h"
#include "gui/settings/LevelSetDialog.h"
#include "gui/settings/SetValueWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using Replies = QList<QPair<QString, QString>>; // command line, reply without its LF

class TestSetValue : public QObject
{
    Q_OBJECT

private:
    // Finds the label by its object name. The name has to be that of an existing label, as the
    // result is used at once.
    static QString labelText(QWidget &window, const char *name)
    {
        return window.findChild<QLabel *>(QLatin1String(name))->text();
    }
    // Adds the LF that the replies in the tables leave out. Queries without an entry keep the
    // answers the channel already has, which is why an empty list still gives 1000Hz. Call it
    // before the window or dialog asks.
    static void script(InstrumentRig &rig, const Replies &replies)
    {
        for (const auto &[line, reply] : replies)
            rig.channel->setReply(line, reply.toLatin1() + '\n');
    }
    // Opens the quick-set dialog of a caption by double click and waits until it has its value.
    template <typename Dialog>
    static Dialog *openByDoubleClick(SetValueWindow &window, const char *caption)
    {
        // The dialog is looked up directly after the click, so it has to be created while the
        // double click is handled. Command1 is enabled once the value has arrived. The result is
        // null when no dialog opened or when the button stayed disabled until the wait ran out.
        QTest::mouseDClick(window.findChild<QLabel *>(QLatin1String(caption)), Qt::LeftButton);
        auto *dialog = window.findChild<Dialog *>();
        if (dialog && !QTest::qWaitFor([dialog] {
                return dialog->template findChild<QPushButton *>(QStringLiteral("Command1"))
                    ->isEnabled();
            }))
            return nullptr;
        return dialog;
    }

private slots:
    // While a run holds the line, the window's query goes in between two of its measurements
    // and the window says it is waiting until the answers are in.
    void valuesArriveDuringARun()
    {
        InstrumentRig rig(QStringLiteral("setvalue-run"));
        StopToken stop;
        // Gives the run somewhere to fetch short jobs from, so that the window's query needn't
        // wait behind the whole run.
        stop.setShortJobServer(&rig.instrument);
        RunObserver observer;
        rig.instrument.submit(
            [&](InstrumentContext &c) { TestMeasurement::run(*c.channel(), 2, observer, stop); });
        // The window opens only after the first trigger has gone out, so its query is certain to
        // meet a run in progress.
        QTRY_VERIFY(rig.channel->sent().contains(QStringLiteral("*TRG;MEAS?")));

        SetValueWindow window(rig.ctx);
        window.show();
        QLabel *waiting = window.findChild<QLabel *>(QStringLiteral("Lbl_Waiting"));
        QVERIFY(waiting->isVisible());
        QCOMPARE(waiting->text(), QStringLiteral("Waiting for the instrument..."));
        QTRY_COMPARE(labelText(window, "Lbl_Freq"), QStringLiteral("1000Hz"));
        QVERIFY(!waiting->isVisible());
        const QStringList sent = rig.channel->sent();
        const qsizetype query = sent.indexOf(QStringLiteral("Freq?"));
        // Rules out both -1, when the query was never sent, and 0, when no measurement came before
        // it. The index query - 1 below is therefore valid.
        QVERIFY(query > 0);
        QCOMPARE(sent.at(query - 1), QStringLiteral("*TRG;MEAS?"));
        QVERIFY(!sent.contains(QStringLiteral(":TRIG INT"))); // the run is still going

        stop.request();
        // The job refers to observer and stop on this stack, so it has to be over before they go
        // out of scope.
        rig.instrument.waitIdle();
        QCOMPARE(rig.channel->sent().last(), QStringLiteral(":TRIG INT"));
    }

    void showsInstrumentSettings_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<Replies>("replies");
        QTest::addColumn<QStringList>(
            "labels"); // Freq, Level, Lim, Range, Open, Short, Delay, Avg, Speed
        QTest::addColumn<QString>("limQuery"); // the limit value query, empty when none is sent

        // Nothing is scripted here, so the labels come from the channel's own answers. With the
        // limit off and the range automatic, neither the limit value nor the range number is asked
        // for.
        QTest::newRow("V mode, no limit, auto range")
            << 2 << Replies{}
            << QStringList{"1000Hz", "V /  1.000V", "OFF", "AUTO", "OFF", "OFF", "0s", "1", "MED"}
            << QString();
        // In CC mode the level is a current and its limit a voltage: 0.01000A stands beside
        // 5.000V, and the limit is read with LIM:VOLT?. Range number 3 is shown as 10ohm.
        QTest::newRow("CC mode with limit, fixed range")
            << 2 << Replies{{"LEV?", "CC"},   {"LIM?", "ON"},       {"RANG:AUTO?", "OFF"},
                            {"RANG?", "3"},   {"CORR:OPEN?", "ON"}, {"TRIG:DELA?", "0.5"},
                            {"SPEE?", "FAST"}}
            << QStringList{"1000Hz", "CC /  0.01000A", "5.000V", "10ohm", "ON",
                           "OFF",    "0.5s",           "1",      "FAST"}
            << QStringLiteral("LIM:VOLT?");
        // In CV mode it is the other way round, a voltage level with a current limit read by
        // LIM:CURR?. On this model range number 2 is shown as an accessory's name instead of a
        // resistance.
        QTest::newRow("accessory range on model 3")
            << 3 << Replies{{"LEV?", "CV"}, {"LIM?", "ON"}, {"RANG:AUTO?", "OFF"}, {"RANG?", "2"}}
            << QStringList{"1000Hz", "CV /  1.000V", "0.09999A", "5400-02", "OFF",
                           "OFF",    "0s",           "1",        "MED"}
            << QStringLiteral("LIM:CURR?");
    }

    void showsInstrumentSettings()
    {
        QFETCH(int, model);
        QFETCH(Replies, replies);
        QFETCH(QStringList, labels);
        QFETCH(QString, limQuery);

        InstrumentRig rig(QStringLiteral("setvalue-show"), modelNo(model));
        // The replies have to be in place before show(), which is what starts the queries.
        script(rig, replies);
        SetValueWindow window(rig.ctx);
        QCOMPARE(window.objectName(), QStringLiteral("Frm_Setvalue"));
        QCOMPARE(rig.sent(), QStringList()); // nothing asked before the window opens
        window.show();

        const char *names[] = {"Lbl_Freq",  "Lbl_Level", "Lbl_Lim", "Lbl_Range", "Lbl_Open",
                               "Lbl_Short", "Lbl_Delay", "Lbl_Ave", "Lbl_Speed"};
        // Only the speed label is awaited. The loop after it compares all nine without waiting, so
        // the others must be filled by the time the speed is shown.
        QTRY_COMPARE(labelText(window, names[8]), labels.at(8));
        for (int i = 0; i < 9; ++i)
            QCOMPARE(labelText(window, names[i]), labels.at(i));
        const QStringList captions = {"Freq",  "Level", "Lim", "Range", "Open",
                                      "Short", "Delay", "Avg", "Speed"};
        // The captions' object names count from 1 and the lists from 0, hence i + 1: Label1 is
        // checked against captions.at(0).
        for (int i = 0; i < 9; ++i)
            QCOMPARE(labelText(window, qPrintable(QStringLiteral("Label%1").arg(i + 1))),
                     captions.at(i));

        const QStringList sent = rig.sent();
        // Both limit queries are compared with the expected one in both directions. An empty
        // limQuery thus demands that neither was sent, and LIM:VOLT? demands that LIM:CURR? was
        // not.
        QCOMPARE(sent.contains(QStringLiteral("LIM:VOLT?")),
                 limQuery == QLatin1String("LIM:VOLT?"));
        QCOMPARE(sent.contains(QStringLiteral("LIM:CURR?")),
                 limQuery == QLatin1String("LIM:CURR?"));
        // The range number is asked for just when the automatic range is off.
        QCOMPARE(sent.contains(QStringLiteral("RANG?")), labels.at(3) != QLatin1String("AUTO"));
        QCOMPARE(rig.ctx.settings.freqText, labels.at(0)); // kept for the runs
    }

    void failedReadEndsProgram()
    {
        InstrumentRig rig(QStringLiteral("setvalue-fail"));
        // With reads failing, the rig records the failure message in its list, where the test can
        // compare it. The frequency label must stay empty rather than show a partial answer.
        rig.channel->setFailReads(true);
        SetValueWindow window(rig.ctx);
        window.show();
        QTRY_COMPARE(rig.failures, QStringList{QString::fromLatin1(Msg::InputError)});
        QCOMPARE(labelText(window, "Lbl_Freq"), QString());
    }

    void doubleClickOpensOneDialogEach()
    {
        InstrumentRig rig(QStringLiteral("setvalue-dblclick"));
        SetValueWindow window(rig.ctx);
        window.show();
        auto *freq = openByDoubleClick<FreqSetDialog>(window, "Label1");
        QVERIFY(freq);
        QVERIFY(freq->isVisible());
        QVERIFY(!freq->isModal());
        // A second double click on the same caption must not add a dialog beside the one already
        // open.
        QTest::mouseDClick(window.findChild<QLabel *>(QStringLiteral("Label1")), Qt::LeftButton);
        QCOMPARE(window.findChildren<FreqSetDialog *>().size(), 1);

        auto *level = openByDoubleClick<LevelSetDialog>(window, "Label2");
        QVERIFY(level);
        QVERIFY(level->isVisible());
        // Label3 is the limit caption, which has no dialog. The count stays at two, the frequency
        // and level dialogs opened above.
        QTest::mouseDClick(window.findChild<QLabel *>(QStringLiteral("Label3")), Qt::LeftButton);
        QCOMPARE(window.findChildren<QDialog *>().size(), 2);
    }

    void frequencySentAsTyped()
    {
        InstrumentRig rig(QStringLiteral("setvalue-freq"));
        ScriptedChannel *channel = rig.channel;
        // Makes the channel behave like an instrument that keeps its setting: after "FREQ 1E3" the
        // next Freq? is answered with "1E3". mid(5) drops the five characters of "FREQ ". Without
        // this the window would read the old 1000 again.
        channel->setOnSend([channel](const QString &line) {
            if (line.startsWith(QLatin1String("FREQ ")))
                channel->setReply(QStringLiteral("Freq?"), line.mid(5).toLatin1() + '\n');
        });
        SetValueWindow window(rig.ctx);
        window.show();
        // The dialog is deleted after a successful set, and the QPointer turns null then, which
        // the test waits for below.
        QPointer<FreqSetDialog> dialog = openByDoubleClick<FreqSetDialog>(window, "Label1");
        QVERIFY(dialog);
        auto *text = dialog->findChild<QLineEdit *>(QStringLiteral("Txt_Freq"));
        QCOMPARE(text->text(), QStringLiteral("1000"));
        // The value arrives selected in the focused box: typing replaces it, Enter sends it.
        QTRY_COMPARE(dialog->focusWidget(), text);
        QCOMPARE(text->selectedText(), QStringLiteral("1000"));

        // Forgets the queries made while opening, so that index 0 below is the first line sent by
        // Enter.
        rig.channel->clearSent();
        QTest::keyClicks(text, QStringLiteral("1E3"));
        QTest::keyClick(text, Qt::Key_Return);

        QTRY_VERIFY(dialog.isNull());
        // The label shows the reply as received with the unit added, so 1E3 is not turned into
        // 1000.
        QTRY_COMPARE(labelText(window, "Lbl_Freq"), QStringLiteral("1E3Hz"));
        const QStringList sent = rig.sent();
        QCOMPARE(sent.value(0), QStringLiteral("FREQ 1E3"));
        QCOMPARE(sent.value(1), QStringLiteral("Freq?")); // the setting values window asks again
    }

    // A quick set while a sweep or interval run goes on would be overwritten at the run's next
    // point and never shown: it is refused with a message, at the double click or, when a run
    // started while the dialog was open, at "Settings" (the dialog stays, nothing is sent).
    void quickSetRefusedDuringARun_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("runFirst");
        QTest::addColumn<QString>("what");
        QTest::newRow("frequency, double click") << "Label1" << true << "frequency";
        QTest::newRow("level, double click") << "Label2" << true << "level";
        QTest::newRow("frequency, Settings") << "Label1" << false << "frequency";
        QTest::newRow("level, Settings") << "Label2" << false << "level";
    }

    void quickSetRefusedDuringARun()
    {
        QFETCH(QString, caption);
        QFETCH(bool, runFirst);
        QFETCH(QString, what);
        InstrumentRig rig(QStringLiteral("setvalue-refused"));
        script(rig, {{"LEV?", "V"}, {"LEV:VOLT?", "1.000"}});
        // Records the message that refuses the set, so that the test can count it and read its
        // text.
        DialogAnswers answers;
        SetValueWindow window(rig.ctx);
        window.show();
        QDialog *dialog = nullptr;
        if (runFirst) {
            // Only the flag is set and no run is started. The instrument therefore stays idle, and
            // a line found on the channel could come from the dialog alone.
            rig.ctx.windows.setMeasuring(true);
            QTest::mouseDClick(window.findChild<QLabel *>(caption), Qt::LeftButton);
            QVERIFY(window.findChildren<QDialog *>().isEmpty());
        } else {
            // The two dialog types are different classes, so one side is cast to QDialog for the
            // conditional expression to have a common type.
            dialog =
                caption == QLatin1String("Label1")
                    ? static_cast<QDialog *>(openByDoubleClick<FreqSetDialog>(window, "Label1"))
                    : openByDoubleClick<LevelSetDialog>(window, "Label2");
            QVERIFY(dialog);
            rig.ctx.windows.setMeasuring(true);
            rig.channel->clearSent();
            dialog->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
            QVERIFY(dialog->isVisible());
            // A command queued by the click would have been sent by the time the instrument is
            // idle, so the empty list is checked only after this.
            rig.instrument.waitIdle();
            QVERIFY(rig.channel->sent().isEmpty());
        }
        QCOMPARE(answers.messages.size(), 1);
        QVERIFY2(answers.messages.at(0).text.contains(
                     QStringLiteral("the %1 was not set").arg(what)),
                 qPrintable(answers.messages.at(0).text));
        rig.ctx.windows.setMeasuring(false);
    }

    void levelModeChosenThenSent()
    {
        InstrumentRig rig(QStringLiteral("setvalue-level"));
        // Both the CV and the CC level are scripted, because the dialog opens in CV and is
        // switched to CC below.
        script(rig, {{"LEV?", "CV"}, {"LEV:CVOLT?", "1.000"}, {"LEV:CCURR?", "0.01000"}});
        SetValueWindow window(rig.ctx);
        window.show();
        QPointer<LevelSetDialog> dialog = openByDoubleClick<LevelSetDialog>(window, "Label2");
        QVERIFY(dialog);
        auto *text = dialog->findChild<QLineEdit *>(QStringLiteral("Txt_Level"));
        // The reply CV selects option 1, and the click below changes to option 2, which is CC.
        QVERIFY(dialog->findChild<QRadioButton *>(QStringLiteral("Option1(1)"))->isChecked());
        QCOMPARE(text->text(), QStringLiteral("1.000"));

        rig.channel->clearSent();
        QTest::mouseClick(dialog->findChild<QRadioButton *>(QStringLiteral("Option1(2)")),
                          Qt::LeftButton);
        QTRY_COMPARE(text->text(), QStringLiteral("0.01000"));
        QCOMPARE(dialog->focusWidget(), text);
        QCOMPARE(text->selectedText(), QStringLiteral("0.01000"));
        QCOMPARE(rig.sent(), QStringList{QStringLiteral("LEV:CCURR?")}); // nothing set yet
        QVERIFY(dialog->findChild<QRadioButton *>(QStringLiteral("Option1(2)"))->isChecked());
        QVERIFY(!dialog->findChild<QRadioButton *>(QStringLiteral("Option1(1)"))->isChecked());

        rig.channel->clearSent();
        // A disabled button ignores clicks, so the test waits until the new mode's value has
        // arrived and the button is enabled again.
        QTRY_VERIFY(dialog->findChild<QPushButton *>(QStringLiteral("Command1"))->isEnabled());
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("Command1")),
                          Qt::LeftButton);
        QTRY_VERIFY(dialog.isNull());
        const QStringList sent = rig.sent();
        // The mode goes out before the level, and Freq? is the start of the window's new round of
        // queries. Only the first three lines are compared, as the rest of that round does not
        // matter here.
        QCOMPARE(sent.mid(0, 3), (QStringList{"LEV CC", "LEV:CCURR 0.01000", "Freq?"}));
    }

    void levelOpensOnReplyMode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("levelQuery");
        QTest::newRow("V") << "V" << 0 << "LEV:VOLT?";
        QTest::newRow("CC") << "CC" << 2 << "LEV:CCURR?";
        // A reply that is neither V nor CV opens the dialog on CC, just as the reply CC does.
        QTest::newRow("anything else") << "X" << 2 << "LEV:CCURR?";
    }

    void levelOpensOnReplyMode()
    {
        QFETCH(QString, mode);
        QFETCH(int, option);
        QFETCH(QString, levelQuery);
        InstrumentRig rig(QStringLiteral("setvalue-levelopen"));
        script(rig, {{"LEV?", mode}});
        SetValueWindow window(rig.ctx);
        // The window is never shown in this test and so asks nothing. The lines sent are the
        // dialog's alone: the mode first, then the level query that belongs to it.
        LevelSetDialog dialog(rig.ctx, window);
        QTRY_VERIFY(dialog.findChild<QRadioButton *>(QStringLiteral("Option1(%1)").arg(option))
                        ->isChecked());
        QCOMPARE(rig.sent(), (QStringList{"LEV?", levelQuery}));
    }

    // Closing through the frame sends nothing, and a dialog closed while its question waits
    // for a silent instrument frees the line for what follows.
    void frameCloseSendsNothing()
    {
        InstrumentRig rig(QStringLiteral("setvalue-frameclose"));
        SetValueWindow window(rig.ctx);
        // Made with new, as closing deletes the dialog; the pointer turning null is the sign that
        // this has happened.
        QPointer<FreqSetDialog> freq = new FreqSetDialog(rig.ctx, window);
        QTRY_COMPARE(freq->findChild<QLineEdit *>(QStringLiteral("Txt_Freq"))->text(),
                     QStringLiteral("1000"));
        rig.channel->clearSent();
        freq->close();
        QTRY_VERIFY(freq.isNull());
        QCOMPARE(rig.sent(), QStringList());

        rig.channel->setReply(QStringLiteral("LEV?"), QByteArray()); // silent
        QPointer<LevelSetDialog> level = new LevelSetDialog(rig.ctx, window);
        // The dialog is closed only after its query has gone out, so that the close meets a
        // question still waiting for its reply.
        QTRY_COMPARE(rig.channel->sent(), QStringList{QStringLiteral("LEV?")});
        level->close();
        QTRY_VERIFY(level.isNull());
        // The flag is set on the instrument's thread, hence the atomic. Shared ownership keeps it
        // alive for the job even if a failed check ends this function early.
        auto ranAfter = std::make_shared<std::atomic_bool>(false);
        rig.instrument.submit([ranAfter](InstrumentContext &) { *ranAfter = true; });
        QTRY_VERIFY(ranAfter->load());
        // The level query that normally follows the mode must not be sent for a dialog that is
        // gone.
        QCOMPARE(rig.sent(), QStringList{QStringLiteral("LEV?")});
    }
};

QTEST_MAIN(TestSetValue)
#include "tst_setvalue.moc"
