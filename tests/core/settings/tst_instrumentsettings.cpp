/*
 * Runs InstrumentSettings against a ScriptedChannel, which answers each query from a script and
 * records what was sent. query() asks for the settings one after another in a fixed order and
 * stops at the first reply that does not arrive as a complete line. Two queries depend on the
 * reply before them: the limit is read only when LIM? says ON, the range only when RANG:AUTO? says
 * OFF. The tests compare the recorded queries as well as the stored values, so a change in the
 * order shows up here.
 */
#include "core/settings/InstrumentSettings.h"

#include "ScriptedChannel.h"

#include <QTest>

#include <thread>

namespace {

// The shortest complete run, twelve queries: with automatic range and the limit off, neither RANG?
// nor a limit query is sent. Tests with other replies insert the extra query into a copy.
const QStringList FullRunAutoRangeLimitOff = {"Freq?",      "LEV?",       "LEV:VOLT?",
                                              "LEV:CVOLT?", "LEV:CCURR?", "LIM?",
                                              "RANG:AUTO?", "CORR:OPEN?", "CORR:SHOR?",
                                              "TRIG:DELA?", "AVER?",      "SPEE?"};

} // namespace

class TestInstrumentSettings : public QObject
{
    Q_OBJECT

private slots:
    void defaultRunOrderAndValues()
    {
        ScriptedChannel channel;
        channel.useDefaultInstrument();
        channel.setReply("TRIG:DELA?", "0.5\n");
        InstrumentSettings settings;
        // ReadStatus::Line means that the last read brought a complete line, hence that the run
        // got to its end.
        QCOMPARE(settings.query(channel, ModelIndex::M7660), ReadStatus::Line);
        QCOMPARE(channel.sent(), FullRunAutoRangeLimitOff);
        QCOMPARE(settings.freqText, QStringLiteral("1000Hz"));
        QCOMPARE(settings.freqValue, 1000.0);
        QCOMPARE(settings.levelMode, QStringLiteral("V"));
        QCOMPARE(settings.voltLevel, 1.0);
        // All three levels are read whatever the mode is; the mode only selects which of them
        // becomes levelText.
        QCOMPARE(settings.ccurrLevel, 0.01);
        QCOMPARE(settings.levelText, QStringLiteral("1.000V"));
        QCOMPARE(settings.levelDisplay(), QStringLiteral("V /  1.000V"));
        QCOMPARE(settings.limDisplay(), QStringLiteral("OFF"));
        QCOMPARE(settings.rangeDisplay(), QStringLiteral("AUTO"));
        QCOMPARE(settings.delayText, QStringLiteral("0.5s"));
        QCOMPARE(settings.aveText, QStringLiteral("1"));
        QCOMPARE(settings.speedText, QStringLiteral("MED"));

        const QVector<SettingRow> rows = settings.settingRows();
        QCOMPARE(rows.size(), 9);
        // Names are padded with blanks to eight characters, and the second row is named after the
        // level mode instead of a fixed word.
        const QStringList names = {"FREQ    ", "V       ", "LIM     ", "RANGE   ", "OPEN    ",
                                   "SHORT   ", "DELAY   ", "AVE     ", "SPEED   "};
        const QStringList values = {"1000Hz", "1.000V", "OFF", "AUTO", "OFF",
                                    "OFF",    "0.5s",   "1",   "MED"};
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(rows.at(i).name, names.at(i));
            QCOMPARE(rows.at(i).value, values.at(i));
        }
    }

    void limitQueryFollowsLevelMode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("limitQuery");
        QTest::addColumn<QString>("limDisplay");
        QTest::addColumn<QString>("levelText");
        // The limit is on the quantity that is not being held: a constant current is limited in
        // voltage, the voltage modes in current. The unit of the text changes with it.
        QTest::newRow("CC: voltage limit") << "CC"
                                           << "LIM:VOLT?"
                                           << "5.000V"
                                           << "0.01000A";
        QTest::newRow("V: current limit") << "V"
                                          << "LIM:CURR?"
                                          << "0.09999A"
                                          << "1.000V";
        QTest::newRow("CV: current limit") << "CV"
                                           << "LIM:CURR?"
                                           << "0.09999A"
                                           << "2.000V";
    }
    void limitQueryFollowsLevelMode()
    {
        QFETCH(QString, mode);
        QFETCH(QString, limitQuery);
        QFETCH(QString, limDisplay);
        QFETCH(QString, levelText);
        ScriptedChannel channel;
        channel.useDefaultInstrument();
        channel.setReply("LEV?", mode.toLatin1() + "\n");
        // Differs from the 1.000 of LEV:VOLT?, so that a level taken from the wrong query is
        // noticed in CV mode.
        channel.setReply("LEV:CVOLT?", "2.000\n");
        channel.setReply("LIM?", "ON\n");
        InstrumentSettings settings;
        QCOMPARE(settings.query(channel, ModelIndex::M7640), ReadStatus::Line);
        QStringList expected = FullRunAutoRangeLimitOff;
        // The extra query has to come directly after LIM?, before the range is asked for.
        expected.insert(expected.indexOf("LIM?") + 1, limitQuery);
        QCOMPARE(channel.sent(), expected);
        QCOMPARE(settings.limDisplay(), limDisplay);
        QCOMPARE(settings.levelText, levelText);
        QCOMPARE(settings.settingRows().at(2).value, limDisplay);
        // The level row's name is always eight characters.
        const QString levelName = settings.settingRows().at(1).name;
        QCOMPARE(levelName.size(), 8);
        QCOMPARE(levelName.trimmed(), mode);
    }

    void fixedRange_data()
    {
        QTest::addColumn<ModelIndex>("model");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("name");
        // Range numbers count from 1 and are turned into a name from a table that depends on the
        // model: 3 is 10ohm here, while the 7680 has names of its own.
        QTest::newRow("7660, range 3") << ModelIndex::M7660 << QByteArray("3\n") << "10ohm";
        QTest::newRow("7660, range 10") << ModelIndex::M7660 << QByteArray("10\n") << "100Mohm";
        QTest::newRow("7680, range 2") << ModelIndex::M7680 << QByteArray("2\n") << "5400-02";
        QTest::newRow("7680, range 4 outside its table")
            << ModelIndex::M7680 << QByteArray("4\n") << "";
        // Numbers outside the table, on either side, give an empty name, and the run still
        // completes.
        QTest::newRow("range 0") << ModelIndex::M7640 << QByteArray("0\n") << "";
        QTest::newRow("range 11") << ModelIndex::M7640 << QByteArray("11\n") << "";
        QTest::newRow("negative") << ModelIndex::M7640 << QByteArray("-1\n") << "";
        // Too large for a double, so it must be turned down before it is made into an index.
        QTest::newRow("huge") << ModelIndex::M7640 << QByteArray("1E999\n") << "";
        // Read by its leading number this is 0, which like "0" names no range.
        QTest::newRow("not a number") << ModelIndex::M7640 << QByteArray("HIGH\n") << "";
    }
    void fixedRange()
    {
        QFETCH(ModelIndex, model);
        QFETCH(QByteArray, reply);
        QFETCH(QString, name);
        ScriptedChannel channel;
        channel.useDefaultInstrument();
        channel.setReply("RANG:AUTO?", "OFF\n");
        channel.setReply("RANG?", reply);
        InstrumentSettings settings;
        QCOMPARE(settings.query(channel, model), ReadStatus::Line);
        QVERIFY(channel.sent().contains("RANG?"));
        // contains() comes first because indexOf() gives -1 for a query that was not sent.
        QCOMPARE(channel.sent().indexOf("RANG?"), channel.sent().indexOf("RANG:AUTO?") + 1);
        QCOMPARE(settings.rangeText, name);
        QCOMPARE(settings.rangeDisplay(), name);
        QCOMPARE(settings.settingRows().at(3).value, name);
    }

    // Two runs on the same object. The first fills in the limit and the range; the second skips
    // both queries, and the display functions must then go by the new ON or OFF replies and not by
    // the texts left over.
    void skippedQueriesKeepStaleValuesHidden()
    {
        ScriptedChannel channel;
        channel.useDefaultInstrument();
        channel.setReply("LIM?", "ON\n");
        channel.setReply("RANG:AUTO?", "OFF\n");
        InstrumentSettings settings;
        QCOMPARE(settings.query(channel, ModelIndex::M7660), ReadStatus::Line);
        QCOMPARE(settings.rangeDisplay(), QStringLiteral("10ohm"));

        channel.setReply("LIM?", "OFF\n");
        channel.setReply("RANG:AUTO?", "ON\n");
        channel.setReply("LEV?", "XX\n");
        // Without this the list would still hold the queries of the first run and the comparison
        // below would fail.
        channel.clearSent();
        QCOMPARE(settings.query(channel, ModelIndex::M7660), ReadStatus::Line);
        QCOMPARE(channel.sent(), FullRunAutoRangeLimitOff);
        QCOMPARE(settings.limText, QStringLiteral("0.09999A")); // kept, not shown
        QCOMPARE(settings.limDisplay(), QStringLiteral("OFF"));
        QCOMPARE(settings.rangeText, QStringLiteral("10ohm"));
        QCOMPARE(settings.rangeDisplay(), QStringLiteral("AUTO"));
        QCOMPARE(settings.levelText, QStringLiteral("1.000V")); // no mode matched: unchanged
        // The row takes its name from the reply even if it is no known mode, so here it heads a
        // level text from the first run.
        QCOMPARE(settings.settingRows().at(1).name, QStringLiteral("XX      "));
    }

    void garbageRepliesNeverCrash()
    {
        ScriptedChannel channel;
        // Every query gets the same bytes: a control character, punctuation and a byte beyond
        // ASCII.
        channel.setResponder([](const QString &) { return QByteArray("\x01#?,;;\xff\n"); });
        InstrumentSettings settings;
        // Set to something other than 0, so that the check below proves that the reply overwrote
        // it.
        settings.freqValue = 5;
        QCOMPARE(settings.query(channel, ModelIndex::M7680), ReadStatus::Line);
        // The garbage equals neither ON nor OFF, so both optional queries are skipped.
        QCOMPARE(channel.sent(), FullRunAutoRangeLimitOff);
        QCOMPARE(settings.freqValue, 0.0);
        QCOMPARE(settings.voltLevel, 0.0);
        QCOMPARE(settings.cvoltLevel, 0.0);
        QCOMPARE(settings.ccurrLevel, 0.0);
        // The control character in front is gone and the text ends before the comma; the unit is
        // added even so.
        QCOMPARE(settings.freqText, QStringLiteral("#?Hz"));
        QCOMPARE(settings.rangeDisplay(), QStringLiteral("AUTO"));
        QCOMPARE(settings.settingRows().size(), 9);

        // Empty replies: the range query runs on "OFF" only, so force it and feed it nothing.
        ScriptedChannel empty;
        empty.setResponder([](const QString &line) {
            return line == QLatin1String("RANG:AUTO?") ? QByteArray("OFF\n") : QByteArray("\n");
        });
        QCOMPARE(settings.query(empty, ModelIndex::M7660), ReadStatus::Line);
        QCOMPARE(settings.rangeText, QString());
        // An empty line is still a complete reply: it replaces the old text, and only the unit
        // remains.
        QCOMPARE(settings.freqText, QStringLiteral("Hz"));
    }

    void numericRepliesReadByLeadingNumber()
    {
        ScriptedChannel channel;
        channel.useDefaultInstrument();
        // The value skips the leading blank and ends at the H, giving 1.5e6, while the text keeps
        // both and gets another Hz.
        channel.setReply("Freq?", " 1.5E+06Hz\n");
        channel.setReply("LEV:VOLT?", "0.501V\n");
        InstrumentSettings settings;
        QCOMPARE(settings.query(channel, ModelIndex::M7680), ReadStatus::Line);
        QCOMPARE(settings.freqValue, 1.5e6);
        QCOMPARE(settings.voltLevel, 0.501);
        QCOMPARE(settings.freqText, QStringLiteral(" 1.5E+06HzHz")); // the reply as received
    }

    void incompleteReadStopsTheRun()
    {
        ScriptedChannel channel;
        channel.useDefaultInstrument();
        // An empty byte array stands for no reply at all, unlike "\n", which is an empty line.
        channel.setReply("LIM?", QByteArray()); // silent from here on
        InstrumentSettings settings;
        // query() blocks this thread while it waits for the reply, so the abort has to come from
        // another one. It waits until LIM? has been sent, which puts the abort at that query and
        // not earlier. sent() is thus called while query() is running, and the channel has to
        // allow that.
        std::thread stopper([&channel] {
            while (!channel.sent().contains("LIM?"))
                std::this_thread::yield();
            channel.abortRead();
        });
        // The status is kept until after the join: a failing QCOMPARE returns from the function,
        // and destroying a thread that is still joinable ends the program.
        const ReadStatus status = settings.query(channel, ModelIndex::M7660);
        stopper.join();
        QCOMPARE(status, ReadStatus::Aborted);
        // Being last in the list shows that nothing was sent after the abort.
        QCOMPARE(channel.sent().last(), QStringLiteral("LIM?"));

        // A failed read is reported apart from an abort or a time-out, and it ends the run at the
        // very first query.
        ScriptedChannel failing;
        failing.useDefaultInstrument();
        failing.setFailReads(true);
        QCOMPARE(settings.query(failing, ModelIndex::M7660), ReadStatus::Failed);
        QCOMPARE(failing.sent(), QStringList{"Freq?"});
    }

    // A silent instrument ends the run at its first reply once the time-out has passed,
    // leaving the previous values as they were.
    void silentInstrumentTimesOut()
    {
        ScriptedChannel silent; // no reply for "Freq?" or "LEV?"
        InstrumentSettings settings;
        // Values as an earlier run would have left them; the checks below show that a time-out
        // does not clear them.
        settings.freqText = QStringLiteral("1000Hz");
        settings.levelMode = QStringLiteral("CV");
        const ReadLimits limits{20, {}};
        QCOMPARE(settings.query(silent, ModelIndex::M7660, limits), ReadStatus::TimedOut);
        QCOMPARE(silent.sent(), QStringList{"Freq?"});
        QCOMPARE(settings.freqText, QStringLiteral("1000Hz"));
        // The single query follows the same rule: the mode is replaced only by a reply that
        // arrived.
        QCOMPARE(settings.queryLevelMode(silent, limits), ReadStatus::TimedOut);
        QCOMPARE(settings.levelMode, QStringLiteral("CV"));
    }

    // Reads the level mode alone, without the rest of the run; the check on the sent list would
    // catch any further query.
    void queryLevelMode()
    {
        ScriptedChannel channel;
        channel.useDefaultInstrument();
        channel.setReply("LEV?", "CC\n");
        InstrumentSettings settings;
        QCOMPARE(settings.queryLevelMode(channel), ReadStatus::Line);
        QCOMPARE(channel.sent(), QStringList{"LEV?"});
        QCOMPARE(settings.levelMode, QStringLiteral("CC"));
    }

    // The quantity being swept has no single value, so its row is left out: a frequency sweep
    // drops FREQ, the voltage and current sweeps drop the level row.
    void sweepSettingRows_data()
    {
        QTest::addColumn<SweepMode>("mode");
        QTest::addColumn<QString>("first");
        QTest::newRow("frequency sweep keeps the level row") << SweepMode::Frequency << "CV      ";
        QTest::newRow("voltage sweep keeps the frequency row") << SweepMode::VoltageV << "FREQ    ";
        QTest::newRow("CV voltage sweep") << SweepMode::VoltageCV << "FREQ    ";
        QTest::newRow("current sweep") << SweepMode::CurrentCC << "FREQ    ";
    }
    void sweepSettingRows()
    {
        QFETCH(SweepMode, mode);
        QFETCH(QString, first);
        InstrumentSettings settings;
        // No query is needed: the rows are built from the fields as they are, and the mode alone
        // gives the level row its name, CV and six blanks.
        settings.levelMode = "CV";
        const QVector<SettingRow> rows = settings.sweepSettingRows(mode);
        // One less than the nine of settingRows(). Only the first row depends on the sweep; LIM to
        // SPEED follow in the usual order.
        QCOMPARE(rows.size(), 8);
        QCOMPARE(rows.at(0).name, first);
        QCOMPARE(rows.at(1).name, QStringLiteral("LIM     "));
        QCOMPARE(rows.at(7).name, QStringLiteral("SPEED   "));
    }
};

QTEST_GUILESS_MAIN(TestInstrumentSettings)
#include "tst_instrumentsettings.moc"
