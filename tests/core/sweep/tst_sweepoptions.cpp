/*
 * Covers the options of a sweep from typing to storage: which keys the input fields take, how
 * their texts are checked and converted, and how the result is saved and loaded per sweep mode.
 * The storage tests go through a ConfigStore on an INI file, and one of them then reads that file
 * with plain QSettings to fix the key names. Checking and key filtering are free functions that
 * need no store.
 */
#include "TestPaths.h"
#include "core/store/ConfigStore.h"
#include "core/sweep/SweepOptions.h"

#include <QSettings>
#include <QTest>

class TstSweepOptions : public QObject
{
    Q_OBJECT
private slots:
    void defaults();
    void storedUnderTheModesKeys();
    void checks_data();
    void checks();
    void keyFilters();
    void caption();
};

namespace {
// Each test passes its own name and so gets its own folder, which keeps one test's saved keys out
// of another's store.
QString iniPath(const char *name)
{
    return freshTestDir(QStringLiteral("sweepoptions-") + QLatin1String(name)) +
           QStringLiteral("/store.ini");
}
} // namespace

// Nothing has been saved in this store, so load has to supply each value itself. Sending the
// settings is the one flag that starts on.
void TstSweepOptions::defaults()
{
    ConfigStore store(iniPath("defaults"));
    const SweepOptions options = SweepOptions::load(store, SweepMode::Frequency);
    QCOMPARE(options.stepInterval, 0.0f);
    QVERIFY(!options.monitor);
    QVERIFY(!options.repeat);
    QCOMPARE(options.repeatCount, 1);
    QCOMPARE(options.repeatInterval, 0);
    QVERIFY(options.sendSettings);
}

// Each value saved differs from its default, so an option that was not stored or not loaded would
// show up as its default.
void TstSweepOptions::storedUnderTheModesKeys()
{
    const QString path = iniPath("keys");
    {
        ConfigStore store(path);
        SweepOptions options;
        options.stepInterval = 0.5f;
        options.monitor = true;
        options.repeat = true;
        options.repeatCount = 3;
        options.repeatInterval = 10;
        options.sendSettings = false;
        options.save(store, SweepMode::Frequency);

        // Another mode keeps its own (default) options.
        const SweepOptions other = SweepOptions::load(store, SweepMode::VoltageV);
        QCOMPARE(other.stepInterval, 0.0f);
        QCOMPARE(other.repeatCount, 1);
        QVERIFY(other.sendSettings);

        const SweepOptions back = SweepOptions::load(store, SweepMode::Frequency);
        QCOMPARE(back.stepInterval, 0.5f);
        QVERIFY(back.monitor);
        QVERIFY(back.repeat);
        QCOMPARE(back.repeatCount, 3);
        QCOMPARE(back.repeatInterval, 10);
        QVERIFY(!back.sendSettings);
        // Pushes the values out to the file. The end of the block then destroys the store before
        // the file is opened a second time.
        store.sync();
    }
    // Reading the raw keys catches what the round trip can't: a key renamed in both save and load
    // would still load back, but lists already stored under the old name would be lost.
    QSettings raw(path, QSettings::IniFormat);
    raw.beginGroup(QStringLiteral("Configuration"));
    // The mode number follows a blank in this key and the Monitor key, but is joined directly to
    // the others. The spelling has to stay exact for stored options to be found.
    QCOMPARE(raw.value(QStringLiteral("ScanMeas Interval 0")).toString(), QStringLiteral("0.5"));
    // Flags are stored as 1 and 0, not as true and false.
    QCOMPARE(raw.value(QStringLiteral("ScanMeas Monitor 0")).toString(), QStringLiteral("1"));
    QCOMPARE(raw.value(QStringLiteral("ScanMeas Continuous0")).toString(), QStringLiteral("1"));
    QCOMPARE(raw.value(QStringLiteral("ScanMeas Continuous Count0")).toString(),
             QStringLiteral("3"));
    QCOMPARE(raw.value(QStringLiteral("ScanMeas Continuous Interval0")).toString(),
             QStringLiteral("10"));
    QCOMPARE(raw.value(QStringLiteral("TimeMeas Output Setup0")).toString(), QStringLiteral("0"));
    // The six keys are those of Frequency alone, so loading the other mode wrote no defaults to
    // the file.
    QCOMPARE(raw.allKeys().size(), 6);
}

