/*
 * Samples a circuit's impedance over a frequency band, closely enough that neighbouring points
 * differ little in modulus and phase. A logarithmic grid is joined by the corner frequencies
 * inside the band, sorted, stripped of duplicates and evaluated in one call. Intervals that still
 * bend too much are then halved in rounds, and only the new points are evaluated. Throughout, the
 * frequencies stay ascending and each impedance keeps the index of its frequency.
 */
#include "analysis/CircuitCurve.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The frequencies where two of the circuit's elements meet: 1/(2 pi R C), R/(2 pi L) and
// 1/(2 pi sqrt(L C)) for every pair of a resistance, a capacitance and an inductance.
std::vector<double> cornerFrequencies(const Circuit &circuit, const std::vector<double> &values)
{
    std::vector<double> r, c, l;
    for (int k = 0; k < circuit.parameterCount(); ++k) {
        const std::string &unit = circuit.parameterUnit(k);
        const double v = values[std::size_t(k)];
        // The negated comparison drops NaN as well as zero and negative values, which would
        // otherwise end up in the divisions and square roots below.
        if (!(v > 0) || !std::isfinite(v))
            continue;
        if (unit == "ohm")
            r.push_back(v);
        else if (unit == "F")
            c.push_back(v);
        else if (unit == "H")
            l.push_back(v);
    }
    constexpr double TwoPi = 2 * std::numbers::pi;
    std::vector<double> corners;
    for (double cv : c) {
        // With 1000 ohm and 1e-6 F this gives about 159 Hz.
        for (double rv : r)
            corners.push_back(1 / (TwoPi * rv * cv));
        for (double lv : l)
            corners.push_back(1 / (TwoPi * std::sqrt(lv * cv)));
    }
    for (double lv : l)
        for (double rv : r)
            corners.push_back(rv / (TwoPi * lv));
    return corners;
}

// Whether the curve between two neighbouring points needs one more between them.
bool bendsBetween(std::complex<double> a, std::complex<double> b)
{
    if (std::abs(a) == 0 || std::abs(b) == 0 || !std::isfinite(std::abs(a)) ||
        !std::isfinite(std::abs(b)))
        return false;
    // The ratio holds both steps at once: the log of its modulus is the change of ln |Z|, its
    // argument the phase change, already wrapped so that crossing 180 degrees is no jump.
    const std::complex<double> ratio = b / a;
    return std::abs(std::log(std::abs(ratio))) > CircuitCurveGrid::MaxLogModulusStep ||
           std::abs(std::arg(ratio)) > CircuitCurveGrid::MaxPhaseStep;
}

std::vector<std::complex<double>> impedanceAt(const Circuit &circuit,
                                              const std::vector<double> &values,
                                              const std::vector<double> &frequency)
{
    std::vector<double> w;
    w.reserve(frequency.size());
    for (double f : frequency)
        w.push_back(2 * std::numbers::pi * f);
    std::vector<std::complex<double>> z(w.size());
    circuit.spectrum(w.data(), w.size(), values.data(), z.data());
    return z;
}

} // namespace

CircuitCurve circuitCurve(const Circuit &circuit, const std::vector<double> &values, double fmin,
                          double fmax, int points)
{
    using namespace CircuitCurveGrid;
    CircuitCurve curve;
    // Also true when either limit is NaN; an empty or reversed band gives the single point fmin.
    if (!(fmax > fmin)) {
        curve.frequency = {fmin};
        curve.z = impedanceAt(circuit, values, curve.frequency);
        return curve;
    }
    // At least two points, or the division by count - 1 below would be by zero. From 1 Hz to 10
    // kHz, 5 points fall on 1, 10, 100, 1000 and 10000 Hz.
    const int count = std::clamp(points, 2, MaxPoints);
    for (int i = 0; i < count; ++i)
        curve.frequency.push_back(fmin * std::pow(fmax / fmin, double(i) / double(count - 1)));
    // Rounding in pow can miss the upper limit slightly, so it is set exactly.
    curve.frequency.back() = fmax;
    for (double f : cornerFrequencies(circuit, values))
        if (f > fmin && f < fmax)
            curve.frequency.push_back(f);
    std::sort(curve.frequency.begin(), curve.frequency.end());
    curve.frequency.erase(std::unique(curve.frequency.begin(), curve.frequency.end()),
                          curve.frequency.end());
    curve.z = impedanceAt(circuit, values, curve.frequency);

    // Halve every interval that bends too much, round after round, until none does.
    while (curve.frequency.size() < std::size_t(MaxPoints)) {
        std::vector<double> added;
        for (std::size_t i = 0; i + 1 < curve.frequency.size(); ++i) {
            const double a = curve.frequency[i];
            const double b = curve.frequency[i + 1];
            // MinSpacing ends the halving where the curve steps however close the points are. The
            // geometric mean is the middle on a log axis: 200 Hz between 100 and 400.
            if (b > a * (1 + MinSpacing) && bendsBetween(curve.z[i], curve.z[i + 1]))
                added.push_back(std::sqrt(a * b));
            if (curve.frequency.size() + added.size() >= std::size_t(MaxPoints))
                break;
        }
        if (added.empty())
            break;
        const std::vector<std::complex<double>> addedZ = impedanceAt(circuit, values, added);
        CircuitCurve merged;
        merged.frequency.reserve(curve.frequency.size() + added.size());
        merged.z.reserve(merged.frequency.capacity());
        std::size_t next = 0;
        for (std::size_t i = 0; i < curve.frequency.size(); ++i) {
            merged.frequency.push_back(curve.frequency[i]);
            merged.z.push_back(curve.z[i]);
            // The added frequencies ascend, at most one to an interval, so one index is enough to
            // merge them.
            if (next < added.size() && i + 1 < curve.frequency.size() &&
                added[next] < curve.frequency[i + 1]) {
                merged.frequency.push_back(added[next]);
                merged.z.push_back(addedZ[next]);
                ++next;
            }
        }
        curve = std::move(merged);
    }
    return curve;
}
