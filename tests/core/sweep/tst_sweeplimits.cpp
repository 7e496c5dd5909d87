#include "core/sweep/SweepLimits.h"
#include "core/sweep/SweepModes.h"

#include <QTest>

class TstSweepLimits : public QObject
{
    Q_OBJECT
private slots:
    void limits_data();
    void limits();
    void rangeHelp_data();
    void rangeHelp();
    void modeTexts();
};

void TstSweepLimits::limits_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    struct Row {
        int model;
        double f0, f1, v0, v1, c0, c1;
    };
    const Row rows[] = {
        {0, 0, 100000, 0.01, 5, 0.00001, 0.09999},   {1, 42, 5000000, 0.01, 5, 0.00001, 0.09999},
        {2, 42, 5000000, 0.01, 5, 0.00001, 0.09999}, {3, 100000, 120000000, 0.005, 1, 0.0002, 0.02},
        {4, 4, 1000000, 0.005, 5, 0.00001, 0.09999}, {5, 42, 5000000, 0.01, 5, 0.00001, 0.09999},
    };
    for (const Row &r : rows) {
        QTest::addRow("model %d frequency", r.model) << r.model << 0 << r.f0 << r.f1;
        QTest::addRow("model %d V", r.model) << r.model << 1 << r.v0 << r.v1;
        QTest::addRow("model %d CV", r.model) << r.model << 2 << r.v0 << r.v1;
        QTest::addRow("model %d CC", r.model) << r.model << 3 << r.c0 << r.c1;
    }
    QTest::newRow("mode outside 0 to 3") << 2 << 4 << 0.0 << 0.0;
}

void TstSweepLimits::limits()
{
    QFETCH(int, model);
    QFETCH(int, mode);
    QFETCH(double, min);
    QFETCH(double, max);
    const SweepLimits limits = sweepLimits(model, mode);
    QCOMPARE(limits.min, min);
    QCOMPARE(limits.max, max);
}

void TstSweepLimits::rangeHelp_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("levelMode");
    QTest::addColumn<QString>("text");

    QTest::newRow("freq 7680 CC") << 0 << 3 << "CC"
                                  << "100E3 - 120E6 [--10mA]\r100E3 -- 10E6  [10.01mA--]";
    QTest::newRow("freq 7680 V") << 0 << 3 << "V"
                                 << "100E3 -- 120E6 [--0.5V]\r100E3 -- 10E6  [0.501V--]";
    QTest::newRow("freq 7660/16") << 0 << 4 << "CC"
                                  << "4     -- 1E6 ";
    QTest::newRow("freq 7610") << 0 << 0 << "V"
                               << "0(DC) -- 100E3";
    for (int model : {1, 2, 5}) {
        QTest::addRow("freq model %d CC", model)
            << 0 << model << "CC"
            << "42    -- 5E6   [--20mA]\r42    -- 1E6   [20.01mA--]";
        QTest::addRow("freq model %d CV", model)
            << 0 << model << "CV"
            << "42    -- 5E6   [--1V]\r42    -- 1E6   [1.001V--]";
        QTest::addRow("volt model %d", model) << 1 << model << "V"
                                              << "0.01 -- 5  [-- 1MHz]\r0.01 -- 1  [1.001MHz --]";
        QTest::addRow("curr model %d", model)
            << 3 << model << "CC"
            << "0.01E-3 -- 99.99E-3  [-- 1MHz]\r0.01E-3 -- 20.00E-3  [1.001MHz --]";
    }
    QTest::newRow("volt 7680") << 2 << 3 << "CC"
                               << "0.005 -- 1   [-- 10MHz]\r0.005 -- 0.5 [10.01MHz --]";
    QTest::newRow("volt 7660/16") << 1 << 4 << "V"
                                  << "0.005 -- 5";
    QTest::newRow("volt 7610") << 2 << 0 << "V"
                               << "0.001 -- 5";
    QTest::newRow("curr 7680")
        << 3 << 3 << "CC"
        << "0.20E-3 -- 20.00E-3  [-- 10MHz]\r0.20E-3 -- 10.00E-3  [10.01MHz --]";
    QTest::newRow("curr 7610") << 3 << 0 << "CC"
                               << "0.01E-3 -- 99.99E-3";
    QTest::newRow("curr 7660/16") << 3 << 4 << "CC"
                                  << "0.01E-3 -- 99.99E-3";
    QTest::newRow("level mode compared exactly")
        << 0 << 2 << "cc"
        << "42    -- 5E6   [--1V]\r42    -- 1E6   [1.001V--]";
    QTest::newRow("mode outside 0 to 3") << 4 << 2 << "V"
                                         << "";
}

void TstSweepLimits::rangeHelp()
{
    QFETCH(int, mode);
    QFETCH(int, model);
    QFETCH(QString, levelMode);
    QFETCH(QString, text);
    QCOMPARE(rangeHelpText(mode, model, levelMode), text);
}

void TstSweepLimits::modeTexts()
{
    const QStringList captions{"Frequency Characteristics", "Voltage Characteristics [V Mode]",
                               "Voltage Characteristics [CV Mode]",
                               "Current Characteristics [CC Mode]"};
    const QStringList names{"Frequency", "Voltage", "Voltage", "Current"};
    const QStringList sheets{"Frequency Characteristics", "Voltage Characteristics_V",
                             "Voltage Characteristics_CV", "Current Characteristics"};
    for (int mode = 0; mode < 4; ++mode) {
        QCOMPARE(sweepModeCaption(mode), captions.at(mode));
        QCOMPARE(sweepSettingName(mode), names.at(mode));
        QCOMPARE(sweepSheetBaseName(mode), sheets.at(mode));
    }
}

QTEST_GUILESS_MAIN(TstSweepLimits)
#include "tst_sweeplimits.moc"
