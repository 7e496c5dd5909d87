#include "analysis/AdaptiveFrequencies.h"

#include "analysis/VectorFit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
using Complex = std::complex<double>;
constexpr double TwoPi = 2 * std::numbers::pi;
// Errors up to this many times the readings' scatter are taken for noise.
constexpr double NoiseFactor = 3;
// Steps across an interval at which the fit is compared with the straight line.
constexpr int Probes = 8;
constexpr int MostPolePairs = 6;
constexpr std::size_t MinPointsForNoise = 12;
constexpr std::size_t RefitShare = 20;

double wrapPhase(double phase) { return std::remainder(phase, TwoPi); }

// The larger of the errors of ln |Z| and of the phase.
double size(Complex logDifference)
{
    return std::max(std::abs(logDifference.real()), std::abs(wrapPhase(logDifference.imag())));
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}
} // namespace

AdaptiveFrequencies::AdaptiveFrequencies(const Band &band, const ImpedancePair &pair,
                                         std::function<double(double)> round)
    : m_band(band), m_pair(pair), m_round(std::move(round))
{
}

int AdaptiveFrequencies::startCount(int budget) { return std::clamp(budget / 6, 2, 7); }

AdaptiveStep AdaptiveFrequencies::first(int budget)
{
    const int count = std::min(startCount(budget), std::max(budget, 1));
    const double a = std::log(m_band.fmin);
    const double b = std::log(m_band.fmax);
    m_grid.clear();
    for (int i = 0; i < count; ++i) {
        const double t = count == 1 ? 0 : double(i) / (count - 1);
        const double hz = m_round(std::exp(a + t * (b - a)));
        if (std::find(m_grid.begin(), m_grid.end(), hz) == m_grid.end())
            m_grid.push_back(hz);
    }
    m_gridNext = 1;
    return measure(m_grid.front());
}

AdaptiveStep AdaptiveFrequencies::measure(double hz)
{
    m_asked.insert(hz);
    return {hz, AdaptiveEnd::Running};
}

AdaptiveStep AdaptiveFrequencies::next(double hz, const std::vector<double> &numbers)
{
    m_asked.insert(hz);
    const auto value = [&](int index) {
        return index >= 0 && std::size_t(index) < numbers.size() ? numbers[std::size_t(index)]
                                                                 : NAN;
    };
    const Complex z = m_pair.impedance(value(m_pair.firstIndex), value(m_pair.secondIndex), hz);
    // An overflow reading or one without an impedance is measured, but not part of the curve.
    if (std::isfinite(z.real()) && std::isfinite(z.imag()) && std::abs(z) > 0 &&
        std::abs(z) < 1e30) {
        const auto at = std::lower_bound(m_points.begin(), m_points.end(), hz,
                                         [](const Point &p, double f) { return p.hz < f; });
        m_points.insert(at, Point{hz, std::log(z)});
    }
    while (m_gridNext < m_grid.size()) {
        const double gridHz = m_grid[m_gridNext++];
        if (!m_asked.count(gridHz))
            return measure(gridHz);
    }
    return refine();
}

