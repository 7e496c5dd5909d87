#pragma once

#include "analysis/ImpedanceSweep.h"

#include <string>
#include <vector>

// The linear Kramers-Kronig test: a spectrum of a linear, stable, causal system is reproduced
// by a chain of RC (Voigt) elements with fixed time constants, fitted by linear least squares;
// residuals beyond the measurement's digits mean the data are not to be trusted. Both
// representations are tried: impedance (series R, L and C beside the RC elements) and
// admittance (parallel G, C and L beside series-RC branches), since a component's resonance
// is a pole in one of them only; the one with the smaller residual is reported.
struct ValidityCheck {
    enum class Outcome { Valid, Invalid, NotTestable };
    enum class Method { Linear, Rational };
    Outcome outcome = Outcome::Valid;
    Method method = Method::Linear;
    std::string representation; // "impedance" or "admittance"
    int elements = 0;           // RC elements; poles of the rational fit
    double maxResidual = 0;     // largest residual, relative to |Z| (0.01 is 1 %)
    // Per point, relative to |Z|: (Z - Z_fit) / |Z|, real and imaginary part.
    std::vector<double> residualRe;
    std::vector<double> residualIm;
    std::vector<double> flagged; // frequencies where a residual exceeds the limit
};

// The number of RC elements for a spectrum: five per decade of the band (each element's
// relaxation spans about a decade, so five reproduce any distribution of them to the
// meter's five digits), at most a third of the points (so that the fit cannot follow drift or
// noise point by point), at least three.
int validityElementCount(const ImpedanceSweep &spectrum);

// The poles of the rational fit that stands in for the linear test on resonators: four
// complex pairs hold a component with two resonances and its losses to the meter's digits,
// while a fit of 61 points stays far from following drift point by point (a 5 % drift leaves
// residuals of 0.6 to 0.8 %, as the linear test leaves on components without resonance); at
// most one pair per eight points, at least one.
int rationalPoleCount(const ImpedanceSweep &spectrum);

// The check at a limit (0.005 is 0.5 %). A spectrum with both a series and a parallel
// resonance (|Z| has an inner minimum and an inner maximum: complex poles in both
// representations) is beyond the linear test; when the linear test fails on one, a rational
// fit with stable poles (VectorFit) decides instead (Method::Rational). NotTestable remains
// for a resonator whose rational fit gives no finite values.
ValidityCheck checkValidity(const ImpedanceSweep &spectrum, double limit);
