/*
 * Checks that settings saved through ConfigStore land in the INI file under exact key texts and
 * value texts, and that missing, malformed or out-of-range values read back as defaults. Two
 * sources drive the broad checks: a hand-written list of cases, which pins spellings and the typed
 * getters, and the program's own key table, which is walked row by row through the generic read
 * and write. The remaining tests cover rules that span several keys: mask and count, window
 * placement, axis groups and the version stamp. Tests share no objects; their state lives in an
 * INI file, which is often prepared or inspected through a separate QSettings object. Because
 * defaults are part of what is checked, a file has to start out empty, and a default has to be
 * read before anything is saved.
 */
#include "core/store/ConfigStore.h"
#include "core/store/SettingKeys.h"

#include "TestPaths.h"

#include <QFile>
#include <QSettings>
#include <QTest>

#include <functional>
#include <limits>
#include <optional>

namespace {

// One key of section "Configuration": how the program writes it, the exact key text, the text
// stored for the written value, and what the getter returns on an empty store.
struct KeyCase {
    const char *label;
    // Compared with the key names QSettings reports, so a leading blank or a missing blank before
    // a digit matters here.
    QString key;
    // May write more than this one key: saving a parameter selection stores mask and count
    // together, and saving a sweep setup stores four keys.
    std::function<void(ConfigStore &)> save;
    // The raw text in the file, not a converted number, so this also fixes the number format: 0.1f
    // has to be stored as "0.1" and true as "1".
    QString storedText;
    std::function<QVariant(const ConfigStore &)> get;
    QVariant defaultValue;
};

// The list is built anew on each call. Tests pass a position in it between functions, so the order
// has to be the same on every call.
QList<KeyCase> keyCases()
{
    using S = ConfigStore;
    const auto i = [](int v) { return QVariant(v); };
    // A destination or an on/off choice as the number the file holds.
    const auto stored = [](std::optional<DataDestination> d) {
        // An empty optional becomes an invalid QVariant rather than some number, so a getter that
        // finds no destination cannot be mistaken for one that returned 0 or 1.
        return d ? QVariant(toStored(*d)) : QVariant();
    };
    // Switches are stored as "1" and "0", so the getter's bool is turned into the same numbers
    // before it is compared with the default.
    const auto flag = [](bool on) { return QVariant(on ? 1 : 0); };
    QList<KeyCase> cases = {
        {"Comm", "Comm", [](S &s) { s.saveComPort(7); }, "7",
         [](const S &s) { return QVariant(s.getComPort()); }, i(0)},
        {"Meas Item", "Meas Item",
         [](S &s) {
             // 0x4205 is 16901 in decimal, which is the text expected below. The call also stores
             // the count, but this row looks at the mask alone.
             s.saveParamSelection({qint16(0x4205), 4});
         },
         "16901", [](const S &s) { return QVariant(int(s.loadParamSelection().mask)); }, i(5)},
        {"Parameter Count", "Parameter Count",
         [](S &s) {
             // The count has to fit the mask, because loading corrects a pair that disagrees:
             // 0x4205 has bits 0, 2, 9 and 14 set, which makes 4.
             s.saveParamSelection({qint16(0x4205), 4});
         },
         "4", [](const S &s) { return QVariant(int(s.loadParamSelection().count)); }, i(2)},
        {"ScanMeas Method 2", "ScanMeas Method 2",
         [](S &s) { s.saveScanMeasMethod(SweepMode::VoltageCV, DataDestination::TextFile); }, "0",
         [stored](const S &s) { return stored(s.getScanMeasMethod(SweepMode::VoltageCV)); }, i(1)},
        {"ScanMeas File 0", "ScanMeas File 0",
         [](S &s) { s.saveScanMeasFile(SweepMode::Frequency, "/data/f.txt"); }, "/data/f.txt",
         [](const S &s) { return QVariant(s.getScanMeasFile(SweepMode::Frequency)); },
         QVariant(ConfigStore::programFolder() + "freq.txt")},
        {"ScanMeas File 3", "ScanMeas File 3",
         [](S &s) { s.saveScanMeasFile(SweepMode::CurrentCC, "c.txt"); }, "c.txt",
         [](const S &s) { return QVariant(s.getScanMeasFile(SweepMode::CurrentCC)); },
         QVariant(ConfigStore::programFolder() + "curr.txt")},
        {"ScanMeas Interval 1", "ScanMeas Interval 1",
         [](S &s) { s.saveScanMeasInterval(SweepMode::VoltageV, 0.1f); }, "0.1",
         [](const S &s) { return QVariant(s.getScanMeasInterval(SweepMode::VoltageV)); },
         QVariant(0.0f)},
        {"ScanMeas Monitor 3", "ScanMeas Monitor 3",
         [](S &s) { s.saveScanMeasMonitor(SweepMode::CurrentCC, true); }, "1",
         [flag](const S &s) { return flag(s.getScanMeasMonitor(SweepMode::CurrentCC)); }, i(0)},
        {"ScanMeas Continuous3", "ScanMeas Continuous3",
         [](S &s) { s.saveScanMeasContinuous(SweepMode::CurrentCC, true); }, "1",
         [flag](const S &s) { return flag(s.getScanMeasContinuous(SweepMode::CurrentCC)); }, i(0)},
        {"ScanMeas Continuous Count0", "ScanMeas Continuous Count0",
         [](S &s) { s.saveScanMeasContinuousCount(SweepMode::Frequency, 12); }, "12",
         [](const S &s) { return QVariant(s.getScanMeasContinuousCount(SweepMode::Frequency)); },
         i(1)},
        {"ScanMeas Continuous Interval1", "ScanMeas Continuous Interval1",
         [](S &s) { s.saveScanMeasContinuousInterval(SweepMode::VoltageV, 30); }, "30",
         [](const S &s) { return QVariant(s.getScanMeasContinuousInterval(SweepMode::VoltageV)); },
         i(0)},
        {"TimeMeas Output Setup2", "TimeMeas Output Setup2",
         [](S &s) { s.saveScanOutputSetup(SweepMode::VoltageCV, false); }, "0",
         [flag](const S &s) { return flag(s.getScanOutputSetup(SweepMode::VoltageCV)); }, i(1)},
        {"ScanMeas Note 2", "ScanMeas Note 2",
         [](S &s) { s.saveScanMeasNote(SweepMode::VoltageCV, "C12, 20 °C, after bake"); },
         "C12, 20 °C, after bake",
         [](const S &s) { return QVariant(s.getScanMeasNote(SweepMode::VoltageCV)); },
         QVariant(QString())},
        {"TimeMeas Note", "TimeMeas Note", [](S &s) { s.saveTimeMeasNote("drift"); }, "drift",
         [](const S &s) { return QVariant(s.getTimeMeasNote()); }, QVariant(QString())},
        {"SingleMeas Note", "SingleMeas Note", [](S &s) { s.saveSingleMeasNote("lot 7"); }, "lot 7",
         [](const S &s) { return QVariant(s.getSingleMeasNote()); }, QVariant(QString())},
        {"TimeMeas Method", "TimeMeas Method",
         [](S &s) { s.saveTimeMeasMethod(DataDestination::SheetCursor); }, "2",
         [stored](const S &s) { return stored(s.getTimeMeasMethod()); }, i(1)},
        {"TimeMeas Count", "TimeMeas Count", [](S &s) { s.saveTimeMeasCount(-3); }, "-3",
         [](const S &s) { return QVariant(s.getTimeMeasCount()); }, i(0)},
        {"TimeMeas Interval", "TimeMeas Interval", [](S &s) { s.saveTimeMeasInterval(2.5f); },
         "2.5", [](const S &s) { return QVariant(s.getTimeMeasInterval()); }, QVariant(0.0f)},
        {"TimeMeas Monitor", "TimeMeas Monitor", [](S &s) { s.saveTimeMeasMonitor(true); }, "1",
         [flag](const S &s) { return flag(s.getTimeMeasMonitor()); }, i(0)},
        {"TimeMeas Output Setup", "TimeMeas Output Setup",
         [](S &s) { s.saveTimeMeasOutputSetup(false); }, "0",
         [flag](const S &s) { return flag(s.getTimeMeasOutputSetup()); }, i(1)},
        {"SingleMeas Method", "SingleMeas Method", [](S &s) { s.saveSingleMeasMethod(0); }, "0",
         [](const S &s) { return QVariant(s.getSingleMeasMethod()); }, i(1)},
        {"SingleMeas File", "SingleMeas File", [](S &s) { s.saveSingleMeasFile("s.csv"); }, "s.csv",
         [](const S &s) { return QVariant(s.getSingleMeasFile()); }, QVariant(QString())},
        {"SingleMeas Trigger", "SingleMeas Trigger", [](S &s) { s.saveSingleMeasTrigger(1); }, "1",
         [](const S &s) { return QVariant(s.getSingleMeasTrigger()); }, i(0)},
        {"SingleMeas Monitor", "SingleMeas Monitor", [](S &s) { s.saveSingleMeasMonitor(1); }, "1",
         [](const S &s) { return QVariant(s.getSingleMeasMonitor()); }, i(0)},
        {"Graph OnOff", "Graph OnOff", [](S &s) { s.saveGraphOnOff(1); }, "1",
         [](const S &s) { return QVariant(s.getGraphOnOff()); }, i(0)},
        {"Graph X axis Log", "Graph X axis Log", [](S &s) { s.saveGraphXAxisLog(1); }, "1",
         [](const S &s) { return QVariant(s.getGraphXAxisLog()); }, i(0)},
        {"Graph Y axis Log", "Graph Y axis Log", [](S &s) { s.saveGraphYAxisLog(1); }, "1",
         [](const S &s) { return QVariant(s.getGraphYAxisLog()); }, i(0)},
        {"Graph Y2 axis Log", "Graph Y2 axis Log", [](S &s) { s.saveGraphY2AxisLog(1); }, "1",
         [](const S &s) { return QVariant(s.getGraphY2AxisLog()); }, i(0)},
        {"Graph Ccplot", "Graph Ccplot", [](S &s) { s.saveGraphCcplot(1); }, "1",
         [](const S &s) { return QVariant(s.getGraphCcplot()); }, i(0)},
        {"Graph Y asis Inv (leading blank)", " Graph Y asis Inv",
         [](S &s) { s.saveGraphYAxisInv(0); }, "0",
         [](const S &s) { return QVariant(s.getGraphYAxisInv()); }, i(1)},
        {"Graph Para1 Axis", "Graph Para1 Axis", [](S &s) { s.saveGraphParaAxis(1, 1); }, "1",
         [](const S &s) { return QVariant(s.getGraphParaAxis(1)); }, i(0)},
        {"Graph Para4 Axis", "Graph Para4 Axis", [](S &s) { s.saveGraphParaAxis(4, 1); }, "1",
         [](const S &s) { return QVariant(s.getGraphParaAxis(4)); }, i(0)},
    };

    // Auto setup keys of the four sweep modes.
    const char *const quantities[] = {"Freq", "VVolt", "CVVolt", "CCVolt"};
    // The same n picks the name and the mode, so the names above have to stay in the order of
    // AllSweepModes. Swapping two of them would make a mode look for another mode's keys.
    for (int n = 0; n < 4; ++n) {
        const QString stem = QStringLiteral("Sweep %1 ").arg(QLatin1String(quantities[n]));
        const SweepMode mode = AllSweepModes.at(size_t(n));
        // One save writes all four values, and the four rows below check one key each. The mode is
        // captured by value because the lambda runs long after this loop pass has ended. The
        // number 100000 does not fit 16 bits, so a narrower point count would fail.
        const auto saveAll = [mode](S &s) { s.saveSweepAuto(mode, {0.001, 1e6, 100000, true}); };
        cases.append({"Sweep Start", stem + "Start", saveAll, "0.001",
                      [mode](const S &s) { return QVariant(s.getSweepAuto(mode).start); },
                      QVariant(-1.0)});
        // 1e6 is expected as plain digits, not in exponent form.
        cases.append({"Sweep End", stem + "End", saveAll, "1000000",
                      [mode](const S &s) { return QVariant(s.getSweepAuto(mode).end); },
                      QVariant(-1.0)});
        cases.append({"Sweep Num", stem + "Num", saveAll, "100000",
                      [mode](const S &s) { return QVariant(int(s.getSweepAuto(mode).num)); },
                      i(1)});
        cases.append({"Sweep Mode", stem + "Mode", saveAll, "1",
                      [flag, mode](const S &s) { return flag(s.getSweepAuto(mode).logarithmic); },
                      i(0)});
    }
    return cases;
}

// A value of the key's kind at the top of its range, and the stored text it gives.
QVariant sampleValue(SettingKind kind)
{
    // The integer kinds use the upper limit, so a value cut to a narrower type would not come back
    // equal.
    switch (kind) {
        case SettingKind::Int16:
        case SettingKind::Int32:
            return QVariant(int(settingHigh(kind)));
        case SettingKind::Single:
            // Like one third below, 0.3 has no exact binary form. If the stored text had too few
            // digits, reading it back would give a different number.
            return QVariant(0.3f);
        case SettingKind::Double:
            return QVariant(1.0 / 3.0);
        case SettingKind::Text:
            break;
    }
    // The outer blanks, the comma and the semicolon are characters an INI file could lose or split
    // at, so this text shows whether quoting and escaping work both ways.
    return QVariant(QStringLiteral(" /a b/list, one;two.txt "));
}

// A number text just beyond the kind's range: it reads as the key's default.
QString beyondRangeText(SettingKind kind)
{
    // The integer texts miss the range by one: 32767 + 1 and -2147483648 - 1. The other two exceed
    // the largest finite values, about 3.4E38 for single and 1.8E308 for double precision.
    switch (kind) {
        case SettingKind::Int16:
            return QStringLiteral("32768");
        case SettingKind::Int32:
            return QStringLiteral("-2147483649");
        case SettingKind::Single:
            return QStringLiteral("-1E39");
        case SettingKind::Double:
            return QStringLiteral("1E999");
        case SettingKind::Text:
            break;
    }
    // Text has no range to exceed. The caller returns before it gets here for such keys.
    return {};
}

// Casts the table's default to the C++ type that belongs to the kind, so that it can be compared
// with what read() returns. Text keys have no entry to convert; their default is an empty string.
QVariant defaultOf(const SettingKey &key)
{
    switch (key.kind) {
        case SettingKind::Int16:
        case SettingKind::Int32:
            return QVariant(int(key.defaultValue));
        case SettingKind::Single:
            return QVariant(float(key.defaultValue));
        case SettingKind::Double:
            return QVariant(key.defaultValue);
        case SettingKind::Text:
            break;
    }
    return QVariant(QString());
}

// The modes a key is checked for: every sweep mode of a per-mode key, else one pass.
QList<int> modesOf(const SettingKey &key)
{
    // The numbers are positions in AllSweepModes. A key without modes is checked once with mode 0,
    // and its expected name then carries no digit.
    return key.perMode ? QList<int>{0, 1, 2, 3} : QList<int>{0};
}

// Reads the file directly instead of through QSettings, which would decode the key names and hide
// the percent encoding. A file that cannot be opened gives an empty text, so a search for a key in
// it fails the test.
QString iniText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

// QTest runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name, which then runs once per row.
class TestConfigStore : public QObject
{
    Q_OBJECT

private:
    // The name keeps the tests' folders apart. Rows of one test pass the same name, so the folder
    // has to be empty again on each call; otherwise a value saved by one row would replace the
    // default expected by the next.
    QString freshIni(const char *name)
    {
        return freshTestDir(QStringLiteral("configstore/") + name) + "/store.ini";
    }

private slots:
    // The table carries just an index, because a KeyCase holds std::function members that are not
    // declared to Qt's type system. The index in the row name also keeps names distinct.
    void keySpellings_data()
    {
        QTest::addColumn<int>("index");
        const auto cases = keyCases();
        for (int i = 0; i < cases.size(); ++i)
            QTest::addRow("%d %s", i, qPrintable(cases.at(i).key)) << i;
    }
    void keySpellings()
    {
        QFETCH(int, index);
        // A copy, not a reference: the list returned here is a temporary and is gone at the end of
        // the statement.
        const KeyCase c = keyCases().at(index);
        const QString path = freshIni("keys");
        {
            // The default has to be compared before the save, while the key is still absent. The
            // block then ends the store's life, so what follows looks at the file's content and
            // not at the object that wrote it.
            ConfigStore store(path);
            QCOMPARE(c.get(store), c.defaultValue);
            c.save(store);
        }
        QSettings raw(path, QSettings::IniFormat);
        raw.beginGroup("Configuration");
        // Asks whether the key is present, not whether it is the only one, since some saves write
        // companion keys. On failure the message lists the names that were found.
        QVERIFY2(raw.childKeys().contains(c.key), qPrintable(raw.childKeys().join('|')));
        QCOMPARE(raw.value(c.key).toString(), c.storedText);
        // The file holds the key as QSettings writes it: blanks percent-encoded, nothing trimmed.
        QString encoded = c.key;
        encoded.replace(' ', "%20");
        // The line break in front and the equals sign behind pin the whole key. A lost leading
        // blank would give "Graph..." instead of "%20Graph..." right after the line break, and the
        // search would fail.
        QVERIFY2(iniText(path).contains("\n" + encoded + "="), qPrintable(iniText(path)));
    }

