#pragma once

#include "core/circuit/Circuit.h"

#include <complex>
#include <vector>

// A circuit's impedance over a band, for drawing it as a line: fitted values over a measured
// sweep, or values entered by hand (a datasheet's model) on their own.
struct CircuitCurve {
    std::vector<double> frequency; // Hz, rising
    std::vector<std::complex<double>> z;
};

namespace CircuitCurveGrid {
// Neighbouring points of a curve differ by at most this much in |Z| (as a ratio's logarithm)
// and in phase (radians), unless the curve has MaxPoints already or they are as close as
// MinSpacing (a ratio of their frequencies).
constexpr double MaxLogModulusStep = 0.1; // 10 %
constexpr double MaxPhaseStep = 0.035;    // 2 degrees
constexpr int MaxPoints = 4000;
constexpr double MinSpacing = 1e-9;
} // namespace CircuitCurveGrid

// The circuit with `values` (one per parameter) from fmin to fmax (both above 0; fmin alone
// when they are equal): `points` frequencies spread evenly in logarithms, the circuit's own
// corner and resonance frequencies in the band (an R with a C, an L with a C, an R with an L),
// and more points wherever |Z| or the phase changes fast between neighbours, so that a sharp
// resonance is drawn as it is.
CircuitCurve circuitCurve(const Circuit &circuit, const std::vector<double> &values, double fmin,
                          double fmax, int points);
