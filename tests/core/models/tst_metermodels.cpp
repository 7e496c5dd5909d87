/*
 * Checks the table of meter models in two ways: directly, row by row, and through a text of
 * everything that depends on the model. Identification replies are mapped to a model number, and
 * the table rows are tested for order, limits and lookup. For the text, factsOf asks the sweep,
 * rounding, parameter and settings code about one model, and a scripted channel records the
 * commands that would go out. The texts of all rows are joined in table order and compared with a
 * stored reference, so a changed value, label or line order shows up as a difference.
 */
#include "GoldenFile.h"
#include "ScriptedChannel.h"
#include "core/instrument/Acquisition.h"
#include "core/instrument/Commands.h"
#include "core/instrument/Connection.h"
#include "core/instrument/Model.h"
#include "core/models/MeterModel.h"
#include "core/params/ParamSelection.h"
#include "core/settings/InstrumentSettings.h"
#include "core/sweep/AutoSetup.h"
#include "core/sweep/SweepLimits.h"

#include <QTest>

namespace {

// Seventeen significant digits are enough to tell any two doubles apart, so even a change in the
// last bit alters the facts: 0.1 comes out as 0.10000000000000001.
QString number(double x) { return QString::number(x, 'g', 17); }

QString modeName(SweepMode mode)
{
    // Indexed by the number of the SweepMode, without a bounds check: the names must stay in the
    // order of the enum, and a new mode needs its name here.
    static const char *const names[] = {"freq", "volt-v", "volt-cv", "curr-cc"};
    return QLatin1String(names[int(mode)]);
}

// Works on its own copy of the text. A CR becomes the two visible characters \r, so it can be seen
// in the reference text.
QString oneLine(QString text) { return text.replace(QLatin1Char('\r'), QLatin1String("\\r")); }

// Every rule that depends on the model, written out as text for one model: what a sweep may
// set, how it rounds, what the range help says, the ceilings, the parameter masks and the
// commands sent at start-up, at the start of a run and by a settings query.
QStringList factsOf(ModelIndex model)
{
    QStringList out;
    out << QStringLiteral("== model index %1").arg(modelIndexNumber(model));
    for (const SweepMode mode : AllSweepModes) {
        const SweepLimits limits = sweepLimits(model, mode);
        out << QStringLiteral("%1 limits %2 .. %3")
                   .arg(modeName(mode), number(limits.min), number(limits.max));
        out << QStringLiteral("%1 help V: %2")
                   .arg(modeName(mode), oneLine(rangeHelpText(mode, model, "V")));
        // Both texts go into one arg call, which does not search inserted text for markers again;
        // a percent sign in a help text therefore stays as it is.
        out << QStringLiteral("%1 help CC: %2")
                   .arg(modeName(mode), oneLine(rangeHelpText(mode, model, "CC")));
        QStringList rounded;
        const QList<double> samples =
            mode == SweepMode::Frequency
                ? QList<double>{0.0123456, 5.55555,  10,        12.34567,   100,      100.05,
                                999.95,    1000,     1234.567,  9999.96,    12345.67, 99999.5,
                                123456.7,  999999.9, 1234567.8, 12345678.9, 99999999}
                : QList<double>{0.0000123456, 0.00015, 0.0123456, 0.5555, 1.23456, 4.99951};
        for (const double x : samples)
            rounded << number(AutoSetup::roundSetting(x, mode, model));
        out << QStringLiteral("%1 rounded: %2").arg(modeName(mode), rounded.join(' '));
        // A logarithmic sweep has no point at zero or below, so a lower limit of 0 is replaced by
        // 1 here; a positive limit is used unchanged.
        const double logStart = limits.min > 0 ? limits.min : 1;
        out << QStringLiteral("%1 auto lin: %2")
                   .arg(modeName(mode),
                        AutoSetup::generate({limits.min, limits.max, 9, false}, mode, model)
                            .join(' '));
        out << QStringLiteral("%1 auto log: %2")
                   .arg(modeName(mode),
                        AutoSetup::generate({logStart, limits.max, 9, true}, mode, model)
                            .join(' '));
        // The ceiling over a grid of present settings: each level mode, a level below and
        // above each model's bounds, a frequency below and above them.
        QStringList ceilings;
        // Gives 3 x 4 x 3 = 36 ceilings on one line, with the frequency changing fastest: the
        // first three values belong to V at 0.004 and the three frequencies.
        for (const char *levelMode : {"V", "CV", "CC"}) {
            for (const double level : {0.004, 0.3, 0.7, 1.5}) {
                for (const double freq : {1000.0, 2e6, 2e7}) {
                    InstrumentSettings settings;
                    settings.levelMode = QLatin1String(levelMode);
                    settings.voltLevel = settings.cvoltLevel = level;
                    // The current is a twentieth of the voltage figure, so one list of levels
                    // serves all three level modes: 0.3 gives 0.015 and 1.5 gives 0.075.
                    settings.ccurrLevel = level / 20;
                    settings.freqValue = freq;
                    ceilings << number(settingCeiling(model, mode, limits.max, settings));
                }
            }
        }
        out << QStringLiteral("%1 ceilings: %2").arg(modeName(mode), ceilings.join(' '));
    }

    for (const qint16 mask : {qint16(0x0005), qint16(0x4005), qint16(0x6001), qint16(0x3C00)}) {
        // The count must agree with the bits set in the mask: 0x4005 has bits 0, 2 and 14, so 3.
        // The cast to quint16 counts just the 16 bits of the mask, with no sign bits added by
        // widening.
        const ParamSelection selection{mask, qint16(qPopulationCount(quint16(mask)))};
        const MeasItemBytes bytes = getMeasItemBytes(selection, model);
        out << QStringLiteral("mask %1: shown %2 item %3,%4 values %5 lines %6")
                   .arg(mask)
                   .arg(getParamMask(selection, model))
                   .arg(bytes.low)
                   .arg(bytes.high)
                   .arg(valueCount(selection, model))
                   .arg(Cmd::paramSelection(selection, model).join('|'));
    }

    ScriptedChannel channel;
    Connection::initLcr(channel, ParamSelection{0x4005, 3}, model);
    out << QStringLiteral("start-up: ") + channel.sent().join('|');
    // Without this the run setup line would repeat the start-up commands, since both use the same
    // channel.
    channel.clearSent();
    Acquisition::sendRunSetup(channel, model);
    out << QStringLiteral("run setup: ") + channel.sent().join('|');

    for (const char *rangeNumber : {"1", "3", "7", "9", "12"}) {
        // A new channel and new settings for each range number, so nothing read for one range
        // carries over to the next. The two range replies are set after the default ones.
        ScriptedChannel instrument;
        instrument.useDefaultInstrument();
        instrument.setReply(Cmd::rangeAutoQuery(), "OFF\n");
        instrument.setReply(Cmd::rangeQuery(), QByteArray(rangeNumber) + '\n');
        InstrumentSettings settings;
        settings.query(instrument, model);
        // The quotes make an empty display visible. Number 12 lies beyond the ten range names that
        // tableRows expects for the 7610.
        out << QStringLiteral("range %1: \"%2\"")
                   .arg(QLatin1String(rangeNumber), settings.rangeDisplay());
    }
    return out;
}

} // namespace

