#include "core/sweep/SweepModes.h"

QString sweepModeCaption(int mode)
{
    switch (mode) {
        case FrequencySweep:
            return QStringLiteral("Frequency Characteristics");
        case VoltageSweepV:
            return QStringLiteral("Voltage Characteristics [V Mode]");
        case VoltageSweepCV:
            return QStringLiteral("Voltage Characteristics [CV Mode]");
        case CurrentSweepCC:
            return QStringLiteral("Current Characteristics [CC Mode]");
        default:
            return {};
    }
}

QString sweepSettingName(int mode)
{
    switch (mode) {
        case FrequencySweep:
            return QStringLiteral("Frequency");
        case VoltageSweepV:
        case VoltageSweepCV:
            return QStringLiteral("Voltage");
        case CurrentSweepCC:
            return QStringLiteral("Current");
        default:
            return {};
    }
}

QString sweepSheetBaseName(int mode)
{
    switch (mode) {
        case FrequencySweep:
            return QStringLiteral("Frequency Characteristics");
        case VoltageSweepV:
            return QStringLiteral("Voltage Characteristics_V");
        case VoltageSweepCV:
            return QStringLiteral("Voltage Characteristics_CV");
        case CurrentSweepCC:
            return QStringLiteral("Current Characteristics");
        default:
            return {};
    }
}

QString sweepAxisTitle(int mode)
{
    switch (mode) {
        case FrequencySweep:
            return QStringLiteral("Frequency(Hz)");
        case CurrentSweepCC:
            return QStringLiteral("Current(A)");
        default:
            return QStringLiteral("Voltage(V)");
    }
}
