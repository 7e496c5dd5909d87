#pragma once

#include <array>

// What a sweep varies. The settings file keeps per-mode keys under the mode's digit (0 to 3,
// in this order); the store alone converts.
enum class SweepMode {
    Frequency, // "FREQ " value
    VoltageV,  // "LEV V", then "LEV:VOLT " value
    VoltageCV, // "LEV CV", then "LEV:CVOLT " value
    CurrentCC, // "LEV CC", then "LEV:CCURR " value
};

// The four modes in the order of the Measure menu's sweep entries.
inline constexpr std::array<SweepMode, 4> AllSweepModes{SweepMode::Frequency, SweepMode::VoltageV,
                                                        SweepMode::VoltageCV, SweepMode::CurrentCC};
