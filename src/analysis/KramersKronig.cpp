#include "analysis/KramersKronig.h"

#include "analysis/PhaseResonance.h"
#include "analysis/RcChainFit.h"
#include "analysis/ResidualNoise.h"
#include "analysis/VectorFit.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace {
using Complex = std::complex<double>;
constexpr int RationalPairs = 4;
constexpr int PointsPerRationalPair = 8;
// A drift counts when its estimate is this many standard errors from zero.
constexpr double DriftSignificance = 5.0;
// Fits of the drift, each on the data with the drift so far divided out, until the last one
// adds less than this share of it.
constexpr int DriftPasses = 4;
constexpr double DriftSettled = 0.01;
// Beyond this noise (10 % of |Z|) no finding could be told from it.
constexpr double LargestNoise = 0.10;
// The largest noise the phase of a resonance is judged against (2 % of |Z|, a degree).
constexpr double NoiseForPhase = 0.02;

struct Judged {
    std::vector<Complex> residual; // ascending frequencies
    ResidualNoise split;
    double maxResidual = 0;
};

Judged judge(std::vector<Complex> residual, int parameters)
{
    Judged judged;
    judged.split = splitResiduals(residual, parameters);
    for (const Complex &r : residual)
        judged.maxResidual = std::max({judged.maxResidual, std::abs(r.real()), std::abs(r.imag())});
    judged.residual = std::move(residual);
    return judged;
}

bool standsOut(const Judged &judged)
{
    return judged.split.systematic > 0 || !std::isfinite(judged.maxResidual);
}

// The rational fit of the impedance or of the admittance (with a drift column given the
// order); its drift, of the impedance, and the drift's standard error in *drift.
std::vector<Complex> rationalResidual(const std::vector<double> &w, const std::vector<Complex> &z,
                                      int poles, bool admittance,
                                      const std::vector<double> &order = {},
                                      std::pair<double, double> *drift = nullptr)
{
    std::vector<Complex> target = z;
    if (admittance) {
        for (Complex &value : target)
            value = 1.0 / value;
    }
    const RationalFit fit = fitRational(w, target, poles / 2, order);
    if (drift)
        *drift = {admittance ? -fit.drift : fit.drift, fit.driftError};
    const std::vector<Complex> &fitted = fit.fitted;
    std::vector<Complex> residual;
    for (std::size_t i = 0; i < z.size(); ++i) {
        const Complex zFit = i >= fitted.size() ? Complex(HUGE_VAL, HUGE_VAL)
                             : admittance       ? 1.0 / fitted[i]
                                                : fitted[i];
        const Complex d = (z[i] - zFit) / std::abs(z[i]);
        residual.push_back(
            std::isfinite(d.real()) && std::isfinite(d.imag()) ? d : Complex(HUGE_VAL, HUGE_VAL));
    }
    return residual;
}

// A drift of the impedance along the measurement order fitted beside the check's model.
struct Drift {
    double size = 0;  // the relative change from the first point measured to the last
    double error = 0; // its standard error
    Judged rest;      // what is left with it
};

// The drift column holds the first-order term of Z (1 + d t): a large drift is divided out of
// the data and what is left fitted again, until the drift settles.
Drift driftOf(const std::vector<double> &w, const std::vector<Complex> &z,
              const std::vector<double> &order, const ValidityCheck &check)
{
    const bool admittance = check.representation == "admittance";
    Drift drift;
    std::vector<Complex> corrected = z;
    for (int pass = 0; pass < DriftPasses; ++pass) {
        std::pair<double, double> more; // and its standard error
        if (check.method == ValidityCheck::Method::Linear) {
            const RcChainFit fit = bestRcChain(w, corrected, admittance, order);
            drift.rest = judge(fit.residual, fit.parameters);
            more = {fit.drift, fit.driftError};
        } else {
            drift.rest =
                judge(rationalResidual(w, corrected, check.elements, admittance, order, &more),
                      2 * check.elements + 4);
        }
        drift.size += more.first;
        drift.error = more.second;
        if (!(std::abs(more.first) > DriftSettled * std::abs(drift.size)))
            break;
        for (std::size_t i = 0; i < z.size(); ++i)
            corrected[i] = z[i] / (1.0 + drift.size * order[i]);
    }
    return drift;
}
} // namespace

int rationalPoleCount(const ImpedanceSweep &spectrum)
{
    // Integer division: 20 points give 2 pairs, thus 4 poles; 61 points give 7 pairs, clamped to
    // 4, thus 8 poles.
    const int pairs = int(spectrum.size()) / PointsPerRationalPair;
    return 2 * std::clamp(pairs, 1, RationalPairs);
}

