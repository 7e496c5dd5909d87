#include "analysis/VectorFit.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>

namespace {
using Complex = std::complex<double>;
constexpr Complex J{0.0, 1.0};
constexpr int RelocationPasses = 12;
// A pole whose imaginary part is below this share of its size counts as real.
constexpr double RealPoleTolerance = 1e-9;

// The basis of one pole at s: one function for a real pole, two real-coefficient functions for
// a complex pair (1/(s-p) + 1/(s-p*) and j/(s-p) - j/(s-p*)).
int basisCount(const std::vector<Complex> &poles)
{
    int count = 0;
    for (const Complex &p : poles)
        count += p.imag() == 0 ? 1 : 2;
    return count;
}

void fillBasis(const std::vector<Complex> &poles, Complex s, Complex *out)
{
    for (const Complex &p : poles) {
        if (p.imag() == 0) {
            *out++ = 1.0 / (s - p);
        } else {
            const Complex a = 1.0 / (s - p);
            const Complex b = 1.0 / (s - std::conj(p));
            *out++ = a + b;
            *out++ = J * a - J * b;
        }
    }
}

// Least squares of complex rows split into real and imaginary rows; columns scaled to unit
// length first, since their sizes differ by decades. lastError, when given, receives the
// standard error of the last coefficient.
Eigen::VectorXd solveSplit(const Eigen::MatrixXcd &a, const Eigen::VectorXcd &b,
                           double *lastError = nullptr)
{
    const Eigen::Index rows = a.rows();
    Eigen::MatrixXd real(2 * rows, a.cols());
    Eigen::VectorXd rhs(2 * rows);
    real.topRows(rows) = a.real();
    real.bottomRows(rows) = a.imag();
    rhs.head(rows) = b.real();
    rhs.tail(rows) = b.imag();
    Eigen::VectorXd norms = real.colwise().norm().transpose();
    for (Eigen::Index c = 0; c < norms.size(); ++c) {
        if (norms[c] == 0)
            norms[c] = 1;
        real.col(c) /= norms[c];
    }
    const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(real);
    const Eigen::VectorXd scaled = qr.solve(rhs);
    const Eigen::Index unused = real.rows() - qr.rank();
    if (lastError && unused > 0) {
        // The last row of the pseudo-inverse, from the triangular factor: R^-1 maps it back.
        const Eigen::Index p = real.cols();
        const Eigen::MatrixXd r = qr.matrixR().topLeftCorner(p, p).triangularView<Eigen::Upper>();
        const Eigen::MatrixXd rInverse = r.inverse();
        const Eigen::MatrixXd covariance = qr.colsPermutation() *
                                           (rInverse * rInverse.transpose()) *
                                           qr.colsPermutation().transpose();
        const double sigma2 = (real * scaled - rhs).squaredNorm() / double(unused);
        *lastError = std::sqrt(sigma2 * covariance(p - 1, p - 1)) / norms[p - 1];
    }
    return scaled.cwiseQuotient(norms);
}

// The columns beside the poles' basis: d, e s and g / s.
constexpr int ExtraColumns = 3;
void fillExtra(Complex s, Complex *out)
{
    out[0] = 1.0;
    out[1] = s;
    out[2] = 1.0 / s;
}

// The zeros of the weighting function sigma(s) = 1 + sum c_n phi_n(s): the eigenvalues of
// A - b c^T in the real state-space form of the poles, mirrored into the left half plane.
std::vector<Complex> zerosOfSigma(const std::vector<Complex> &poles, const Eigen::VectorXd &c)
{
    const int n = basisCount(poles);
    Eigen::MatrixXd a = Eigen::MatrixXd::Zero(n, n);
    Eigen::VectorXd b = Eigen::VectorXd::Zero(n);
    int k = 0;
    for (const Complex &p : poles) {
        if (p.imag() == 0) {
            a(k, k) = p.real();
            b[k] = 1;
            ++k;
        } else {
            a(k, k) = p.real();
            a(k, k + 1) = p.imag();
            a(k + 1, k) = -p.imag();
            a(k + 1, k + 1) = p.real();
            b[k] = 2;
            k += 2;
        }
    }
    const Eigen::MatrixXd h = a - b * c.transpose();
    const Eigen::VectorXcd zeros = Eigen::EigenSolver<Eigen::MatrixXd>(h, false).eigenvalues();
    std::vector<Complex> next;
    for (const Complex &z : zeros) {
        Complex p(-std::abs(z.real()), z.imag());
        if (std::abs(p.imag()) <= RealPoleTolerance * std::abs(p))
            p = Complex(p.real(), 0.0);
        if (p.imag() < 0)
            continue; // the conjugate is kept
        if (p == Complex(0.0, 0.0))
            p = Complex(-1e-12, 0.0);
        next.push_back(p);
    }
    return next;
}
} // namespace

