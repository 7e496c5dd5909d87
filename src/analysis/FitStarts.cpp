/*
 * Turns a measured impedance spectrum into starting points for the circuit fit, all as natural
 * logarithms of the parameter values. The constructor reduces the spectrum to its extremes of |Z|
 * and angular frequency, its reactance sign changes and a pool of plausible element values, and
 * from these gives each circuit parameter a range and a list of suggestions. Each later call for a
 * start then mixes evenly spread points of those ranges with random picks from the suggestions.
 * The picks share one random generator, so a start depends on the calls made before it as well as
 * on its number.
 */
#include "analysis/FitStarts.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
using CircuitElement::Quantity;

// The n-th value (n >= 1) of the van der Corput sequence in base b: evenly spread in [0, 1).
double radicalInverse(int n, int base)
{
    // Mirrors the digits of n behind the point: 6 in base 2 is 110, which gives 0/2 + 1/4 + 1/8 =
    // 0.375.
    double value = 0;
    double scale = 1.0 / base;
    while (n > 0) {
        value += scale * (n % base);
        n /= base;
        scale /= base;
    }
    return value;
}

// A different base per parameter keeps the coordinates of a start from moving in step. The table
// has 26 entries and then wraps, so parameters 0 and 26 share base 2.
int prime(int k)
{
    static const int primes[] = {2,  3,  5,  7,  11, 13, 17, 19, 23, 29, 31, 37, 41,
                                 43, 47, 53, 59, 61, 67, 71, 73, 79, 83, 89, 97, 101};
    return primes[std::size_t(k) % std::size(primes)];
}
} // namespace