// The three texts are given in the order count, repeat interval, step interval. The checked
// columns matter only in rows where the field is None.
void TstSweepOptions::checks_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("repeatInterval");
    QTest::addColumn<QString>("stepInterval");
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("checkedCount");
    QTest::addColumn<int>("checkedRepeatInterval");
    QTest::addColumn<float>("checkedStepInterval");

    const int none = int(OptionField::None);
    QTest::newRow("good") << "3"
                          << "10"
                          << "0.5" << none << 3 << 10 << 0.5f;
    // 32000 is the highest value allowed in all three fields. One more is refused, as the repeat
    // interval row with 32001 shows.
    QTest::newRow("upper ends") << "32000"
                                << "32000"
                                << "32000" << none << 32000 << 32000 << 32000.0f;
    // An empty interval means 0, but an empty count is refused, because 0 repeats are refused too.
    QTest::newRow("empty intervals are 0") << "1"
                                           << ""
                                           << "" << none << 1 << 0 << 0.0f;
    QTest::newRow("count 0") << "0"
                             << "10"
                             << "0.5" << int(OptionField::RepeatCount) << 0 << 0 << 0.0f;
    QTest::newRow("count empty") << ""
                                 << "10"
                                 << "0.5" << int(OptionField::RepeatCount) << 0 << 0 << 0.0f;
    QTest::newRow("repeat interval 32001")
        << "1"
        << "32001"
        << "0" << int(OptionField::RepeatInterval) << 0 << 0 << 0.0f;
    QTest::newRow("step interval 99999")
        << "1"
        << "0"
        << "99999" << int(OptionField::StepInterval) << 0 << 0 << 0.0f;
    // All three texts are bad, yet only the first one checked is reported.
    QTest::newRow("count checked first")
        << "0"
        << "99999"
        << "99999" << int(OptionField::RepeatCount) << 0 << 0 << 0.0f;
}

void TstSweepOptions::checks()
{
    QFETCH(QString, count);
    QFETCH(QString, repeatInterval);
    QFETCH(QString, stepInterval);
    QFETCH(int, field);
    SweepOptions flags;
    // The monitor flag has no text to check. It is set here to show that the flags passed in are
    // carried over to the checked options.
    flags.monitor = true;
    const OptionCheck check = checkOptionTexts(flags, count, repeatInterval, stepInterval);
    QCOMPARE(int(check.field), field);
    if (check.ok()) {
        // QTEST fetches the expected value by column name and compares it, so the type of the
        // option has to match that of the column.
        QTEST(check.options.repeatCount, "checkedCount");
        QTEST(check.options.repeatInterval, "checkedRepeatInterval");
        QTEST(check.options.stepInterval, "checkedStepInterval");
        QVERIFY(check.options.monitor);
    }
}

// The step interval filter looks at the text already in the field as well as at the key, since a
// second point has to be refused. Whole numbers need no such context.
void TstSweepOptions::keyFilters()
{
    QVERIFY(acceptsStepIntervalKey(QString(), QLatin1Char('.')));
    QVERIFY(acceptsStepIntervalKey(QStringLiteral("0"), QLatin1Char('.')));
    QVERIFY(!acceptsStepIntervalKey(QStringLiteral("0.5"), QLatin1Char('.')));
    QVERIFY(acceptsStepIntervalKey(QStringLiteral("0.5"), QLatin1Char('7')));
    // Character 8 is the backspace. It has to pass, or a typed digit could not be deleted.
    QVERIFY(acceptsStepIntervalKey(QStringLiteral("0.5"), QChar(8)));
    // With neither a sign nor an exponent let through, typing can't produce a negative or an
    // exponent form.
    QVERIFY(!acceptsStepIntervalKey(QString(), QLatin1Char('-')));
    QVERIFY(!acceptsStepIntervalKey(QString(), QLatin1Char('e')));

    for (char c = '0'; c <= '9'; ++c)
        QVERIFY(acceptsWholeNumberKey(QLatin1Char(c)));
    QVERIFY(acceptsWholeNumberKey(QChar(8)));
    QVERIFY(!acceptsWholeNumberKey(QLatin1Char('.')));
    QVERIFY(!acceptsWholeNumberKey(QLatin1Char(' ')));
    QVERIFY(!acceptsWholeNumberKey(QLatin1Char('+')));
}

void TstSweepOptions::caption()
{
    for (const SweepMode mode : AllSweepModes)
        QVERIFY(sweepOptionCaption(mode).endsWith(QLatin1String("Option Settings")));
    // Only the start and the end of the caption are fixed, which leaves open how the two parts are
    // joined.
    QVERIFY(sweepOptionCaption(SweepMode::VoltageCV)
                .startsWith(QLatin1String("Voltage Characteristics [CV Mode]")));
}

QTEST_GUILESS_MAIN(TstSweepOptions)
#include "tst_sweepoptions.moc"
