#include "analysis/RcChainFit.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>

namespace {
using Complex = std::complex<double>;
constexpr Complex J{0.0, 1.0};
constexpr int FixedColumns = 3; // series R, L and 1 / C; or parallel G, C and 1 / L
// Spans of the time constants beyond the band tried, in decades on each side: a relaxation
// just outside the band still bends the measured ends, and on a sparse sweep an element
// beyond the last point is the one that follows them.
constexpr double Extensions[] = {0.0, 0.5, 1.0};
// Element counts tried: every count up to this, then steps of an eighth (the score is flat
// there), until this many counts in a row have not improved it.
constexpr int EveryCountUpTo = 16;
constexpr int Patience = 12;
// The count and span are chosen on at most this many points (40 per decade over seven):
// more only cost time, since the density of time constants has its own cap.
constexpr std::size_t SearchPoints = 300;
// At most this many time constants per decade of their span: closer ones are the same
// function to the digits of a meter, and the fit would only become undetermined.
constexpr double MostPerDecade = 12.0;
} // namespace

RcChainFit fitRcChain(const std::vector<double> &w, const std::vector<Complex> &z, bool admittance,
                      int elements, double extension, const std::vector<double> &order)
{
    const Eigen::Index n = Eigen::Index(w.size());
    const bool drift = !order.empty();
    const int columns = FixedColumns + elements + (drift ? 1 : 0);
    const auto [lo, hi] = std::minmax_element(w.begin(), w.end());
    const double logTauMin = -std::log(*hi) - extension * std::log(10.0);
    const double logTauMax = -std::log(*lo) + extension * std::log(10.0);
    Eigen::MatrixXcd basis(n, columns);
    Eigen::VectorXcd target(n);
    for (Eigen::Index i = 0; i < n; ++i) {
        const std::size_t k = std::size_t(i);
        const Complex jw = J * w[k];
        target[i] = admittance ? 1.0 / z[k] : z[k];
        basis(i, 0) = 1.0;
        basis(i, 1) = jw;
        basis(i, 2) = 1.0 / jw;
        for (int e = 0; e < elements; ++e) {
            const double t = elements == 1 ? 0.5 : double(e) / (elements - 1);
            const double tau = std::exp(logTauMin + t * (logTauMax - logTauMin));
            basis(i, FixedColumns + e) =
                admittance ? jw * tau / (1.0 + jw * tau) : 1.0 / (1.0 + jw * tau);
        }
        if (drift)
            basis(i, columns - 1) = target[i] * order[k];
    }
    Eigen::MatrixXd a(2 * n, columns);
    Eigen::VectorXd b(2 * n);
    for (Eigen::Index i = 0; i < n; ++i) {
        const double weight = 1.0 / std::abs(target[i]);
        a.row(2 * i) = basis.row(i).real() * weight;
        a.row(2 * i + 1) = basis.row(i).imag() * weight;
        b[2 * i] = target[i].real() * weight;
        b[2 * i + 1] = target[i].imag() * weight;
    }
    // Columns scaled to unit length: their magnitudes differ by many decades.
    Eigen::VectorXd norms = a.colwise().norm().transpose();
    for (Eigen::Index c = 0; c < columns; ++c) {
        if (!(norms[c] > 0) || !std::isfinite(norms[c]))
            norms[c] = 1;
        a.col(c) /= norms[c];
    }
    const Eigen::CompleteOrthogonalDecomposition<Eigen::MatrixXd> solver(a);
    const Eigen::VectorXd scaled = solver.solve(b);
    const Eigen::VectorXd x = scaled.cwiseQuotient(norms);

    RcChainFit fit;
    fit.elements = elements;
    fit.extension = extension;
    fit.parameters = int(solver.rank());
    const Eigen::VectorXcd fitted = basis * x.cast<Complex>();
    for (Eigen::Index i = 0; i < n; ++i) {
        const Complex zFit = admittance ? 1.0 / fitted[i] : fitted[i];
        const Complex d = (z[std::size_t(i)] - zFit) / std::abs(z[std::size_t(i)]);
        fit.residual.push_back(
            std::isfinite(d.real()) && std::isfinite(d.imag()) ? d : Complex(HUGE_VAL, HUGE_VAL));
    }
    const double rss = (a * scaled - b).squaredNorm();
    const double unused = double(2 * n - fit.parameters);
    if (unused > 0 && std::isfinite(rss))
        fit.score = double(2 * n) * rss / (unused * unused);
    if (drift && unused > 0) {
        // Standard error from the row of the pseudo-inverse and the residual variance.
        const Eigen::MatrixXd inverse = solver.pseudoInverse();
        const double sigma = std::sqrt(rss / unused);
        const double error = sigma * inverse.row(columns - 1).norm() / norms[columns - 1];
        // A drift of the impedance is one of the admittance with the opposite sign.
        fit.drift = admittance ? -x[columns - 1] : x[columns - 1];
        fit.driftError = error;
    }
    return fit;
}

RcChainFit bestRcChain(const std::vector<double> &w, const std::vector<Complex> &z, bool admittance,
                       const std::vector<double> &order)
{
    RcChainFit best;
    if (w.size() < 2)
        return best;
    // A long sweep is searched on every k-th point and fitted on all of them at the end.
    const std::size_t step = (w.size() + SearchPoints - 1) / SearchPoints;
    std::vector<double> wSearch;
    std::vector<Complex> zSearch;
    std::vector<double> orderSearch;
    for (std::size_t i = 0; i < w.size(); i += step) {
        wSearch.push_back(w[i]);
        zSearch.push_back(z[i]);
        if (!order.empty())
            orderSearch.push_back(order[i]);
    }
    const auto [lo, hi] = std::minmax_element(w.begin(), w.end());
    const double decades = std::log10(*hi / *lo);
    const int spare = int(wSearch.size()) - FixedColumns - (order.empty() ? 0 : 1);
    for (double extension : Extensions) {
        const int most = std::min(spare, int(std::ceil(MostPerDecade * (decades + 2 * extension))));
        int sinceBest = 0;
        for (int elements = 1; elements <= most && sinceBest < Patience;
             elements = elements < EveryCountUpTo ? elements + 1 : elements + elements / 8) {
            RcChainFit fit =
                fitRcChain(wSearch, zSearch, admittance, elements, extension, orderSearch);
            ++sinceBest;
            if (fit.score < best.score) {
                best = std::move(fit);
                sinceBest = 0;
            }
        }
    }
    if (step > 1)
        best = fitRcChain(w, z, admittance, best.elements, best.extension, order);
    return best;
}