FitStarts::FitStarts(const Circuit &circuit, const ImpedanceSweep &spectrum) : m_circuit(circuit)
{
    double zMin = HUGE_VAL;
    double zMax = 0;
    double wMin = HUGE_VAL;
    double wMax = 0;
    std::vector<std::pair<double, std::complex<double>>> points;
    for (std::size_t i = 0; i < spectrum.size(); ++i) {
        const double w = 2.0 * std::numbers::pi * spectrum.frequency[i];
        const double z = std::abs(spectrum.z[i]);
        // A zero or non-finite modulus would spoil the ranges, which divide by zMin and zMax; the
        // point itself still goes into the list below.
        if (z > 0 && std::isfinite(z)) {
            zMin = std::min(zMin, z);
            zMax = std::max(zMax, z);
        }
        wMin = std::min(wMin, w);
        wMax = std::max(wMax, w);
        points.emplace_back(w, spectrum.z[i]);
    }
    // With no usable modulus, or no frequency above 0, the extremes become 1, so that the
    // logarithms of the ranges stay finite.
    if (!(zMax > 0)) {
        zMin = zMax = 1.0;
    }
    if (!(wMax > 0)) {
        wMin = wMax = 1.0;
    }
    // The sign changes below are looked for between neighbours, and front and back serve as the
    // ends of the band, so the order must be by frequency.
    std::sort(points.begin(), points.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    for (std::size_t i = 1; i < points.size(); ++i) {
        const double a = points[i - 1].second.imag();
        const double b = points[i].second.imag();
        // A reactance going from -3 at 10 rad/s to 1 at 1000 rad/s gives t = 3/4, hence a
        // resonance at 10 * 100^0.75, about 316 rad/s.
        if ((a < 0) != (b < 0) && a != 0 && b != 0) {
            // Interpolated in log frequency.
            const double t = a / (a - b);
            m_resonances.push_back(
                std::exp(std::log(points[i - 1].first) +
                         t * (std::log(points[i].first) - std::log(points[i - 1].first))));
        }
    }

    // Values the data suggest for each kind of element: where it would dominate the
    // impedance at the ends of the band, at the arc's top and over the reactive regions.
    std::vector<double> rValues;
    std::vector<double> cValues;
    std::vector<double> lValues;
    std::vector<double> tauValues;
    std::vector<double> alphaValues{0.6, 0.8, 0.9, 1.0};
    std::vector<double> warburgValues;
    if (!points.empty()) {
        const auto &lo = points.front();
        const auto &hi = points.back();
        std::size_t top = 0;
        double rMin = HUGE_VAL;
        double rMax = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const auto &[w, z] = points[i];
            if (-z.imag() > -points[top].second.imag())
                top = i;
            if (z.real() > 0) {
                rMin = std::min(rMin, z.real());
                rMax = std::max(rMax, z.real());
            }
            // The reactance read as a lone capacitor, at both ends and at every eighth point,
            // which keeps a long sweep from flooding the list.
            if (z.imag() < 0 && (i == 0 || i + 1 == points.size() || i % 8 == 0))
                cValues.push_back(-1.0 / (w * z.imag()));
            if (z.imag() > 0 && (i == 0 || i + 1 == points.size() || i % 8 == 0))
                lValues.push_back(z.imag() / w);
            if (z.imag() < 0 && z.real() > 0)
                alphaValues.push_back(std::clamp(-std::arg(z) * 2.0 / std::numbers::pi, 0.3, 1.0));
        }
        // At each end of the band, the value with which one element alone would have the measured
        // |Z|.
        for (const auto &[w, z] : {lo, hi}) {
            rValues.push_back(std::abs(z));
            if (z.real() > 0)
                rValues.push_back(z.real());
            cValues.push_back(1.0 / (w * std::abs(z)));
            lValues.push_back(std::abs(z) / w);
            tauValues.push_back(1.0 / w);
            warburgValues.push_back(std::abs(z) * std::sqrt(w));
        }
        if (rMax > 0) {
            rValues.push_back(rMin);
            rValues.push_back(rMax);
            rValues.push_back(rMax - rMin);
        }
        const auto &[wTop, zTop] = points[top];
        // A resistor parallel to a capacitor draws a semicircle whose top is R/2 high, at w =
        // 1/(RC). A top of 50 ohm at 1000 rad/s thus suggests 100 ohm, 10 uF and 1 ms.
        if (zTop.imag() < 0) {
            rValues.push_back(-2.0 * zTop.imag());
            cValues.push_back(1.0 / (wTop * -2.0 * zTop.imag()));
            tauValues.push_back(1.0 / wTop);
        }
        for (double w0 : m_resonances)
            tauValues.push_back(1.0 / w0);
    }
    // Drops what has no finite logarithm, such as rMax - rMin when both are equal. The list may
    // end up empty, which start() has to allow for.
    const auto finiteAbove0 = [](std::vector<double> values) {
        std::vector<double> logs;
        for (double v : values) {
            if (v > 0 && std::isfinite(v))
                logs.push_back(std::log(v));
        }
        return logs;
    };

    // Each range reaches well beyond what the data show, so that parts that hardly matter in
    // the band are still found.
    constexpr double Margin = 100.0;
    // Runs in parameter order, since the ranges and suggestions are looked up by parameter number.
    for (int k = 0; k < circuit.parameterCount(); ++k) {
        const Circuit::Element &element = circuit.elementOf(k);
        const CircuitElement::Parameter &parameter =
            element.info->parameters[std::size_t(k - element.firstParameter)];
        double low = 1;
        double high = 1;
        std::vector<double> suggested;
        switch (parameter.quantity) {
            case Quantity::Resistance:
                low = zMin / Margin;
                high = zMax * Margin;
                suggested = rValues;
                break;
            case Quantity::Capacitance:
                // From 1/(w |Z|) at the opposite corners of the data: with 1 to 1e4 rad/s and 10
                // to 1000 ohm the range is 1e-9 to 10 F.
                low = 1.0 / (wMax * zMax * Margin);
                high = Margin / (wMin * zMin);
                suggested = cValues;
                break;
            case Quantity::Inductance:
                low = zMin / (wMax * Margin);
                high = zMax * Margin / wMin;
                suggested = lValues;
                break;
            case Quantity::CpeQ:
                // For an exponent between 0 and 1, w^exponent lies between min(w, 1) and max(w,
                // 1), so these bounds hold whatever the exponent turns out to be.
                low = 1.0 / (std::max(wMax, 1.0) * zMax * Margin);
                high = Margin / (std::min(wMin, 1.0) * zMin);
                suggested = cValues;
                break;
            case Quantity::Warburg:
                low = zMin * std::sqrt(wMin) / Margin;
                high = zMax * std::sqrt(wMax) * Margin;
                suggested = warburgValues;
                break;
            case Quantity::Time:
                low = 1.0 / (wMax * Margin);
                high = Margin / wMin;
                suggested = tauValues;
                break;
            case Quantity::Exponent:
                // Taken from the parameter's own limits, not from the data; the lower one must be
                // above 0 for its logarithm below.
                low = parameter.low;
                high = parameter.high;
                suggested = alphaValues;
                break;
        }
        m_low.push_back(std::log(low));
        m_high.push_back(std::log(high));
        m_suggested.push_back(finiteAbove0(suggested));
    }
    // An L and a C alone in their element, to be set on a resonance.
    const auto single = [](const Circuit::Element &element, Quantity quantity) {
        return element.info->parameterCount() == 1 &&
               element.info->parameters.front().quantity == quantity;
    };
    for (const Circuit::Element &l : circuit.elements()) {
        if (!single(l, Quantity::Inductance))
            continue;
        // Pairs are formed whatever the connection between the two elements in the circuit.
        for (const Circuit::Element &c : circuit.elements()) {
            if (single(c, Quantity::Capacitance))
                m_lcPairs.emplace_back(l.firstParameter, c.firstParameter);
        }
    }
}

