#pragma once

#include "core/sweep/AutoSetup.h"
#include "core/sweep/SweepRunSetup.h"

// The benchmarks' sweep: the simulated instrument's default model, a frequency sweep over
// `points` values from 1 kHz to 1 MHz, Z and deg in each row.
inline constexpr ModelIndex BenchModel = ModelIndex::M7660;

inline SweepRunSetup frequencySweep(int points)
{
    SweepRunSetup setup;
    setup.modelIndex = BenchModel;
    setup.sweepMode = SweepMode::Frequency;
    setup.settingValues =
        AutoSetup::generate({1000, 1000000, points, false}, SweepMode::Frequency, BenchModel);
    setup.valueCount = 2;
    setup.captions = QStringList{QStringLiteral("Z"), QStringLiteral("deg")};
    return setup;
}