    // Every row of the key table: absent it reads its default and nothing is created; written,
    // it is stored under its exact text (the mode digit appended directly) and reads back the
    // same; a text beyond its kind's range reads as the default.
    void everyKeyOfTheTable_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("mode");
        const auto keys = allSettingKeys();
        for (int row = 0; row < keys.size(); ++row)
            for (int mode : modesOf(*keys.at(row)))
                QTest::addRow("[%s]%s", keys.at(row)->text,
                              keys.at(row)->perMode ? qPrintable(QString::number(mode)) : "")
                    << row << mode;
    }
    void everyKeyOfTheTable()
    {
        QFETCH(int, row);
        QFETCH(int, mode);
        const SettingKey &key = *allSettingKeys().at(row);
        // Put together by hand rather than with ConfigStore::keyText, so the expectation does not
        // depend on the function under test. With section "Configuration", text "ScanMeas
        // Continuous" and mode 3 it gives "Configuration/ScanMeas Continuous3".
        const QString fullKey = QLatin1String(key.section) + QLatin1Char('/') +
                                QLatin1String(key.text) +
                                (key.perMode ? QString::number(mode) : QString());
        const QString path = freshIni("table");
        {
            ConfigStore store(path);
            QCOMPARE(store.read(key, mode), defaultOf(key));
            // Comes after the read on purpose: a read that stored its default would make the key
            // present.
            QVERIFY(!store.contains(key, mode));
            // Pushes out anything pending, so that an entry created by the read would be in the
            // file when the next line looks for it.
            store.sync();
            QVERIFY(QSettings(path, QSettings::IniFormat).allKeys().isEmpty());

            store.write(key, sampleValue(key.kind), mode);
            QVERIFY(store.contains(key, mode));
        }
        {
            QSettings raw(path, QSettings::IniFormat);
            // Compares the complete list, so the write must have produced this key and no other.
            QCOMPARE(raw.allKeys(), QStringList{fullKey});
        }
        // A new store does the reading, so the value comes from what was saved and not from a
        // member of the store that wrote it.
        QCOMPARE(ConfigStore(path).read(key, mode), sampleValue(key.kind));

        if (key.kind == SettingKind::Text)
            return; // any text is a value
        {
            QSettings raw(path, QSettings::IniFormat);
            // Written past the store, because the store's own write takes a typed value and not a
            // faulty text.
            raw.setValue(fullKey, beyondRangeText(key.kind));
        }
        QCOMPARE(ConfigStore(path).read(key, mode), defaultOf(key));
    }

