/*
 * Checks the highest value that settingCeiling allows for a sweep, given the model, the sweep
 * mode, the model's maximum and the present settings. A table of cases feeds one test body, which
 * puts the level into the settings field that the level mode names and compares the result. In a
 * frequency sweep the level decides the ceiling; in a voltage or current sweep the frequency does.
 * A second test sets three levels at once to show that the present level mode picks the one that
 * counts.
 */
#include "core/settings/InstrumentSettings.h"

#include <QTest>

class TestSettingCeiling : public QObject
{
    Q_OBJECT

private slots:
    void ceiling_data()
    {
        QTest::addColumn<ModelIndex>("model");
        QTest::addColumn<SweepMode>("mode");
        QTest::addColumn<QString>("levelMode");
        QTest::addColumn<double>("level"); // the level of levelMode (current for any other mode)
        QTest::addColumn<double>("freq");
        QTest::addColumn<double>("ceiling");
        // max is 123 throughout. Models: 0 7610, 1 7640, 2 7660, 3 7680, 4 7660 variant 16, 5
        // other. Models 0 and 4: always the maximum, whatever the settings or mode.
        QTest::newRow("model 0") << ModelIndex::M7610 << SweepMode::Frequency << "V" << 5.0 << 2e7
                                 << 123.0;
        QTest::newRow("model 4, current")
            << ModelIndex::M7660v16 << SweepMode::CurrentCC << "CC" << 1.0 << 2e7 << 123.0;
        // Model 3.
        QTest::newRow("m3 freq, V 0.5")
            << ModelIndex::M7680 << SweepMode::Frequency << "V" << 0.5 << 0.0 << 123.0;
        // The limit itself still passes: 0.5 gives the maximum, 0.501 gives 10 MHz. That 1e7 comes
        // back although the maximum passed in is 123, so the result is the fixed limit and not the
        // smaller of the two.
        QTest::newRow("m3 freq, V 0.501")
            << ModelIndex::M7680 << SweepMode::Frequency << "V" << 0.501 << 0.0 << 10000000.0;
        QTest::newRow("m3 freq, CV 0.6")
            << ModelIndex::M7680 << SweepMode::Frequency << "CV" << 0.6 << 0.0 << 10000000.0;
        QTest::newRow("m3 freq, CC 0.01")
            << ModelIndex::M7680 << SweepMode::Frequency << "CC" << 0.01 << 0.0 << 123.0;
        QTest::newRow("m3 freq, CC 0.011")
            << ModelIndex::M7680 << SweepMode::Frequency << "CC" << 0.011 << 0.0 << 10000000.0;
        // An empty mode falls to the last branch of the test body, which puts 0.011 into the
        // current level; the 0.01 limit for current then applies.
        QTest::newRow("m3 freq, unknown mode uses current")
            << ModelIndex::M7680 << SweepMode::Frequency << "" << 0.011 << 0.0 << 10000000.0;
        QTest::newRow("m3 volt, 10 MHz")
            << ModelIndex::M7680 << SweepMode::VoltageV << "V" << 0.0 << 1e7 << 123.0;
        // The rule mirrored: one hertz above 10 MHz, the ceiling is the same 0.5 that a level may
        // reach before it limits the frequency.
        QTest::newRow("m3 volt, above 10 MHz")
            << ModelIndex::M7680 << SweepMode::VoltageV << "V" << 0.0 << 10000001.0 << 0.5;
        QTest::newRow("m3 CV volt, above 10 MHz")
            << ModelIndex::M7680 << SweepMode::VoltageCV << "CV" << 0.0 << 10000001.0 << 0.5;
        QTest::newRow("m3 current, above 10 MHz")
            << ModelIndex::M7680 << SweepMode::CurrentCC << "CC" << 0.0 << 10000001.0 << 0.01;
        // Models 1, 2 and 5.
        QTest::newRow("m2 current, 1 MHz")
            << ModelIndex::M7660 << SweepMode::CurrentCC << "CC" << 0.0 << 1000000.0 << 123.0;
        QTest::newRow("m2 current, 1000001")
            << ModelIndex::M7660 << SweepMode::CurrentCC << "CC" << 0.0 << 1000001.0 << 0.02;
        QTest::newRow("m1 volt, above 1 MHz")
            << ModelIndex::M7640 << SweepMode::VoltageV << "V" << 0.0 << 1000001.0 << 1.0;
        QTest::newRow("m5 CV volt, above 1 MHz")
            << ModelIndex::Other << SweepMode::VoltageCV << "CV" << 0.0 << 2e6 << 1.0;
        QTest::newRow("m2 freq, V 1")
            << ModelIndex::M7660 << SweepMode::Frequency << "V" << 1.0 << 0.0 << 123.0;
        QTest::newRow("m2 freq, V 1.001")
            << ModelIndex::M7660 << SweepMode::Frequency << "V" << 1.001 << 0.0 << 1000000.0;
        QTest::newRow("m5 freq, CV 2")
            << ModelIndex::Other << SweepMode::Frequency << "CV" << 2.0 << 0.0 << 1000000.0;
        QTest::newRow("m1 freq, CC 0.02")
            << ModelIndex::M7640 << SweepMode::Frequency << "CC" << 0.02 << 0.0 << 123.0;
        QTest::newRow("m1 freq, CC 0.021")
            << ModelIndex::M7640 << SweepMode::Frequency << "CC" << 0.021 << 0.0 << 1000000.0;
    }
    void ceiling()
    {
        QFETCH(ModelIndex, model);
        QFETCH(SweepMode, mode);
        QFETCH(QString, levelMode);
        QFETCH(double, level);
        QFETCH(double, freq);
        QFETCH(double, ceiling);
        InstrumentSettings settings;
        settings.levelMode = levelMode;
        settings.freqValue = freq;
        // Only the level of the present mode is high; the others stay at 0 so a wrong pick shows.
        if (levelMode == QLatin1String("V"))
            settings.voltLevel = level;
        else if (levelMode == QLatin1String("CV"))
            settings.cvoltLevel = level;
        else
            settings.ccurrLevel = level;
        QCOMPARE(settingCeiling(model, mode, 123.0, settings), ceiling);
    }

    void levelOfAnotherModeIsIgnored()
    {
        InstrumentSettings settings;
        settings.levelMode = "V";
        // 0.1 lies below the voltage limits of both models (0.5 and 1), while the other two levels
        // lie above theirs.
        settings.voltLevel = 0.1;
        settings.cvoltLevel = 5;
        settings.ccurrLevel = 1;
        // The maxima exceed the fixed limits, so reading a wrong level would show: 1e7 in place of
        // 2e7 here, 1e6 in place of 5e6 below.
        QCOMPARE(settingCeiling(ModelIndex::M7680, SweepMode::Frequency, 2e7, settings), 2e7);
        QCOMPARE(settingCeiling(ModelIndex::M7660, SweepMode::Frequency, 5e6, settings), 5e6);
    }
};

QTEST_GUILESS_MAIN(TestSettingCeiling)
#include "tst_settingceiling.moc"
