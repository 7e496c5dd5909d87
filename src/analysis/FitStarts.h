#pragma once

#include "analysis/ImpedanceSweep.h"
#include "core/circuit/Circuit.h"

#include <random>
#include <vector>

// Where the global search starts: for each parameter a plausible range derived from the data
// (the measured |Z| and the band: a capacitor that matters lies between 1 / (w_max |Z|_max) and
// 1 / (w_min |Z|_min), and so on), and starts: spread over those ranges in logarithms, or
// values the data suggest for each element, some with an L and a C made to resonate
// where the measured phase crosses zero.
class FitStarts
{
public:
    FitStarts(const Circuit &circuit, const ImpedanceSweep &spectrum);

    // Natural logarithm of the low and high end of parameter k's plausible range.
    double low(int k) const { return m_low[std::size_t(k)]; }
    double high(int k) const { return m_high[std::size_t(k)]; }

    // Start number n (0, 1, ...) as the logarithms of every parameter's value.
    std::vector<double> start(int n);

private:
    const Circuit &m_circuit;
    std::vector<double> m_low;
    std::vector<double> m_high;
    std::vector<std::vector<double>> m_suggested; // logarithms of values the data suggest
    std::vector<double> m_resonances;             // angular frequencies where Im Z changes sign
    std::vector<std::pair<int, int>> m_lcPairs;   // parameter indexes of an L and a C
    std::mt19937 m_random{20240521};
};
