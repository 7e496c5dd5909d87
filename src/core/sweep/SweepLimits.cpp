#include "core/sweep/SweepLimits.h"

#include "core/instrument/Model.h"
#include "core/sweep/SweepModes.h"

SweepLimits sweepLimits(ModelIndex model, SweepMode mode)
{
    const bool voltage = mode == SweepMode::VoltageV || mode == SweepMode::VoltageCV;
    switch (model) {
        case ModelIndex::M7610:
            if (mode == SweepMode::Frequency)
                return {0, 100000};
            return voltage ? SweepLimits{0.01, 5} : SweepLimits{0.00001, 0.09999};
        case ModelIndex::M7680:
            if (mode == SweepMode::Frequency)
                return {100000, 120000000};
            return voltage ? SweepLimits{0.005, 1} : SweepLimits{0.0002, 0.02};
        case ModelIndex::M7660v16:
            if (mode == SweepMode::Frequency)
                return {4, 1000000};
            return voltage ? SweepLimits{0.005, 5} : SweepLimits{0.00001, 0.09999};
        default: // 7640, 7660 and any other model
            if (mode == SweepMode::Frequency)
                return {42, 5000000};
            return voltage ? SweepLimits{0.01, 5} : SweepLimits{0.00001, 0.09999};
    }
}

namespace {
QString twoLines(const char *first, const char *second)
{
    return QLatin1String(first) + QLatin1Char('\r') + QLatin1String(second);
}
} // namespace

QString rangeHelpText(SweepMode mode, ModelIndex model, const QString &levelMode)
{
    const bool cc = levelMode == QLatin1String("CC");
    switch (mode) {
        case SweepMode::Frequency:
            switch (model) {
                case ModelIndex::M7680:
                    return cc ? twoLines("100E3 - 120E6 [--10mA]", "100E3 -- 10E6  [10.01mA--]")
                              : twoLines("100E3 -- 120E6 [--0.5V]", "100E3 -- 10E6  [0.501V--]");
                case ModelIndex::M7660v16:
                    return QStringLiteral("4     -- 1E6 ");
                case ModelIndex::M7610:
                    return QStringLiteral("0(DC) -- 100E3");
                default:
                    return cc ? twoLines("42    -- 5E6   [--20mA]", "42    -- 1E6   [20.01mA--]")
                              : twoLines("42    -- 5E6   [--1V]", "42    -- 1E6   [1.001V--]");
            }
        case SweepMode::VoltageV:
        case SweepMode::VoltageCV:
            switch (model) {
                case ModelIndex::M7680:
                    return twoLines("0.005 -- 1   [-- 10MHz]", "0.005 -- 0.5 [10.01MHz --]");
                case ModelIndex::M7660v16:
                    return QStringLiteral("0.005 -- 5");
                case ModelIndex::M7610:
                    return QStringLiteral("0.001 -- 5");
                default:
                    return twoLines("0.01 -- 5  [-- 1MHz]", "0.01 -- 1  [1.001MHz --]");
            }
        case SweepMode::CurrentCC:
            switch (model) {
                case ModelIndex::M7680:
                    return twoLines("0.20E-3 -- 20.00E-3  [-- 10MHz]",
                                    "0.20E-3 -- 10.00E-3  [10.01MHz --]");
                case ModelIndex::M7610:
                case ModelIndex::M7660v16:
                    return QStringLiteral("0.01E-3 -- 99.99E-3");
                default:
                    return twoLines("0.01E-3 -- 99.99E-3  [-- 1MHz]",
                                    "0.01E-3 -- 20.00E-3  [1.001MHz --]");
            }
    }
    return {};
}