AdaptiveStep AdaptiveFrequencies::refine()
{
    const std::size_t n = m_points.size();
    // A frequency strictly inside interval i at share t of its logarithmic width, rounded, that
    // is not asked yet; 0 when there is none.
    const auto freeFrequency = [&](std::size_t i, double t) {
        const double a = std::log(m_points[i].hz);
        const double b = std::log(m_points[i + 1].hz);
        const double hz = m_round(std::exp(a + t * (b - a)));
        return hz > m_points[i].hz && hz < m_points[i + 1].hz && !m_asked.count(hz) ? hz : 0.0;
    };
    const auto candidate = [&](std::size_t i, double preferred) {
        for (double t : {preferred, 0.5, 0.25, 0.75, 0.125, 0.875, 0.0625, 0.9375})
            if (const double hz = freeFrequency(i, t); hz > 0)
                return hz;
        return 0.0;
    };

    if (n < 2)
        return {0, AdaptiveEnd::NoFrequencyLeft};

    std::vector<double> w(n);
    std::vector<Complex> z(n);
    for (std::size_t i = 0; i < n; ++i) {
        w[i] = TwoPi * m_points[i].hz;
        z[i] = std::exp(m_points[i].logZ);
    }

    // The fit of the fewest pole pairs among the last order and its neighbours that is nearly
    // as close to the points as the closest. Its cost grows with the points, so once there are
    // many it is renewed after every RefitShare-th more of them and evaluated in between.
    std::vector<double> misfit(n, 0.0);
    RationalFit &fit = m_fit;
    const int most = std::clamp(int(n - 4) / 3, 0, MostPolePairs);
    const bool refit =
        fit.fitted.empty() || n >= m_fitPoints + std::max<std::size_t>(1, m_fitPoints / RefitShare);
    if (most >= 1 && !refit) {
        fit.fitted.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            fit.fitted[i] = rationalValue(fit, w[i]);
    }
    if (most >= 1) {
        double bestRms = INFINITY;
        std::vector<double> components;
        if (refit) {
            fit = {};
            m_fitPoints = n;
        }
        for (int pairs = std::max(1, m_pairs - 1); refit && pairs <= std::min(most, m_pairs + 1);
             ++pairs) {
            RationalFit trial = fitRational(w, z, pairs);
            if (trial.fitted.size() != n)
                continue;
            double sum = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const Complex d = std::log(trial.fitted[i] / z[i]);
                sum += std::norm(Complex(d.real(), wrapPhase(d.imag())));
            }
            const double rms = std::sqrt(sum / double(n));
            if (!std::isfinite(rms))
                continue;
            if (rms < bestRms / 1.25 || fit.fitted.empty()) {
                bestRms = rms;
                fit = std::move(trial);
                m_pairs = pairs;
            }
        }
        components.clear();
        for (std::size_t i = 0; i < fit.fitted.size(); ++i) {
            const Complex d = std::log(fit.fitted[i] / z[i]);
            misfit[i] = size(d);
            components.push_back(std::abs(d.real()));
            components.push_back(std::abs(wrapPhase(d.imag())));
        }
        // The median absolute residual of a normal scatter is 0.674 of its deviation.
        m_noise = components.empty() ? 0 : median(components) / 0.6745;
    }
    const bool fitted = fit.fitted.size() == n;

    // The bend of the measured points: each point against the straight line between its two
    // neighbours; the line over each half is off by about a quarter of that.
    std::vector<double> bend(n, 0.0);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double a = std::log(m_points[i - 1].hz);
        const double b = std::log(m_points[i + 1].hz);
        const double t = (std::log(m_points[i].hz) - a) / (b - a);
        const Complex line =
            m_points[i - 1].logZ + t * (m_points[i + 1].logZ - m_points[i - 1].logZ);
        bend[i] = size(m_points[i].logZ - line) / 4;
    }

    // A fit that misses the curve, or a bend of the curve itself, makes either estimate of the
    // scatter too large, never too small: the smaller one is taken. A point's deviation from
    // its neighbours' line holds the scatter of three readings, 1.22 times one.
    std::vector<double> bends;
    for (std::size_t i = 1; i + 1 < n; ++i)
        bends.push_back(4 * bend[i] / 1.22 / 0.6745);
    m_noise = fitted ? std::min(m_noise, median(bends)) : 0;

    // The resonances of the fit: where a lightly damped pole pair lies, the curve bends most.
    std::vector<double> poleHz;
    for (const Complex &p : fit.poles)
        if (p.imag() > std::abs(p.real()))
            poleHz.push_back(p.imag() / TwoPi);

    // The next point goes to the interval whose error weighs most over the band: the error
    // times the square root of the interval's share of the log band (its share of the squared
    // error summed along the band). The largest error alone would spend most of the budget on
    // slivers beside a resonance at the band's edge; whether the tolerance is met still asks
    // the largest error, and an interval within the tolerance or the scatter gets no point.
    const double band = std::log(m_band.fmax / m_band.fmin);
    const bool noiseKnown = fitted && n >= MinPointsForNoise;
    const double enough = std::max(m_band.tolerance, noiseKnown ? NoiseFactor * m_noise : 0.0);
    double worst = -1;
    double worstHz = 0;
    double heaviest = 0;
    double heaviestHz = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        double error = std::max({bend[i], bend[i + 1], misfit[i], misfit[i + 1]});
        double preferred = 0.5;
        if (fitted) {
            const double a = std::log(m_points[i].hz);
            const double b = std::log(m_points[i + 1].hz);
            const Complex fa = std::log(fit.fitted[i]);
            const Complex fb = std::log(fit.fitted[i + 1]);
            std::vector<double> probes;
            for (int k = 1; k < Probes; ++k)
                probes.push_back(double(k) / Probes);
            for (double hz : poleHz)
                if (hz > m_points[i].hz && hz < m_points[i + 1].hz)
                    probes.push_back((std::log(hz) - a) / (b - a));
            for (double t : probes) {
                const Complex model =
                    std::log(rationalValue(fit, TwoPi * std::exp(a + t * (b - a))));
                const double deviation = size(model - (fa + t * (fb - fa)));
                if (deviation > error) {
                    error = deviation;
                    preferred = t;
                }
            }
        }
        const double share = std::log(m_points[i + 1].hz / m_points[i].hz) / band;
        const double weight = error > enough ? error * std::sqrt(share) : 0.0;
        if (error <= worst && weight <= heaviest)
            continue;
        if (const double hz = candidate(i, preferred); hz > 0) {
            if (error > worst) {
                worst = error;
                worstHz = hz;
            }
            if (weight > heaviest) {
                heaviest = weight;
                heaviestHz = hz;
            }
        }
    }
    if (worst < 0)
        return {0, AdaptiveEnd::NoFrequencyLeft};
    // Neighbours alone underrate a bend over wide intervals: the end waits for a fit.
    if (worst <= m_band.tolerance && fitted)
        return {0, AdaptiveEnd::ToleranceMet};
    // Too few points for a scatter to be told from the curve.
    if (noiseKnown && worst <= NoiseFactor * m_noise)
        return {0, AdaptiveEnd::NoiseLevel};
    return measure(heaviest > 0 ? heaviestHz : worstHz);
}