class TstMeterModels : public QObject
{
    Q_OBJECT
private slots:
    void identification_data();
    void identification();
    void tableRows();
    void factsAsBefore();
};

void TstMeterModels::identification_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("variant");
    QTest::addColumn<int>("number");
    QTest::newRow("7610") << "7610"
                          << "0" << 0;
    QTest::newRow("7640") << "7640"
                          << "0" << 1;
    QTest::newRow("7660") << "7660"
                          << "0" << 2;
    QTest::newRow("7680") << "7680"
                          << "0" << 3;
    // Variant 16 makes a model of its own only with code 7660; the rows below show that variant 1
    // stays with number 2 and that a 7680 ignores the 16.
    QTest::newRow("7660 variant 16") << "7660"
                                     << "16" << 4;
    QTest::newRow("7660 variant 1") << "7660"
                                    << "1" << 2;
    QTest::newRow("7680 variant 16") << "7680"
                                     << "16" << 3;
    QTest::newRow("unknown code") << "7620"
                                  << "0" << 5;
    // The code must match as a whole: 7610 followed by a letter counts as unknown.
    QTest::newRow("code in lower case") << "7610a"
                                        << "0" << 5;
    QTest::newRow("no fields") << ""
                               << "" << 5;
}

void TstMeterModels::identification()
{
    QFETCH(QString, code);
    QFETCH(QString, variant);
    QFETCH(int, number);
    // Code and variant are fields 1 and 2 of the reply; the outer two fields are the same in each
    // case, so they cannot explain a different result.
    const ReplyFields fields{QStringLiteral("TALVO"), code, variant, QStringLiteral("1.00")};
    QCOMPARE(modelIndexNumber(modelIndexFromIdn(fields)), number);
}

