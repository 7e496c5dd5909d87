#pragma once

#include <cmath>
#include <complex>
#include <vector>

// The linear Kramers-Kronig test's model: a chain of RC (Voigt) elements with fixed time
// constants beside a series R, L and C (impedance), or series-RC branches beside a parallel G,
// C and L (admittance), fitted by linear least squares with every row weighted by 1 / |value|.
// A spectrum of a linear, stable, causal part is reproduced by it; what it cannot reproduce
// is the data's fault. Optionally one more column, the measured value times the point's place
// in the measurement order (0 first, 1 last), holds a drift of the impedance along the sweep.
struct RcChainFit {
    // Per point (frequencies ascending): (Z - Z_fit) / |Z|.
    std::vector<std::complex<double>> residual;
    int elements = 0;
    double extension = 0;    // decades the time constants reach beyond the band on each side
    int parameters = 0;      // rank of the least-squares problem
    double score = HUGE_VAL; // generalised cross-validation of the fit (smaller is better)
    // With the drift column: the impedance's relative change from the first point measured to
    // the last, and its standard error; 0 without it.
    double drift = 0;
    double driftError = 0;
};

// One fit with `elements` time constants spread evenly in logarithms from 1 / w_max to
// 1 / w_min, widened by `extension` decades on each side. `order` (empty for no drift column)
// gives each point's place in the measurement order.
RcChainFit fitRcChain(const std::vector<double> &w, const std::vector<std::complex<double>> &z,
                      bool admittance, int elements, double extension,
                      const std::vector<double> &order);

// The fit whose element count and span minimise the generalised cross-validation score
// (the residual sum of squares divided by the square of the unused degrees of freedom):
// more elements are taken while they reduce the residual by more than the noise they would
// follow, up to one parameter per point (half the real equations).
RcChainFit bestRcChain(const std::vector<double> &w, const std::vector<std::complex<double>> &z,
                       bool admittance, const std::vector<double> &order);
