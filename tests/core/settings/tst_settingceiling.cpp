#include "core/settings/InstrumentSettings.h"

#include <QTest>

class TestSettingCeiling : public QObject
{
    Q_OBJECT

private slots:
    void ceiling_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("levelMode");
        QTest::addColumn<double>("level"); // the level of levelMode (current for any other mode)
        QTest::addColumn<double>("freq");
        QTest::addColumn<double>("ceiling");
        // max is 123 and the previous ceiling -7 throughout.
        // Models 0 and 4: always the maximum, whatever the settings or mode.
        QTest::newRow("model 0") << 0 << 0 << "V" << 5.0 << 2e7 << 123.0;
        QTest::newRow("model 4, mode 9") << 4 << 9 << "CC" << 1.0 << 2e7 << 123.0;
        // Model 3.
        QTest::newRow("m3 freq, V 0.5") << 3 << 0 << "V" << 0.5 << 0.0 << 123.0;
        QTest::newRow("m3 freq, V 0.501") << 3 << 0 << "V" << 0.501 << 0.0 << 10000000.0;
        QTest::newRow("m3 freq, CV 0.6") << 3 << 0 << "CV" << 0.6 << 0.0 << 10000000.0;
        QTest::newRow("m3 freq, CC 0.01") << 3 << 0 << "CC" << 0.01 << 0.0 << 123.0;
        QTest::newRow("m3 freq, CC 0.011") << 3 << 0 << "CC" << 0.011 << 0.0 << 10000000.0;
        QTest::newRow("m3 freq, unknown mode uses current")
            << 3 << 0 << "" << 0.011 << 0.0 << 10000000.0;
        QTest::newRow("m3 volt, 10 MHz") << 3 << 1 << "V" << 0.0 << 1e7 << 123.0;
        QTest::newRow("m3 volt, above 10 MHz") << 3 << 1 << "V" << 0.0 << 10000001.0 << 0.5;
        QTest::newRow("m3 CV volt, above 10 MHz") << 3 << 2 << "CV" << 0.0 << 10000001.0 << 0.5;
        QTest::newRow("m3 current, above 10 MHz") << 3 << 3 << "CC" << 0.0 << 10000001.0 << 0.01;
        QTest::newRow("m3 mode 4: previous") << 3 << 4 << "V" << 5.0 << 2e7 << -7.0;
        // Models 1, 2 and 5.
        QTest::newRow("m2 current, 1 MHz") << 2 << 3 << "CC" << 0.0 << 1000000.0 << 123.0;
        QTest::newRow("m2 current, 1000001") << 2 << 3 << "CC" << 0.0 << 1000001.0 << 0.02;
        QTest::newRow("m1 volt, above 1 MHz") << 1 << 1 << "V" << 0.0 << 1000001.0 << 1.0;
        QTest::newRow("m5 CV volt, above 1 MHz") << 5 << 2 << "CV" << 0.0 << 2e6 << 1.0;
        QTest::newRow("m2 freq, V 1") << 2 << 0 << "V" << 1.0 << 0.0 << 123.0;
        QTest::newRow("m2 freq, V 1.001") << 2 << 0 << "V" << 1.001 << 0.0 << 1000000.0;
        QTest::newRow("m5 freq, CV 2") << 5 << 0 << "CV" << 2.0 << 0.0 << 1000000.0;
        QTest::newRow("m1 freq, CC 0.02") << 1 << 0 << "CC" << 0.02 << 0.0 << 123.0;
        QTest::newRow("m1 freq, CC 0.021") << 1 << 0 << "CC" << 0.021 << 0.0 << 1000000.0;
        QTest::newRow("m2 mode -1: previous") << 2 << -1 << "V" << 0.0 << 0.0 << -7.0;
    }
    void ceiling()
    {
        QFETCH(int, model);
        QFETCH(int, mode);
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
        QCOMPARE(settingCeiling(model, mode, 123.0, settings, -7.0), ceiling);
    }

    void levelOfAnotherModeIsIgnored()
    {
        InstrumentSettings settings;
        settings.levelMode = "V";
        settings.voltLevel = 0.1;
        settings.cvoltLevel = 5;
        settings.ccurrLevel = 1;
        QCOMPARE(settingCeiling(3, 0, 2e7, settings, 0), 2e7);
        QCOMPARE(settingCeiling(2, 0, 5e6, settings, 0), 5e6);
    }
};

QTEST_GUILESS_MAIN(TestSettingCeiling)
#include "tst_settingceiling.moc"
