#pragma once

#include "analysis/ImpedanceSweep.h"

#include <string>
#include <vector>

// The linear Kramers-Kronig test: a spectrum of a linear, stable, causal system is reproduced
// by a chain of RC (Voigt) elements (RcChainFit); both representations are tried, impedance
// and admittance, since a component's resonance is a pole in one of them only, and the one
// that holds the spectrum better is reported. The residuals are split into the noise and a
// systematic part (ResidualNoise): noise is no violation of linearity, causality or
// stability, so a systematic residual is judged against the noise, not against a fixed
// figure. A systematic residual that a drift of the impedance along the measurement order
// explains is reported as drift.
struct ValidityCheck {
    enum class Finding { Valid, Drift, Systematic, NotTestable };
    enum class Method { Linear, Rational };
    Finding finding = Finding::Valid;
    Method method = Method::Linear;
    std::string representation; // "impedance" or "admittance"
    int elements = 0;           // RC elements; poles of the rational fit
    double maxResidual = 0;     // largest residual, relative to |Z| (0.01 is 1 %)
    double noise = 0;           // the residuals' point-to-point scatter, relative to |Z|
    double systematic = 0;      // largest systematic residual; 0 when none stands out
    double drift = 0;           // Finding::Drift: the change along the sweep (0.01 is 1 %)
    bool beyondLimit = false;   // Finding::Systematic because of the caller's limit only
    std::string why;            // Finding::NotTestable: the reason, for a user
    // Per point in the file's order, relative to |Z|: (Z - Z_fit) / |Z|.
    std::vector<double> residualRe;
    std::vector<double> residualIm;
    // Frequencies, ascending, where the systematic residual stands out (or the residual
    // exceeds the limit).
    std::vector<double> flagged;

    bool invalid() const { return finding == Finding::Drift || finding == Finding::Systematic; }
};

// The check; `limit` (0 for none) is an upper bound on the largest residual for users who
// want one (0.005 is 0.5 %). A spectrum that resonates both in series and in parallel (the
// smoothed phase crosses zero both ways: complex poles in both representations) is beyond
// the RC chain; when the linear test finds a fault on one, a rational fit with stable poles
// (VectorFit) decides instead (Method::Rational).
ValidityCheck checkValidity(const ImpedanceSweep &spectrum, double limit = 0);

// The poles of the rational fit that stands in for the linear test on resonators: four
// complex pairs hold a component with two resonances and its losses to the meter's digits;
// at most one pair per eight points, at least one.
int rationalPoleCount(const ImpedanceSweep &spectrum);
