#pragma once

#include <complex>
#include <vector>

// A rational fit of bounded order with stable poles (vector fitting, Gustavsen and Semlyen
// 1999): f(s) = sum r_n / (s - p_n) + d + e s + g / s at s = jw. Its poles are moved by a few
// linearised least-squares passes (the zeros of a weighting function become the next poles),
// unstable ones are mirrored into the left half plane, and the residues are fitted last with
// the poles fixed. A function of this form is causal and stable, so what it cannot reproduce
// is not the spectrum of a linear, stable, causal part; unlike the RC chain of the linear
// Kramers-Kronig test it holds resonances in both directions (complex poles).
struct RationalFit {
    std::vector<std::complex<double>> poles;  // each complex pair once, imaginary part above 0
    std::vector<std::complex<double>> fitted; // the fitted values at the given frequencies
    // With a drift column: the coefficient of value times order, and its standard error.
    double drift = 0;
    double driftError = 0;
    std::vector<double> coefficients; // residues (real and imaginary parts), d, e, g
};

// The fitted function at angular frequency w (above 0); NaN for an empty fit.
std::complex<double> rationalValue(const RationalFit &fit, double w);

// The fit of values at angular frequencies w (above 0) with `pairs` complex pole pairs; each
// row is weighted by 1 / |value|, so every point counts alike whatever its size. With `order`
// (each point's place in the measurement order, 0 to 1) the residues are fitted beside one
// more column, the value times its order: a drift of the values along the sweep.
RationalFit fitRational(const std::vector<double> &w,
                        const std::vector<std::complex<double>> &values, int pairs,
                        const std::vector<double> &order = {});