RationalFit fitRational(const std::vector<double> &w, const std::vector<Complex> &values, int pairs,
                        const std::vector<double> &order)
{
    const Eigen::Index rows = Eigen::Index(w.size());
    RationalFit fit;
    if (rows == 0 || pairs < 1)
        return fit;
    // Starting poles: lightly damped pairs spread evenly in logarithms over the band.
    const auto [lo, hi] = std::minmax_element(w.begin(), w.end());
    std::vector<Complex> poles;
    for (int k = 0; k < pairs; ++k) {
        const double t = pairs == 1 ? 0.5 : double(k) / (pairs - 1);
        const double beta = std::exp(std::log(*lo) + t * std::log(*hi / *lo));
        poles.emplace_back(-beta / 100, beta);
    }

    for (int pass = 0; pass < RelocationPasses; ++pass) {
        const int n = basisCount(poles);
        Eigen::MatrixXcd a(rows, n + ExtraColumns + n);
        Eigen::VectorXcd b(rows);
        std::vector<Complex> phi(std::size_t(n) + ExtraColumns);
        for (Eigen::Index i = 0; i < rows; ++i) {
            const Complex s = J * w[std::size_t(i)];
            const Complex f = values[std::size_t(i)];
            const double weight = 1.0 / std::abs(f);
            fillBasis(poles, s, phi.data());
            fillExtra(s, phi.data() + n);
            for (int c = 0; c < n + ExtraColumns; ++c)
                a(i, c) = phi[std::size_t(c)] * weight;
            for (int c = 0; c < n; ++c)
                a(i, n + ExtraColumns + c) = -f * phi[std::size_t(c)] * weight;
            b[i] = f * weight;
        }
        const Eigen::VectorXd x = solveSplit(a, b);
        std::vector<Complex> next = zerosOfSigma(poles, x.tail(n));
        if (next.empty())
            break;
        poles = std::move(next);
    }

    // The residues with the poles fixed (and the drift beside them).
    const int n = basisCount(poles);
    const int columns = n + ExtraColumns + (order.empty() ? 0 : 1);
    Eigen::MatrixXcd unweighted(rows, columns);
    Eigen::MatrixXcd a(rows, columns);
    Eigen::VectorXcd b(rows);
    std::vector<Complex> phi(std::size_t(n) + ExtraColumns);
    for (Eigen::Index i = 0; i < rows; ++i) {
        const std::size_t k = std::size_t(i);
        const Complex s = J * w[k];
        fillBasis(poles, s, phi.data());
        fillExtra(s, phi.data() + n);
        for (int c = 0; c < n + ExtraColumns; ++c)
            unweighted(i, c) = phi[std::size_t(c)];
        if (!order.empty())
            unweighted(i, columns - 1) = values[k] * order[k];
        const double weight = 1.0 / std::abs(values[k]);
        a.row(i) = unweighted.row(i) * weight;
        b[i] = values[k] * weight;
    }
    const Eigen::VectorXd x = solveSplit(a, b, order.empty() ? nullptr : &fit.driftError);
    const Eigen::VectorXcd fitted = unweighted * x.cast<Complex>();
    fit.poles = poles;
    fit.fitted.assign(fitted.data(), fitted.data() + rows);
    if (!order.empty())
        fit.drift = x[columns - 1];
    fit.coefficients.assign(x.data(), x.data() + x.size());
    return fit;
}

Complex rationalValue(const RationalFit &fit, double w)
{
    const int n = basisCount(fit.poles);
    if (fit.coefficients.size() != std::size_t(n) + ExtraColumns)
        return {NAN, NAN};
    std::vector<Complex> phi(std::size_t(n) + ExtraColumns);
    fillBasis(fit.poles, J * w, phi.data());
    fillExtra(J * w, phi.data() + n);
    Complex value = 0;
    for (std::size_t c = 0; c < phi.size(); ++c)
        value += phi[c] * fit.coefficients[c];
    return value;
}