    // No two rows name the same stored key.
    void tableKeysAreDistinct()
    {
        QStringList seen;
        for (const SettingKey *key : allSettingKeys()) {
            for (int mode : modesOf(*key)) {
                // Compares the names after the mode digit is added, since two different table
                // texts can still meet there: a plain key "X1" would collide with mode 1 of a
                // per-mode key "X".
                const QString full = QLatin1String(key->section) + QLatin1Char('/') +
                                     ConfigStore::keyText(*key, mode);
                QVERIFY2(!seen.contains(full), qPrintable(full));
                seen << full;
            }
        }
    }

    // The digit is appended with nothing in between, so a blank before it has to be part of the
    // stem. The first two rows show both forms, "Method 3" and "Continuous3".
    void perModeKeySpellings_data()
    {
        QTest::addColumn<QString>("stem");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("key");
        QTest::newRow("method: blank before digit")
            << "ScanMeas Method " << 3 << "ScanMeas Method 3";
        QTest::newRow("continuous: no blank")
            << "ScanMeas Continuous" << 3 << "ScanMeas Continuous3";
        QTest::newRow("output setup") << "TimeMeas Output Setup" << 0 << "TimeMeas Output Setup0";
    }
    void perModeKeySpellings()
    {
        QFETCH(QString, stem);
        QFETCH(int, mode);
        QFETCH(QString, key);
        QCOMPARE(ConfigStore::perModeKey(stem, mode), key);
    }

