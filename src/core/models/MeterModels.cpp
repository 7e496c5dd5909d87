/*
 * Builds the table of meter models once and answers questions about it: setting ranges, range
 * help, rounding steps, and which row fits an instrument's reply. buildTable() fills one
 * MeterModel per model and meterModels() keeps the result for the life of the program, so
 * references to its rows stay valid. meterModel() finds a row by position, meterModelOfIdn() by
 * code and variant with the Other row as the last resort. The order of the rows therefore matters
 * as much as their contents.
 */
#include "core/models/MeterModel.h"

namespace {

QString twoLines(const char *first, const char *second)
{
    return QLatin1String(first) + QLatin1Char('\r') + QLatin1String(second);
}

// Position n holds the name for reply n + 1: reply 1 is 0.1ohm, reply 10 is 100Mohm.
QStringList numberedRanges()
{
    return {"0.1ohm", "1ohm",    "10ohm", "100ohm", "1kohm",
            "10kohm", "100kohm", "1Mohm", "10Mohm", "100Mohm"};
}

// The 42 Hz to 5 MHz family (7640, 7660, and the rules unknown models get): 1 V and 20 mA up to
// 1 MHz. The ends of its range are multiples of the steps of their bands, so every rounded value
// stays inside it.
MeterModel fiveMegahertzFamily(ModelIndex index, const char *name, const char *code)
{
    // Fields not set here keep the defaults of MeterModel, such as CV mode present and Delt
    // absent. Each caller gets its own copy and can change it where its model differs.
    MeterModel m;
    m.index = index;
    m.name = QLatin1String(name);
    m.idnCode = QLatin1String(code);
    m.frequency = {42, 5000000};
    m.voltage = {0.01, 5};
    m.current = {0.00001, 0.09999};
    m.frequencyHelp = twoLines("42    -- 5E6   [--1V]", "42    -- 1E6   [1.001V--]");
    m.frequencyHelpCc = twoLines("42    -- 5E6   [--20mA]", "42    -- 1E6   [20.01mA--]");
    m.voltageHelp = twoLines("0.01 -- 5  [-- 1MHz]", "0.01 -- 1  [1.001MHz --]");
    m.currentHelp =
        twoLines("0.01E-3 -- 99.99E-3  [-- 1MHz]", "0.01E-3 -- 20.00E-3  [1.001MHz --]");
    m.levelLimitsFrequency = true;
    // The help texts above spell out the same corner (1E6, 1.001V, 20.01mA), so the two must
    // change together.
    m.levelBounds = {1000000, 1, 0.02};
    m.frequencyRounding = {{0, 0.1}, {1000, 1}, {10000, 10}, {100000, 100}, {1000000, 1000}};
    m.rangeNames = numberedRanges();
    return m;
}

QVector<MeterModel> buildTable()
{
    MeterModel m7610;
    m7610.index = ModelIndex::M7610;
    m7610.name = QStringLiteral("7610");
    m7610.idnCode = QStringLiteral("7610");
    m7610.frequency = {0, 100000};
    m7610.voltage = {0.01, 5};
    m7610.current = {0.00001, 0.09999};
    m7610.frequencyHelp = m7610.frequencyHelpCc = QStringLiteral("0(DC) -- 100E3");
    m7610.voltageHelp = QStringLiteral("0.001 -- 5");
    m7610.currentHelp = QStringLiteral("0.01E-3 -- 99.99E-3");
    m7610.frequencyRounding = {{0, 0.001}, {10, 0.01}, {100, 0.1}, {1000, 1}, {10000, 10}};
    m7610.rangeNames = numberedRanges();

    MeterModel m7640 = fiveMegahertzFamily(ModelIndex::M7640, "7640", "7640");
    m7640.takesScaleOff = false;

    const MeterModel m7660 = fiveMegahertzFamily(ModelIndex::M7660, "7660", "7660");

    MeterModel m7680;
    m7680.index = ModelIndex::M7680;
    m7680.name = QStringLiteral("7680");
    m7680.idnCode = QStringLiteral("7680");
    m7680.frequency = {100000, 120000000};
    m7680.voltage = {0.005, 1};
    m7680.current = {0.0002, 0.02};
    m7680.frequencyHelp = twoLines("100E3 -- 120E6 [--0.5V]", "100E3 -- 10E6  [0.501V--]");
    m7680.frequencyHelpCc = twoLines("100E3 - 120E6 [--10mA]", "100E3 -- 10E6  [10.01mA--]");
    m7680.voltageHelp = twoLines("0.005 -- 1   [-- 10MHz]", "0.005 -- 0.5 [10.01MHz --]");
    m7680.currentHelp =
        twoLines("0.20E-3 -- 20.00E-3  [-- 10MHz]", "0.20E-3 -- 10.00E-3  [10.01MHz --]");
    m7680.levelLimitsFrequency = true;
    m7680.levelBounds = {10000000, 0.5, 0.01};
    // A single band from 0 rounds each frequency to whole hertz.
    m7680.frequencyRounding = {{0, 1}};
    m7680.hasCvMode = false;
    m7680.rangeNames = {"5400-01", "5400-02", "5400-03"}; // named by the accessory

    MeterModel m7660v16;
    m7660v16.index = ModelIndex::M7660v16;
    m7660v16.name = QStringLiteral("7660 variant 16");
    m7660v16.idnCode = QStringLiteral("7660");
    // The code 7660 also belongs to the plain 7660 row; this text is what lets meterModelOfIdn()
    // tell the two apart.
    m7660v16.idnVariant = QStringLiteral("16");
    m7660v16.frequency = {4, 1000000};
    m7660v16.voltage = {0.005, 5};
    m7660v16.current = {0.00001, 0.09999};
    m7660v16.frequencyHelp = m7660v16.frequencyHelpCc = QStringLiteral("4     -- 1E6 ");
    m7660v16.voltageHelp = QStringLiteral("0.005 -- 5");
    m7660v16.currentHelp = QStringLiteral("0.01E-3 -- 99.99E-3");
    m7660v16.frequencyRounding = {{0, 0.1}, {1000, 1}, {10000, 10}, {100000, 100}};
    m7660v16.hasDelt = true;
    m7660v16.takesCompOff = false;
    m7660v16.rangeNames = numberedRanges();

    const MeterModel other = fiveMegahertzFamily(ModelIndex::Other, "other", "");

    // meterModel() uses the ModelIndex value as a position in this list, so each row must stand
    // where its enumerator counts.
    return {m7610, m7640, m7660, m7680, m7660v16, other};
}

} // namespace

