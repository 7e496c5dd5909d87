/*
 * Judges whether an impedance spectrum could come from a linear, causal system by fitting models
 * of such systems and measuring what they leave over. checkValidity sorts the points by frequency,
 * fits Z and 1 / Z with linearFit, and turns to rationalFit only when both miss the limit and |Z|
 * shows both kinds of resonance. Both fits end in residualsOf, which compares impedances even when
 * the admittance was fitted, so the two results can be ranked against each other. The better one
 * is then mapped back from sorted order to the spectrum's own order.
 */
#include "analysis/KramersKronig.h"

#include "analysis/VectorFit.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
using Complex = std::complex<double>;
constexpr Complex J{0.0, 1.0};
constexpr double ElementsPerDecade = 5.0;
constexpr int RationalPairs = 4;
constexpr int PointsPerRationalPair = 8;

struct Fit {
    std::vector<double> re;
    std::vector<double> im;
    double maxResidual = HUGE_VAL;
};

// Residuals of fitted impedances relative to |Z|.
Fit residualsOf(const std::vector<Complex> &z, const std::vector<Complex> &zFit)
{
    Fit fit;
    // Cleared first, because the running maximum below could never come down from the infinite
    // default.
    fit.maxResidual = 0;
    for (std::size_t i = 0; i < z.size(); ++i) {
        const Complex d = (z[i] - zFit[i]) / std::abs(z[i]);
        // NaN becomes infinity here: std::max compares with <, which is false for NaN, so a broken
        // point could otherwise drop out of the maximum and pass.
        const double re = std::isfinite(d.real()) ? d.real() : HUGE_VAL;
        const double im = std::isfinite(d.imag()) ? d.imag() : HUGE_VAL;
        fit.re.push_back(re);
        fit.im.push_back(im);
        fit.maxResidual = std::max({fit.maxResidual, std::abs(re), std::abs(im)});
    }
    return fit;
}

// Linear least squares of the representation's model on the real and imaginary parts, each
// row weighted by 1 / |value|; residuals of the impedance relative to |Z|.
Fit linearFit(const std::vector<double> &w, const std::vector<Complex> &z, int elements,
              bool admittance)
{
    // Needs at least one point and frequencies above 0, because of the logarithms and the division
    // by jw.
    const std::size_t n = w.size();
    const double wMin = *std::min_element(w.begin(), w.end());
    const double wMax = *std::max_element(w.begin(), w.end());
    const int columns = 3 + elements;
    Eigen::MatrixXcd basis(static_cast<Eigen::Index>(n), columns);
    Eigen::VectorXcd target(static_cast<Eigen::Index>(n));
    for (std::size_t i = 0; i < n; ++i) {
        const Eigen::Index r = Eigen::Index(i);
        const Complex jw = J * w[i];
        target[r] = admittance ? 1.0 / z[i] : z[i];
        basis(r, 0) = 1.0;      // series R, or parallel G
        basis(r, 1) = jw;       // series L, or parallel C
        basis(r, 2) = 1.0 / jw; // series 1 / C, or parallel 1 / L
        for (int k = 0; k < elements; ++k) {
            // Time constants spread evenly in logarithms from 1 / w_max to 1 / w_min.
            const double t = elements == 1 ? 0.5 : double(k) / (elements - 1);
            // For w from 1 to 100 and three elements, t is 0, 0.5 and 1 and tau becomes 0.01, 0.1
            // and 1.
            const double tau = std::exp(std::log(1.0 / wMax) + t * std::log(wMax / wMin));
            // With tau fixed, the unknown is only a factor: R of a parallel RC element, or 1 / R
            // of a series RC branch. That keeps the problem linear.
            basis(r, 3 + k) = admittance ? jw * tau / (1.0 + jw * tau) : 1.0 / (1.0 + jw * tau);
        }
    }
    // Two real rows per point keep the coefficients real; solving the complex system directly
    // would allow complex R, L and C.
    Eigen::MatrixXd a(static_cast<Eigen::Index>(2 * n), columns);
    Eigen::VectorXd b(static_cast<Eigen::Index>(2 * n));
    for (std::size_t i = 0; i < n; ++i) {
        const Eigen::Index r = Eigen::Index(i);
        const double weight = 1.0 / std::abs(target[r]);
        a.row(2 * r) = basis.row(r).real() * weight;
        a.row(2 * r + 1) = basis.row(r).imag() * weight;
        b[2 * r] = target[r].real() * weight;
        b[2 * r + 1] = target[r].imag() * weight;
    }
    // Columns scaled to unit length: their magnitudes differ by many decades.
    Eigen::VectorXd norms = a.colwise().norm().transpose();
    for (Eigen::Index c = 0; c < columns; ++c) {
        if (norms[c] == 0)
            norms[c] = 1;
        a.col(c) /= norms[c];
    }
    // Dividing by the norms undoes the column scaling, so x fits the unscaled basis. The
    // decomposition also copes with more columns than rows: two points give 4 rows, but three
    // elements give 6 columns.
    const Eigen::VectorXd x = a.completeOrthogonalDecomposition().solve(b).cwiseQuotient(norms);
    const Eigen::VectorXcd fitted = basis * x.cast<Complex>();
    std::vector<Complex> zFit(n);
    for (std::size_t i = 0; i < n; ++i)
        zFit[i] = admittance ? 1.0 / fitted[Eigen::Index(i)] : fitted[Eigen::Index(i)];
    return residualsOf(z, zFit);
}