    // Saves all four modes before reading any of them. If the modes shared one key, the last save
    // would win and mode 0 would read a count of 23 instead of 20.
    void perModeKeysAreSeparate()
    {
        const QString path = freshIni("permode");
        ConfigStore store(path);
        for (int n = 0; n < 4; ++n) {
            const SweepMode mode = AllSweepModes.at(size_t(n));
            // Uses the generic write because 10 to 13 are not destinations and the typed setter
            // takes a DataDestination. Below, the generic read returns the number while the typed
            // getter returns nothing.
            store.write(SettingKeys::ScanMeasMethod, 10 + n, n);
            store.saveScanMeasContinuousCount(mode, 20 + n);
            store.saveSweepAuto(mode, {double(n), double(n) + 0.5, n + 2, n % 2 == 1});
        }
        // This key is the per-mode output setup key without its digit. Setting it to false must
        // leave the four per-mode values at their default, true.
        store.saveTimeMeasOutputSetup(false);
        for (int n = 0; n < 4; ++n) {
            const SweepMode mode = AllSweepModes.at(size_t(n));
            QCOMPARE(store.read(SettingKeys::ScanMeasMethod, n).toInt(), 10 + n);
            QVERIFY(!store.getScanMeasMethod(mode)); // no destination has that number
            QCOMPARE(store.getScanMeasContinuousCount(mode), 20 + n);
            QCOMPARE(store.getSweepAuto(mode).start, double(n));
            QCOMPARE(store.getSweepAuto(mode).end, double(n) + 0.5);
            QCOMPARE(store.getSweepAuto(mode).num, n + 2);
            QCOMPARE(store.getSweepAuto(mode).logarithmic, n % 2 == 1);
            QVERIFY(store.getScanOutputSetup(mode)); // the interval key has no digit
        }
        QSettings raw(path, QSettings::IniFormat);
        raw.beginGroup("Configuration");
        // Four modes with Start, End, Num and Mode each make 16 keys. Fewer would mean that two
        // modes share one.
        QCOMPARE(raw.childKeys().filter("Sweep").size(), 16);
    }

