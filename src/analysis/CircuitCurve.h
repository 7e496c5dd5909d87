#pragma once

#include "core/circuit/Circuit.h"

#include <complex>
#include <vector>

// A circuit's impedance over a band, for drawing it as a line: fitted values over a measured
// sweep, or values entered by hand (a datasheet's model) on their own.
struct CircuitCurve {
    std::vector<double> frequency; // Hz
    std::vector<std::complex<double>> z;
};

// The circuit with `values` (one per parameter) at `points` frequencies spread evenly in
// logarithms from fmin to fmax (both above 0; fmin alone when they are equal).
CircuitCurve circuitCurve(const Circuit &circuit, const std::vector<double> &values, double fmin,
                          double fmax, int points);