// The rational fit of the impedance or of the admittance.
Fit rationalFit(const std::vector<double> &w, const std::vector<Complex> &z, int poles,
                bool admittance)
{
    std::vector<Complex> target = z;
    if (admittance) {
        for (Complex &value : target)
            value = 1.0 / value;
    }
    std::vector<Complex> fitted = fitRational(w, target, poles / 2).fitted;
    if (fitted.size() != z.size()) // no fit: residuals that pass nothing
        fitted.assign(z.size(), Complex(HUGE_VAL, HUGE_VAL));
    if (admittance) {
        for (Complex &value : fitted)
            value = 1.0 / value;
    }
    return residualsOf(z, fitted);
}

// |Z| has an inner minimum (a series resonance) and an inner maximum (a parallel one).
bool resonatesBothWays(const std::vector<std::pair<double, Complex>> &sorted)
{
    bool minimum = false;
    bool maximum = false;
    // The end points have no second neighbour and are not tested, and a plateau of equal values
    // does not count. Magnitudes 5, 3, 4, 6, 2 give a minimum at 3 and a maximum at 6. Writing i +
    // 1 < size avoids unsigned wrap-around on an empty list.
    for (std::size_t i = 1; i + 1 < sorted.size(); ++i) {
        const double before = std::abs(sorted[i - 1].second);
        const double here = std::abs(sorted[i].second);
        const double after = std::abs(sorted[i + 1].second);
        minimum = minimum || (here < before && here < after);
        maximum = maximum || (here > before && here > after);
    }
    return minimum && maximum;
}
} // namespace

int validityElementCount(const ImpedanceSweep &spectrum)
{
    if (spectrum.size() == 0)
        return 0;
    const auto [lo, hi] = std::minmax_element(spectrum.frequency.begin(), spectrum.frequency.end());
    const double decades = std::log10(*hi / *lo);
    const int perDecade = int(std::ceil(ElementsPerDecade * decades));
    // 100 Hz to 1 MHz is 4 decades, so 20 elements; 30 points reduce that to 10. The lower bound
    // is applied last and wins: 6 points would allow 2, but 3 are used.
    return std::max(3, std::min(perDecade, int(spectrum.size()) / 3));
}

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
    std::vector<std::pair<double, Complex>> sorted;
    for (std::size_t i = 0; i < spectrum.size(); ++i)
        sorted.emplace_back(spectrum.frequency[i], spectrum.z[i]);
    // Stable, so that points of equal frequency keep their order. The index sort further down must
    // use the same ordering, or residuals would land on the wrong points.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<double> w;
    std::vector<Complex> z;
    for (const auto &[f, value] : sorted) {
        w.push_back(2.0 * std::numbers::pi * f);
        z.push_back(value);
    }
    check.elements = validityElementCount(spectrum);
    // Too few points to fit: the result keeps its defaults, with outcome Valid and empty residual
    // vectors, so callers must not index those per point.
    if (w.size() < 2)
        return check;
    Fit impedance = linearFit(w, z, check.elements, false);
    Fit admittance = linearFit(w, z, check.elements, true);
    const bool resonator = resonatesBothWays(sorted);
    // One representation within the limit is enough to stay with the linear test. Otherwise the
    // rational results replace both linear ones, and elements counts poles from here on.
    if (resonator && std::min(impedance.maxResidual, admittance.maxResidual) > limit) {
        check.method = ValidityCheck::Method::Rational;
        check.elements = rationalPoleCount(spectrum);
        impedance = rationalFit(w, z, check.elements, false);
        admittance = rationalFit(w, z, check.elements, true);
    }
    // A tie, including two infinite residuals, goes to the impedance.
    const bool useAdmittance = admittance.maxResidual < impedance.maxResidual;
    const Fit &best = useAdmittance ? admittance : impedance;
    check.representation = useAdmittance ? "admittance" : "impedance";
    check.maxResidual = best.maxResidual;
    // These copies give the vectors their full size; the loop below overwrites each entry by
    // index.
    check.residualRe = best.re;
    check.residualIm = best.im;
    // Residuals in the file's order, as the frequencies were sorted: map back.
    std::vector<std::size_t> order(spectrum.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // order[s] is the original index of the s-th sorted point. Frequencies 1000, 10, 100 give
    // order 1, 2, 0, so the first sorted residual goes to index 1.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return spectrum.frequency[a] < spectrum.frequency[b];
    });
    for (std::size_t s = 0; s < order.size(); ++s) {
        check.residualRe[order[s]] = best.re[s];
        check.residualIm[order[s]] = best.im[s];
        // A point is listed once even if both parts exceed the limit. The list is in Hz and
        // ascending, not in the spectrum's order.
        if (std::abs(best.re[s]) > limit || std::abs(best.im[s]) > limit)
            check.flagged.push_back(sorted[s].first);
    }
    if (check.maxResidual <= limit)
        check.outcome = ValidityCheck::Outcome::Valid;
    else if (resonator && !std::isfinite(check.maxResidual))
        check.outcome = ValidityCheck::Outcome::NotTestable;
    else
        check.outcome = ValidityCheck::Outcome::Invalid;
    return check;
}