    void scanMeasFileDefaults()
    {
        ConfigStore store(freshIni("files"));
        const QString folder = ConfigStore::programFolder();
        // The default paths are made by appending a file name directly, so without the closing
        // slash the name would run into the folder's.
        QVERIFY(folder.endsWith('/'));
        QCOMPARE(store.getScanMeasFile(SweepMode::VoltageV), folder + "volt.txt");
        QCOMPARE(store.getScanMeasFile(SweepMode::VoltageCV), folder + "volt.txt");
        // Stored paths come back unchanged, whatever characters they hold.
        const QString odd = QStringLiteral(" /a b/list, one;two\\x=y.txt ");
        store.saveScanMeasFile(SweepMode::VoltageCV, odd);
        ConfigStore reread(store.fileName());
        // Both voltage modes have the same default file name but separate keys, so storing a path
        // for one leaves the other at its default.
        QCOMPARE(reread.getScanMeasFile(SweepMode::VoltageCV), odd);
        QCOMPARE(reread.getScanMeasFile(SweepMode::VoltageV), folder + "volt.txt");
    }

    // Calls the getters of the case list and then the placement, axis and version reads, dropping
    // the results. A getter that saved its default would leave a key behind and fail the last
    // check.
    void readingCreatesNothing()
    {
        const QString path = freshIni("readonly");
        {
            ConfigStore store(path);
            for (const KeyCase &c : keyCases())
                c.get(store);
            store.loadMainPlacement({15360, 11520});
            store.axisGroupOf(1);
            store.versionNumber();
            store.sync();
        }
        QSettings raw(path, QSettings::IniFormat);
        QVERIFY(raw.allKeys().isEmpty());
    }