SweepLimits MeterModel::limits(SweepMode mode) const
{
    switch (mode) {
        case SweepMode::Frequency:
            return frequency;
        case SweepMode::VoltageV:
        case SweepMode::VoltageCV:
            return voltage;
        case SweepMode::CurrentCC:
            return current;
    }
    // Reached only with a value outside the modes above; the range is then 0 to 0.
    return {};
}

QString MeterModel::rangeHelp(SweepMode mode, bool constantCurrent) const
{
    switch (mode) {
        case SweepMode::Frequency:
            return constantCurrent ? frequencyHelpCc : frequencyHelp;
        case SweepMode::VoltageV:
        case SweepMode::VoltageCV:
            return voltageHelp;
        case SweepMode::CurrentCC:
            return currentHelp;
    }
    return {};
}

double MeterModel::roundingStep(SweepMode mode, double x) const
{
    switch (mode) {
        case SweepMode::Frequency: {
            // The last band that starts at or below x wins, which is why the bands must ascend. On
            // the 7660, 25000 Hz passes the bands from 0, 1000 and 10000 but not the one from
            // 100000, so the step is 10. Starting with the first band's step covers an x below all
            // bands; the list must not be empty.
            double step = frequencyRounding.constFirst().step;
            for (const RoundingBand &band : frequencyRounding)
                if (x >= band.from)
                    step = band.step;
            return step;
        }
        case SweepMode::VoltageV:
        case SweepMode::VoltageCV:
            return voltageStep;
        case SweepMode::CurrentCC:
            return currentStep;
    }
    return 1;
}

const QVector<MeterModel> &meterModels()
{
    static const QVector<MeterModel> table = buildTable();
    return table;
}

// The index must be a valid position: at() does not fall back on the Other row.
const MeterModel &meterModel(ModelIndex index) { return meterModels().at(qsizetype(index)); }

const MeterModel &meterModelOfIdn(const QString &code, const QString &variant)
{
    // A row without a variant is only remembered, because a later row may match exactly. Code 7660
    // with variant 16 goes past the plain 7660 row and returns the variant row; 7660 with a
    // different variant ends at the plain row.
    const MeterModel *anyVariant = nullptr;
    for (const MeterModel &m : meterModels()) {
        // The Other row has an empty code and is skipped here, so it is reached only through the
        // fallback at the end.
        if (m.idnCode.isEmpty() || m.idnCode != code)
            continue;
        if (m.idnVariant.isEmpty())
            anyVariant = anyVariant ? anyVariant : &m;
        else if (m.idnVariant == variant)
            return m;
    }
    return anyVariant ? *anyVariant : meterModel(ModelIndex::Other);
}

QStringList meterModelCodes()
{
    QStringList codes;
    // 7660 stands in two rows but is listed once, which gives 7610, 7640, 7660, 7680.
    for (const MeterModel &m : meterModels())
        if (!m.idnCode.isEmpty() && !codes.contains(m.idnCode))
            codes << m.idnCode;
    return codes;
}
