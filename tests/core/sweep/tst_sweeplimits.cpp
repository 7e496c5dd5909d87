/*
 * Pins the ranges and texts that belong to each model and sweep mode: the numeric limits, the help
 * text that shows a range to the user, and the caption, setting name and sheet name of a mode.
 * Limits and help text are checked against separate tables because they are not derived from each
 * other and differ in places. The validator's tests take their bounds from sweepLimits as well, so
 * a limit changed here can also turn their rows around.
 */
#include "core/sweep/SweepLimits.h"
#include "core/sweep/SweepModes.h"

#include <QTest>

#include <utility>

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

// Each of the six models gives four rows, 24 in all, so one table line covers every mode of a
// model.
void TstSweepLimits::limits_data()
{
    QTest::addColumn<ModelIndex>("model");
    QTest::addColumn<SweepMode>("mode");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    // The pairs are minimum then maximum, for frequency, voltage and current in that order. Both
    // voltage modes use the same pair.
    struct Row {
        const char *name;
        ModelIndex model;
        double f0, f1, v0, v1, c0, c1;
    };
    const Row rows[] = {
        {"7610", ModelIndex::M7610, 0, 100000, 0.01, 5, 0.00001, 0.09999},
        {"7640", ModelIndex::M7640, 42, 5000000, 0.01, 5, 0.00001, 0.09999},
        {"7660", ModelIndex::M7660, 42, 5000000, 0.01, 5, 0.00001, 0.09999},
        {"7680", ModelIndex::M7680, 100000, 120000000, 0.005, 1, 0.0002, 0.02},
        {"7660/16", ModelIndex::M7660v16, 4, 1000000, 0.005, 5, 0.00001, 0.09999},
        {"other", ModelIndex::Other, 42, 5000000, 0.01, 5, 0.00001, 0.09999},
    };
    for (const Row &r : rows) {
        // addRow builds the row name from a format, so a failure names both model and mode, such
        // as "7680 CC".
        QTest::addRow("%s frequency", r.name) << r.model << SweepMode::Frequency << r.f0 << r.f1;
        QTest::addRow("%s V", r.name) << r.model << SweepMode::VoltageV << r.v0 << r.v1;
        QTest::addRow("%s CV", r.name) << r.model << SweepMode::VoltageCV << r.v0 << r.v1;
        QTest::addRow("%s CC", r.name) << r.model << SweepMode::CurrentCC << r.c0 << r.c1;
    }
}

void TstSweepLimits::limits()
{
    QFETCH(ModelIndex, model);
    QFETCH(SweepMode, mode);
    QFETCH(double, min);
    QFETCH(double, max);
    const SweepLimits limits = sweepLimits(model, mode);
    // QCOMPARE allows doubles a tiny relative difference, but against the expected 0 of the 7610
    // only an exact 0 passes.
    QCOMPARE(limits.min, min);
    QCOMPARE(limits.max, max);
}