    // Each text fails as a whole. "3x" must give the default 0 and not the leading 3, and 40000
    // must not wrap round to a negative 16-bit number.
    void unconvertibleValuesGiveDefaults_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("letters in a 16-bit key") << "Comm"
                                                 << "abc";
        QTest::newRow("beyond 16 bits") << "Meas Item"
                                        << "40000";
        QTest::newRow("number then letters") << "Comm"
                                             << "3x";
        QTest::newRow("double overflow") << "Sweep Freq Start"
                                         << "1E999";
        QTest::newRow("letters in a double") << "Sweep Freq End"
                                             << "none";
        QTest::newRow("beyond 32 bits") << "Sweep Freq Num"
                                        << "3000000000";
        QTest::newRow("beyond single precision") << "TimeMeas Interval"
                                                 << "1E300";
    }
    void unconvertibleValuesGiveDefaults()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        const QString path = freshIni("garbage");
        {
            QSettings raw(path, QSettings::IniFormat);
            // Spoils one key per row. The checks below read several settings each time, so they
            // also show that a bad value does not disturb its neighbours.
            raw.setValue("Configuration/" + key, text);
        }
        ConfigStore store(path);
        QCOMPARE(store.getComPort(), 0);
        QCOMPARE(int(store.loadParamSelection().mask), 5);
        QCOMPARE(store.getSweepAuto(SweepMode::Frequency).start, -1.0);
        QCOMPARE(store.getSweepAuto(SweepMode::Frequency).end, -1.0);
        QCOMPARE(store.getSweepAuto(SweepMode::Frequency).num, 1);
        QCOMPARE(store.getTimeMeasInterval(), 0.0f);
    }

    // A stored pair that cannot belong together reads as the mask with its own count, which
    // is then what is stored: the value rows and the reply's values always agree.
    void selectionCountMatchesMask_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("expectedCount");
        // 65535 exceeds 32767, so the mask falls back to its default 5. That has two bits set, so
        // the count becomes 2 and the stored 16 is dropped.
        QTest::newRow("mask beyond 16 bits") << "65535"
                                             << "16" << 5 << 2;
        QTest::newRow("count too large") << "5"
                                         << "16" << 5 << 2;
        // 4613 is 0x1205, with bits 0, 2, 9 and 12 set. The mask is valid and stays; the stored
        // count 1 is replaced by 4.
        QTest::newRow("count too small") << "4613"
                                         << "1" << 0x1205 << 4;
        // Bit 14 counts like the others, so 0x4205 with a count of 4 is already consistent and
        // comes back unchanged.
        QTest::newRow("Delt counted") << "16901"
                                      << "4" << 0x4205 << 4;
        QTest::newRow("consistent") << "24"
                                    << "2" << 24 << 2;
    }

    void selectionCountMatchesMask()
    {
        QFETCH(QString, item);
        QFETCH(QString, count);
        QFETCH(int, mask);
        QFETCH(int, expectedCount);
        const QString path = freshIni("selection-count");
        {
            QSettings raw(path, QSettings::IniFormat);
            raw.setValue("Configuration/Meas Item", item);
            raw.setValue("Configuration/Parameter Count", count);
        }
        ConfigStore store(path);
        const ParamSelection selection = store.loadParamSelection();
        QCOMPARE(int(selection.mask), mask);
        QCOMPARE(int(selection.count), expectedCount);
        store.saveParamSelection(selection);
        // No sync is needed before this: QSettings objects on the same file within one process see
        // each other's changes at once.
        QSettings raw(path, QSettings::IniFormat);
        QCOMPARE(raw.value("Configuration/Parameter Count").toString(),
                 QString::number(expectedCount));
    }

    void numbersReadBackAsWritten()
    {
        ConfigStore store(freshIni("numbers"));
        // 2147483647 is the 32-bit upper limit. The next line stores a negative point count, which
        // has to come back as it is.
        store.saveSweepAuto(SweepMode::VoltageV, {0.1, 1.0 / 3.0, 2147483647, true});
        store.saveSweepAuto(SweepMode::VoltageCV, {1e-7, -2.5e20, -5, false});
        // The lowest 16-bit value has just its sign bit set, hence the count of 1. It checks that
        // a negative mask is kept and not taken for out of range.
        store.saveParamSelection({qint16(-32768), 1});
        store.saveScanMeasInterval(SweepMode::Frequency, 0.3f);
        ConfigStore reread(store.fileName());
        QCOMPARE(reread.getSweepAuto(SweepMode::VoltageV).start, 0.1);
        QCOMPARE(reread.getSweepAuto(SweepMode::VoltageV).end, 1.0 / 3.0);
        QCOMPARE(reread.getSweepAuto(SweepMode::VoltageV).num, 2147483647);
        QCOMPARE(reread.getSweepAuto(SweepMode::VoltageCV).start, 1e-7);
        QCOMPARE(reread.getSweepAuto(SweepMode::VoltageCV).end, -2.5e20);
        QCOMPARE(reread.getSweepAuto(SweepMode::VoltageCV).num, -5);
        QCOMPARE(int(reread.loadParamSelection().mask), -32768);
        QCOMPARE(reread.getScanMeasInterval(SweepMode::Frequency), 0.3f);
        QSettings raw(store.fileName(), QSettings::IniFormat);
        // The shortest text that still reads back equal is expected. For the single-precision 0.3
        // this rules out a detour through double, which would give 0.30000001192092896.
        QCOMPARE(raw.value("Configuration/Sweep VVolt Start").toString(), QStringLiteral("0.1"));
        QCOMPARE(raw.value("Configuration/ScanMeas Interval 0").toString(), QStringLiteral("0.3"));
    }

    // A stored 0 means group 1 and any other value tried here, -1 included, means group 2.
    // Parameters 1 and 4 are not stored and use the default 0. Numbers outside 1 to 4 give 0,
    // which is no group.
    void axisGroupOf()
    {
        ConfigStore store(freshIni("axis"));
        store.saveGraphParaAxis(2, 1);
        store.saveGraphParaAxis(3, -1);
        QCOMPARE(store.axisGroupOf(1), 1);
        QCOMPARE(store.axisGroupOf(2), 2);
        QCOMPARE(store.axisGroupOf(3), 2);
        QCOMPARE(store.axisGroupOf(4), 1);
        QCOMPARE(store.axisGroupOf(0), 0);
        QCOMPARE(store.axisGroupOf(5), 0);
    }

    // The default position centres a window of 6200 by 9700 on the screen. For the first row, top
    // is (11520 - 9700) / 2 = 910 and left is (15360 - 6200) / 2 = 4580. A screen lower than the
    // window gives a negative top: (9000 - 9700) / 2 = -350.
    void placementDefaults_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("left");
        QTest::newRow("1024x768") << QSize(1024 * 15, 768 * 15) << 910 << 4580;
        QTest::newRow("800x600") << QSize(800 * 15, 600 * 15) << -350 << 2900;
        QTest::newRow("odd negative difference truncates toward zero")
            << QSize(6199, 9699) << 0 << 0;
        QTest::newRow("odd difference") << QSize(6201, 9701) << 0 << 0;
        // A difference of -3 halves to -1. Rounding down would give -2, so this row tells the two
        // ways of dividing apart.
        QTest::newRow("three short") << QSize(6197, 9697) << -1 << -1;
    }
    void placementDefaults()
    {
        QFETCH(QSize, screen);
        QFETCH(int, top);
        QFETCH(int, left);
        ConfigStore store(freshIni("placement-defaults"));
        const auto placement = store.loadMainPlacement(screen);
        QCOMPARE(placement.top, top);
        QCOMPARE(placement.left, left);
        QCOMPARE(placement.width, 6200);
        QCOMPARE(placement.height, 9700);
    }

    void placementRoundTrip()
    {
        ConfigStore store(freshIni("placement"));
        // The values are top, left, width and height, and false says the window is not minimized.
        // A negative top is allowed, and 32767 is the largest height a 16-bit value can hold.
        store.saveMainPlacement({-120, 300, 8000, 32767}, false);
        const auto placement = store.loadMainPlacement({15360, 11520});
        QCOMPARE(placement.top, -120);
        QCOMPARE(placement.left, 300);
        QCOMPARE(placement.width, 8000);
        QCOMPARE(placement.height, 32767);
        // Needed because iniText opens the file itself and sees just what has reached the disk,
        // unlike a second QSettings object.
        store.sync();
        QVERIFY(iniText(store.fileName()).contains("[Form%20Main]"));
    }

    void placementPartlyStored()
    {
        const QString path = freshIni("placement-part");
        {
            QSettings raw(path, QSettings::IniFormat);
            // A missing key is filled in by its own default, so the stored width stays in use next
            // to the computed top. A bad value is treated differently, as the next test shows.
            raw.setValue("Form Main/Width", "7000");
        }
        const auto placement = ConfigStore(path).loadMainPlacement({15360, 11520});
        QCOMPARE(placement.width, 7000);
        QCOMPARE(placement.top, 910);
        QCOMPARE(placement.height, 9700);
    }

    void placementBadValueGivesAllDefaults_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("width 40000") << "Width"
                                     << "40000";
        QTest::newRow("height -32769") << "Height"
                                       << "-32769";
        QTest::newRow("left not a number") << "Left"
                                           << "left";
        // An empty text counts as a bad value, not as a missing one, so it discards the other
        // three values as well.
        QTest::newRow("top empty") << "Top"
                                   << "";
    }
    void placementBadValueGivesAllDefaults()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        ConfigStore store(freshIni("placement-bad"));
        // Valid values come first and one of them is then replaced. None of the remaining ones may
        // survive: a single bad value sends all four back to the defaults.
        store.saveMainPlacement({1, 2, 3, 4}, false);
        {
            QSettings raw(store.fileName(), QSettings::IniFormat);
            raw.setValue("Form Main/" + key, text);
        }
        ConfigStore reread(store.fileName());
        const auto placement = reread.loadMainPlacement({15360, 11520});
        QCOMPARE(placement.top, 910);
        QCOMPARE(placement.left, 4580);
        QCOMPARE(placement.width, 6200);
        QCOMPARE(placement.height, 9700);
    }

    void minimizedPlacementIsNotSaved()
    {
        ConfigStore store(freshIni("placement-min"));
        store.saveMainPlacement({10, 20, 7000, 8000}, false);
        // The true flag makes the save do nothing, so the placement of the line before stays. The
        // second half shows the same for an empty store, where not even a key may appear.
        store.saveMainPlacement({-32000, -32000, 100, 100}, true);
        const auto placement = store.loadMainPlacement({15360, 11520});
        QCOMPARE(placement.top, 10);
        QCOMPARE(placement.width, 7000);

        ConfigStore empty(freshIni("placement-min-empty"));
        empty.saveMainPlacement({-32000, -32000, 100, 100}, true);
        QSettings raw(empty.fileName(), QSettings::IniFormat);
        QVERIFY(raw.allKeys().isEmpty());
    }

    void versionOnEmptyStore()
    {
        ConfigStore store(freshIni("version-empty"));
        // Without a stored version the store counts as outdated, so the check returns true and
        // writes the current number, 403. That number is then the sole key; the selection below
        // comes from defaults.
        QVERIFY(store.checkVersion());
        QSettings raw(store.fileName(), QSettings::IniFormat);
        QCOMPARE(raw.value("Version/Number").toString(), QStringLiteral("403"));
        QCOMPARE(raw.allKeys().size(), 1);
        const ParamSelection selection = store.loadParamSelection();
        QCOMPARE(int(selection.mask), 5);
        QCOMPARE(int(selection.count), 2);
    }

    // Versions below 403 are cleared. 402.9 must not be rounded up to 403, and a text that is no
    // number counts as old. A higher version such as 500 is kept.
    void versionMigration_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("402") << "402" << true;
        QTest::newRow("402.9") << "402.9" << true;
        QTest::newRow("not a number") << "four" << true;
        QTest::newRow("403") << "403" << false;
        QTest::newRow("500") << "500" << false;
    }
    void versionMigration()
    {
        QFETCH(QString, stored);
        QFETCH(bool, cleared);
        ConfigStore store(freshIni("version"));
        store.saveComPort(3);
        store.saveScanMeasMethod(SweepMode::Frequency, DataDestination::SheetCursor);
        store.saveMainPlacement({1, 2, 3, 4}, false);
        {
            QSettings raw(store.fileName(), QSettings::IniFormat);
            raw.setValue("Version/Number", stored);
        }
        ConfigStore starting(store.fileName());
        QCOMPARE(starting.checkVersion(), cleared);
        QSettings raw(store.fileName(), QSettings::IniFormat);
        // When nothing is cleared, the stored version text stays as it was; 500 is not lowered to
        // 403.
        QCOMPARE(raw.value("Version/Number").toString(), cleared ? QStringLiteral("403") : stored);
        // The seven keys are the port, the method, four placement values and the version. After
        // clearing, the newly written version is the one key left.
        QCOMPARE(raw.allKeys().size(), cleared ? 1 : 7);
        QCOMPARE(starting.getComPort(), cleared ? 0 : 3);
        QCOMPARE(starting.loadMainPlacement({15360, 11520}).top, cleared ? 910 : 1);
    }

    void resetThenRestartClearsAgain()
    {
        ConfigStore store(freshIni("reset"));
        QVERIFY(store.checkVersion());
        store.saveComPort(4);
        // Removes the version number along with the settings, which is why it reads 0 below and
        // why the next version check clears the store once more.
        store.clearAll();
        QCOMPARE(store.getComPort(), 0);
        QCOMPARE(store.versionNumber(), 0.0);
        store.clearAll();     // an empty store clears without complaint
        store.saveComPort(5); // saved between the reset and the next start: lost
        ConfigStore restarted(store.fileName());
        QVERIFY(restarted.checkVersion());
        QCOMPARE(restarted.getComPort(), 0);
        QCOMPARE(restarted.versionNumber(), 403.0);
        // The check before this one wrote 403, so a repeated check finds a current version and
        // leaves the settings alone.
        QVERIFY(!restarted.checkVersion());
    }

    void blankKeysInTheFile()
    {
        ConfigStore store(freshIni("blanks"));
        store.saveGraphYAxisInv(0);
        store.saveScanMeasMethod(SweepMode::VoltageV, DataDestination::SheetCursor);
        store.saveScanMeasContinuous(SweepMode::VoltageV, true);
        // The following lines search the text on disk, so pending values have to be written first.
        store.sync();
        const QString text = iniText(store.fileName());
        QVERIFY2(text.contains("\n%20Graph%20Y%20asis%20Inv=0"), qPrintable(text));
        QVERIFY2(text.contains("\nScanMeas%20Method%201=2"), qPrintable(text));
        QVERIFY2(text.contains("\nScanMeas%20Continuous1=1"), qPrintable(text));
        QVERIFY(text.startsWith("[Configuration]"));
        // A key spelled without the leading blank is a different key.
        QSettings raw(store.fileName(), QSettings::IniFormat);
        QVERIFY(!raw.contains("Configuration/Graph Y asis Inv"));
        // Swaps the two spellings: the key without the leading blank now holds 0 and the real one
        // is gone. The getter must return its default 1; a result of 0 would mean that it accepts
        // the trimmed name.
        raw.setValue("Configuration/Graph Y asis Inv", "0");
        raw.remove("Configuration/ Graph Y asis Inv");
        raw.sync();
        QCOMPARE(ConfigStore(store.fileName()).getGraphYAxisInv(), 1);
    }
};

// Supplies main() with a QCoreApplication and no GUI, so the tests run without a display. The
// generated file included below is needed because a class with Q_OBJECT is defined in a source
// file.
QTEST_GUILESS_MAIN(TestConfigStore)
#include "tst_configstore.moc"