ValidityCheck checkValidity(const ImpedanceSweep &spectrum, double limit)
{
    ValidityCheck check;
    const std::size_t n = spectrum.size();
    const auto notTestable = [&check, n](std::string why) {
        check.finding = ValidityCheck::Finding::NotTestable;
        check.why = std::move(why);
        check.residualRe.assign(n, std::nan(""));
        check.residualIm.assign(n, std::nan(""));
        return check;
    };
    if (n < 3)
        return notTestable("it needs at least 3 points");
    for (std::size_t i = 0; i < n; ++i) {
        // Each point is weighted by 1 / |Z|.
        const double size = std::abs(spectrum.z[i]);
        if (!(size > 0) || !std::isfinite(size) || !(spectrum.frequency[i] > 0))
            return notTestable("a reading gives Z = 0 or no finite value");
    }
    // Frequencies ascending; each point keeps its place in the measurement order.
    std::vector<std::size_t> sorted(n);
    std::iota(sorted.begin(), sorted.end(), std::size_t(0));
    std::stable_sort(sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) {
        return spectrum.frequency[a] < spectrum.frequency[b];
    });
    std::vector<double> w;
    std::vector<Complex> z;
    std::vector<double> order;
    for (std::size_t i : sorted) {
        w.push_back(2.0 * std::numbers::pi * spectrum.frequency[i]);
        z.push_back(spectrum.z[i]);
        order.push_back(double(i) / double(n - 1));
    }

    const RcChainFit impedance = bestRcChain(w, z, false, {});
    const RcChainFit admittance = bestRcChain(w, z, true, {});
    const bool useAdmittance = admittance.score < impedance.score;
    const RcChainFit &chain = useAdmittance ? admittance : impedance;
    if (chain.residual.size() != n)
        return notTestable("no fit of the spectrum could be made");
    check.representation = useAdmittance ? "admittance" : "impedance";
    check.elements = chain.elements;
    Judged best = judge(chain.residual, chain.parameters);

    // The linear fit's noise, unless it is the fault of a fit that cannot follow a resonator.
    const Resonances resonances = resonancesOf(z, std::min(best.split.noise, NoiseForPhase));
    if (resonances.both() && (standsOut(best) || best.split.noise > NoiseForPhase)) {
        check.method = ValidityCheck::Method::Rational;
        check.elements = rationalPoleCount(spectrum);
        const int parameters = 2 * check.elements + 3;
        Judged ofZ = judge(rationalResidual(w, z, check.elements, false), parameters);
        Judged ofY = judge(rationalResidual(w, z, check.elements, true), parameters);
        const bool y = ofY.maxResidual < ofZ.maxResidual;
        check.representation = y ? "admittance" : "impedance";
        best = std::move(y ? ofY : ofZ);
        if (!std::isfinite(best.maxResidual)) {
            check.finding = ValidityCheck::Finding::NotTestable;
            check.why =
                "the spectrum resonates both in series and in parallel, and no "
                "rational fit of it could be made";
        }
    }

    check.maxResidual = best.maxResidual;
    check.noise = best.split.noise;
    check.systematic = best.split.systematic;
    if (check.finding != ValidityCheck::Finding::NotTestable) {
        if (check.noise > LargestNoise) {
            check.finding = ValidityCheck::Finding::NotTestable;
            check.why = "the noise is above 10 % of |Z|, too large to tell a fault from it";
        } else if (standsOut(best)) {
            check.finding = ValidityCheck::Finding::Systematic;
            // Does a drift along the measurement order explain the systematic part?
            const Drift drift = driftOf(w, z, order, check);
            if (!standsOut(drift.rest) && std::abs(drift.size) > DriftSignificance * drift.error) {
                check.finding = ValidityCheck::Finding::Drift;
                check.drift = drift.size;
                // Without the drift the fit bends after it between the points.
                check.noise = drift.rest.split.noise;
            }
        } else if (limit > 0 && check.maxResidual > limit) {
            check.finding = ValidityCheck::Finding::Systematic;
            check.beyondLimit = true;
        }
    }

    check.residualRe.resize(n);
    check.residualIm.resize(n);
    for (std::size_t s = 0; s < n; ++s) {
        const Complex r = best.residual[s];
        check.residualRe[sorted[s]] = r.real();
        check.residualIm[sorted[s]] = r.imag();
        const bool flagged = check.beyondLimit
                                 ? std::max(std::abs(r.real()), std::abs(r.imag())) > limit
                                 : best.split.systematicAt[s];
        if (flagged && check.invalid())
            check.flagged.push_back(spectrum.frequency[sorted[s]]);
    }
    return check;
}
