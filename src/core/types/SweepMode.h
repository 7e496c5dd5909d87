#pragma once

#include <array>
#include <optional>
#include <string_view>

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

// The mode's word in a run's description and the catalogue of runs.
inline constexpr std::string_view sweepModeWord(SweepMode mode)
{
    constexpr std::array<std::string_view, 4> words{"frequency", "voltage", "cv", "current"};
    return words[static_cast<std::size_t>(mode)];
}

inline std::optional<SweepMode> sweepModeOfWord(std::string_view word)
{
    for (SweepMode mode : AllSweepModes)
        if (sweepModeWord(mode) == word)
            return mode;
    return std::nullopt;
}