// The texts are compared character by character, so the padding blanks and the number of hyphens
// count. A CR separates the two lines of a text, with no LF after it.
void TstSweepLimits::rangeHelp_data()
{
    QTest::addColumn<SweepMode>("mode");
    QTest::addColumn<ModelIndex>("model");
    QTest::addColumn<QString>("levelMode");
    QTest::addColumn<QString>("text");

    // On this model the level mode picks the condition shown in brackets: a current for CC, a
    // voltage for V. The frequencies are the same in both rows.
    QTest::newRow("freq 7680 CC") << SweepMode::Frequency << ModelIndex::M7680 << "CC"
                                  << "100E3 - 120E6 [--10mA]\r100E3 -- 10E6  [10.01mA--]";
    QTest::newRow("freq 7680 V") << SweepMode::Frequency << ModelIndex::M7680 << "V"
                                 << "100E3 -- 120E6 [--0.5V]\r100E3 -- 10E6  [0.501V--]";
    // The blank at the end is part of the expected text.
    QTest::newRow("freq 7660/16") << SweepMode::Frequency << ModelIndex::M7660v16 << "CC"
                                  << "4     -- 1E6 ";
    QTest::newRow("freq 7610") << SweepMode::Frequency << ModelIndex::M7610 << "V"
                               << "0(DC) -- 100E3";
    // These three models share their texts, so the loop makes twelve rows. std::pair turns each
    // name into a plain character pointer, which gives the elements one common type. The names
    // alone are arrays of different lengths.
    for (const auto &[name, model] :
         {std::pair{"7640", ModelIndex::M7640}, std::pair{"7660", ModelIndex::M7660},
          std::pair{"other", ModelIndex::Other}}) {
        QTest::addRow("freq %s CC", name) << SweepMode::Frequency << model << "CC"
                                          << "42    -- 5E6   [--20mA]\r42    -- 1E6   [20.01mA--]";
        QTest::addRow("freq %s CV", name) << SweepMode::Frequency << model << "CV"
                                          << "42    -- 5E6   [--1V]\r42    -- 1E6   [1.001V--]";
        QTest::addRow("volt %s", name) << SweepMode::VoltageV << model << "V"
                                       << "0.01 -- 5  [-- 1MHz]\r0.01 -- 1  [1.001MHz --]";
        QTest::addRow("curr %s", name)
            << SweepMode::CurrentCC << model << "CC"
            << "0.01E-3 -- 99.99E-3  [-- 1MHz]\r0.01E-3 -- 20.00E-3  [1.001MHz --]";
    }
    // The sweep mode decides here: the voltage text is expected although the level mode passed is
    // CC.
    QTest::newRow("volt 7680") << SweepMode::VoltageCV << ModelIndex::M7680 << "CC"
                               << "0.005 -- 1   [-- 10MHz]\r0.005 -- 0.5 [10.01MHz --]";
    QTest::newRow("volt 7660/16") << SweepMode::VoltageV << ModelIndex::M7660v16 << "V"
                                  << "0.005 -- 5";
    // The help starts at 0.001 while sweepLimits gives this model a minimum of 0.01. The validator
    // goes by the limit, so 0.005 is refused on this model despite the help.
    QTest::newRow("volt 7610") << SweepMode::VoltageCV << ModelIndex::M7610 << "V"
                               << "0.001 -- 5";
    QTest::newRow("curr 7680")
        << SweepMode::CurrentCC << ModelIndex::M7680 << "CC"
        << "0.20E-3 -- 20.00E-3  [-- 10MHz]\r0.20E-3 -- 10.00E-3  [10.01MHz --]";
    QTest::newRow("curr 7610") << SweepMode::CurrentCC << ModelIndex::M7610 << "CC"
                               << "0.01E-3 -- 99.99E-3";
    QTest::newRow("curr 7660/16") << SweepMode::CurrentCC << ModelIndex::M7660v16 << "CC"
                                  << "0.01E-3 -- 99.99E-3";
    // Lower-case cc doesn't count as CC and gets the voltage condition, the same text as for CV.
    QTest::newRow("level mode compared exactly")
        << SweepMode::Frequency << ModelIndex::M7660 << "cc"
        << "42    -- 5E6   [--1V]\r42    -- 1E6   [1.001V--]";
}

void TstSweepLimits::rangeHelp()
{
    QFETCH(SweepMode, mode);
    QFETCH(ModelIndex, model);
    QFETCH(QString, levelMode);
    QFETCH(QString, text);
    // The mode comes first here, whereas sweepLimits takes the model first.
    QCOMPARE(rangeHelpText(mode, model, levelMode), text);
}

// The three lists run in the order of AllSweepModes and are matched by index only. Reordering the
// modes means reordering the lists, and a new mode needs an entry in each of them, or at() goes
// out of range.
void TstSweepLimits::modeTexts()
{
    const QStringList captions{"Frequency Characteristics", "Voltage Characteristics [V Mode]",
                               "Voltage Characteristics [CV Mode]",
                               "Current Characteristics [CC Mode]"};
    // Voltage stands twice because this name doesn't tell the two voltage modes apart. Captions
    // and sheet names do.
    const QStringList names{"Frequency", "Voltage", "Voltage", "Current"};
    // Sheet names mark the voltage mode with an underscore and leave out the square brackets of
    // the captions. The current sheet carries no mode at all.
    const QStringList sheets{"Frequency Characteristics", "Voltage Characteristics_V",
                             "Voltage Characteristics_CV", "Current Characteristics"};
    for (size_t i = 0; i < AllSweepModes.size(); ++i) {
        const SweepMode mode = AllSweepModes[i];
        QCOMPARE(sweepModeCaption(mode), captions.at(qsizetype(i)));
        QCOMPARE(sweepSettingName(mode), names.at(qsizetype(i)));
        QCOMPARE(sweepSheetBaseName(mode), sheets.at(qsizetype(i)));
    }
}

QTEST_GUILESS_MAIN(TstSweepLimits)
#include "tst_sweeplimits.moc"