// Each row sits at its ModelIndex and is sound in itself: ordered limits, rounding bands from 0
// upwards, a help text for each mode, range names, and a code that finds its own row.
void TstMeterModels::tableRows()
{
    const QVector<MeterModel> &rows = meterModels();
    QCOMPARE(rows.size(), 6);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const MeterModel &m = rows.at(i);
        QCOMPARE(qsizetype(m.index), i);
        // Compares addresses, not contents: the lookup has to return the row in the table itself,
        // which is also why rows and m are references.
        QCOMPARE(&meterModel(m.index), &m);
        for (const SweepMode mode : AllSweepModes) {
            QVERIFY2(m.limits(mode).min < m.limits(mode).max, qPrintable(m.name));
            QVERIFY2(!m.rangeHelp(mode, false).isEmpty(), qPrintable(m.name));
            QVERIFY2(!m.rangeHelp(mode, true).isEmpty(), qPrintable(m.name));
        }
        // Must come before constFirst below, which needs a list that is not empty; a failed check
        // leaves the test function.
        QVERIFY2(!m.frequencyRounding.isEmpty(), qPrintable(m.name));
        QCOMPARE(m.frequencyRounding.constFirst().from, 0.0);
        for (qsizetype b = 1; b < m.frequencyRounding.size(); ++b)
            QVERIFY(m.frequencyRounding.at(b - 1).from < m.frequencyRounding.at(b).from);
        QVERIFY2(!m.rangeNames.isEmpty(), qPrintable(m.name));
        // The row for unknown models has no code to be found by, so it is left out here and
        // checked after the loop.
        if (!m.idnCode.isEmpty())
            QCOMPARE(&meterModelOfIdn(m.idnCode, m.idnVariant), &m);
    }
    QCOMPARE(meterModel(ModelIndex::Other).idnCode, QString());
    // Four codes for six rows: 7660 covers two rows, told apart by the variant, and is listed
    // once; the row without a code adds nothing.
    QCOMPARE(meterModelCodes(), (QStringList{"7610", "7640", "7660", "7680"}));
    QCOMPARE(meterModel(ModelIndex::M7610).rangeNames.size(), 10);
    QCOMPARE(meterModel(ModelIndex::M7610).rangeNames.at(2), QStringLiteral("10ohm"));
    QCOMPARE(meterModel(ModelIndex::M7680).rangeNames.at(1), QStringLiteral("5400-02"));
}

// The model-dependent rules of every model, compared with what they were when the rules were
// gathered into one table. A new row adds its facts at the end: check them, then write the
// reference again (LCR_GOLDEN_WRITE=1).
void TstMeterModels::factsAsBefore()
{
    QStringList facts;
    for (const MeterModel &m : meterModels())
        facts << factsOf(m.index);
    QString why;
    QVERIFY2(GoldenFile::matches(QStringLiteral("model-facts.txt"),
                                 facts.join('\n').toUtf8() + '\n', &why),
             qPrintable(why));
}

// Runs on a core application without a GUI, so no display is needed. The moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstMeterModels)
#include "tst_metermodels.moc"
