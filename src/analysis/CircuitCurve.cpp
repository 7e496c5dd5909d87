/*
 * Lays out a logarithmic frequency grid, then evaluates the circuit over all of it in one call.
 */
#include "analysis/CircuitCurve.h"

#include <cmath>
#include <numbers>

CircuitCurve circuitCurve(const Circuit &circuit, const std::vector<double> &values, double fmin,
                          double fmax, int points)
{
    CircuitCurve curve;
    // A band gets both ends even if points is below 2, which also keeps count - 1 above 0.
    const int count = fmax > fmin ? std::max(points, 2) : 1;
    std::vector<double> w;
    for (int i = 0; i < count; ++i) {
        const double f =
            count == 1 ? fmin : fmin * std::pow(fmax / fmin, double(i) / double(count - 1));
        curve.frequency.push_back(f);
        w.push_back(2.0 * std::numbers::pi * f);
    }
    // Sized first, because spectrum gets only a bare pointer to write through.
    curve.z.resize(w.size());
    circuit.spectrum(w.data(), w.size(), values.data(), curve.z.data());
    return curve;
}
