/*
 * Maps a sweep mode to the fixed texts for window, files, sheets and charts. The two voltage modes
 * share a setting name and an axis title, but keep separate captions and sheet names.
 */
#include "core/sweep/SweepModes.h"

QString sweepModeCaption(SweepMode mode)
{
    switch (mode) {
        case SweepMode::Frequency:
            return QStringLiteral("Frequency Characteristics");
        case SweepMode::VoltageV:
            return QStringLiteral("Voltage Characteristics [V Mode]");
        case SweepMode::VoltageCV:
            return QStringLiteral("Voltage Characteristics [CV Mode]");
        case SweepMode::CurrentCC:
            return QStringLiteral("Current Characteristics [CC Mode]");
    }
    // The switch has no default, so a compiler can warn when a new mode lacks a case; a value
    // outside the enumeration gives a null string.
    return {};
}

QString sweepSettingName(SweepMode mode)
{
    switch (mode) {
        case SweepMode::Frequency:
            return QStringLiteral("Frequency");
        case SweepMode::VoltageV:
        case SweepMode::VoltageCV:
            return QStringLiteral("Voltage");
        case SweepMode::CurrentCC:
            return QStringLiteral("Current");
    }
    return {};
}

QString sweepSheetBaseName(SweepMode mode)
{
    switch (mode) {
        case SweepMode::Frequency:
            return QStringLiteral("Frequency Characteristics");
        case SweepMode::VoltageV:
            return QStringLiteral("Voltage Characteristics_V");
        // The suffix keeps the two voltage modes apart without the square brackets of the caption,
        // which common spreadsheet programs refuse in sheet names.
        case SweepMode::VoltageCV:
            return QStringLiteral("Voltage Characteristics_CV");
        case SweepMode::CurrentCC:
            return QStringLiteral("Current Characteristics");
    }
    return {};
}

QString sweepAxisTitle(SweepMode mode)
{
    switch (mode) {
        case SweepMode::Frequency:
            return QStringLiteral("Frequency(Hz)");
        case SweepMode::CurrentCC:
            return QStringLiteral("Current(A)");
        // Both voltage modes land here, as would a mode added later.
        default:
            return QStringLiteral("Voltage(V)");
    }
}