std::vector<double> FitStarts::start(int n)
{
    const int count = m_circuit.parameterCount();
    std::vector<double> u(static_cast<std::size_t>(count));
    // Halton points, shifted so that start 0 lies in the middle of every range.
    for (int k = 0; k < count; ++k) {
        const double t = std::fmod(radicalInverse(n + 1, prime(k)) + 0.5, 1.0);
        // Linear in the logarithm, so each decade of the range gets an equal share of the starts.
        u[std::size_t(k)] =
            m_low[std::size_t(k)] + t * (m_high[std::size_t(k)] - m_low[std::size_t(k)]);
    }
    // Every third start takes data-suggested values, a little spread; and so does every third
    // with an L and a C put on a measured resonance.
    if (n % 3 != 0) {
        // One standard deviation is a factor of e^0.3, about 1.35, so repeated picks of the same
        // suggestion still give different starts.
        std::normal_distribution<double> spread(0.0, 0.3);
        for (int k = 0; k < count; ++k) {
            const std::vector<double> &suggested = m_suggested[std::size_t(k)];
            // Without suggestions the parameter keeps its evenly spread value from above.
            if (suggested.empty())
                continue;
            u[std::size_t(k)] =
                suggested[std::uniform_int_distribution<std::size_t>(0, suggested.size() -
                                                                            1)(m_random)] +
                spread(m_random);
        }
    }
    if (n % 3 == 2 && !m_resonances.empty() && !m_lcPairs.empty()) {
        // Keep the pair's sqrt(L / C) and move 1 / sqrt(L C) onto a measured resonance.
        const auto [l, c] =
            m_lcPairs[std::uniform_int_distribution<std::size_t>(0,
                                                                 m_lcPairs.size() - 1)(m_random)];
        const double w0 =
            m_resonances[std::uniform_int_distribution<std::size_t>(0, m_resonances.size() -
                                                                           1)(m_random)];
        // The sum and difference of the two logarithms are set separately. For w0 = 1000 rad/s, L
        // C must be 1e-6; if L / C was 100, this gives L = 0.01 H and C = 1e-4 F.
        const double logRatio = u[std::size_t(l)] - u[std::size_t(c)];
        const double logProduct = -2.0 * std::log(w0);
        u[std::size_t(l)] = (logProduct + logRatio) / 2.0;
        u[std::size_t(c)] = (logProduct - logRatio) / 2.0;
    }
    return u;
}
