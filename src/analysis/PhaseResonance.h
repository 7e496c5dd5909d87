#pragma once

#include <complex>
#include <vector>

// Resonances of a spectrum from its circuit behaviour: a series resonance is where the phase
// of the smoothed impedance crosses zero upwards (capacitive below, inductive above), a
// parallel one where it crosses downwards. A crossing counts only when the phase leaves a
// band of a few noise levels on both sides, so noise on a nearly resistive part is none.
struct Resonances {
    bool series = false;
    bool parallel = false;
    bool both() const { return series && parallel; }
};

// z at ascending frequencies; noise relative to |Z| (it is the phase's noise in radians).
Resonances resonancesOf(const std::vector<std::complex<double>> &z, double noise);
