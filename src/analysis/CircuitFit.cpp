#include "analysis/CircuitFit.h"

#include "analysis/FitStarts.h"

#include <Eigen/Dense>
#include <unsupported/Eigen/LevenbergMarquardt>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <thread>

namespace {
using Complex = std::complex<double>;

// Screening fits see at most this many points, spread over the band; the best few are then
// fitted to every point.
constexpr std::size_t ScreeningPoints = 48;
constexpr int ScreeningEvaluations = 30;
constexpr int PolishedStarts = 12;
constexpr int PolishEvaluations = 2000;
constexpr unsigned MaxWorkers = 4;
// How far a parameter may leave its plausible range (in natural logarithms: e^7 is about
// 1000); beyond that it is reflected back, so that its derivative never vanishes.
constexpr double RangeReach = 7.0;

// u folded into [low, high] as a triangle wave: the identity inside, mirrored at each end.
// sign is the derivative of the fold (+1 or -1).
double folded(double u, double low, double high, double *sign)
{
    const double width = high - low;
    double t = std::fmod(u - low, 2.0 * width);
    if (t < 0)
        t += 2.0 * width;
    *sign = t <= width ? 1.0 : -1.0;
    return t <= width ? low + t : high - (t - width);
}
// Within this of a range's end (natural logarithms) a parameter counts as at the edge.
constexpr double EdgeReach = 1.0;
// A residual the circuit cannot produce (an overflow inside it) counts as this large.
constexpr double Unreachable = 1e10;

// The measured points and the parameters a local fit moves, on the logarithms of the values.
class Problem
{
public:
    Problem(const Circuit &circuit, const ImpedanceSweep &spectrum, FitWeight weight,
            std::size_t maxPoints, std::vector<double> values, std::vector<int> freeIndex,
            const FitStarts &starts)
        : m_circuit(circuit), m_values(std::move(values)), m_free(std::move(freeIndex))
    {
        const std::size_t n = spectrum.size();
        const std::size_t step =
            maxPoints > 0 && n > maxPoints ? (n + maxPoints - 1) / maxPoints : 1;
        for (std::size_t i = 0; i < n; i += step) {
            m_w.push_back(2.0 * std::numbers::pi * spectrum.frequency[i]);
            m_measured.push_back(spectrum.z[i]);
            const double modulus = std::abs(spectrum.z[i]);
            m_scale.push_back(weight == FitWeight::Modulus && modulus > 0 ? 1.0 / modulus : 1.0);
        }
        for (int k : m_free) {
            m_low.push_back(starts.low(k) - RangeReach);
            m_high.push_back(starts.high(k) + RangeReach);
        }
        m_z.resize(m_w.size());
    }

    int freeCount() const { return int(m_free.size()); }
    // Whether free parameter k ended at the edge of its allowed range: the data then bound it
    // on one side only, and any value beyond would do as well.
    bool atRangeEdge(const Eigen::VectorXd &u, int k) const
    {
        double sign = 1;
        const std::size_t i = std::size_t(k);
        const double v = folded(u[k], m_low[i], m_high[i], &sign);
        return v - m_low[i] < EdgeReach || m_high[i] - v < EdgeReach;
    }
    int residualCount() const { return int(2 * m_w.size()); }
    const std::vector<double> &values() const { return m_values; }

    void setFree(const Eigen::VectorXd &u)
    {
        m_sign.resize(m_free.size());
        for (std::size_t k = 0; k < m_free.size(); ++k)
            m_values[std::size_t(m_free[k])] =
                std::exp(folded(u[Eigen::Index(k)], m_low[k], m_high[k], &m_sign[k]));
    }

    void residuals(const Eigen::VectorXd &u, Eigen::VectorXd &r)
    {
        setFree(u);
        m_circuit.spectrum(m_w.data(), m_w.size(), m_values.data(), m_z.data());
        for (std::size_t i = 0; i < m_w.size(); ++i) {
            const Complex d = (m_z[i] - m_measured[i]) * m_scale[i];
            r[Eigen::Index(2 * i)] = std::isfinite(d.real()) ? d.real() : Unreachable;
            r[Eigen::Index(2 * i + 1)] = std::isfinite(d.imag()) ? d.imag() : Unreachable;
        }
    }

    // Derivatives by the logarithms: dr/du = dr/dp * p.
    void jacobian(const Eigen::VectorXd &u, Eigen::MatrixXd &jac)
    {
        setFree(u);
        const std::size_t count = m_values.size();
        m_dz.resize(m_w.size() * count);
        m_circuit.spectrum(m_w.data(), m_w.size(), m_values.data(), m_z.data(), m_dz.data());
        for (std::size_t i = 0; i < m_w.size(); ++i) {
            for (std::size_t k = 0; k < m_free.size(); ++k) {
                const std::size_t p = std::size_t(m_free[k]);
                const Complex d = m_dz[i * count + p] * m_values[p] * m_scale[i] * m_sign[k];
                jac(Eigen::Index(2 * i), Eigen::Index(k)) = std::isfinite(d.real()) ? d.real() : 0;
                jac(Eigen::Index(2 * i + 1), Eigen::Index(k)) =
                    std::isfinite(d.imag()) ? d.imag() : 0;
            }
        }
    }

private:
    const Circuit &m_circuit;
    std::vector<double> m_values;
    std::vector<int> m_free;
    std::vector<double> m_w;
    std::vector<Complex> m_measured;
    std::vector<double> m_scale;
    std::vector<double> m_low;
    std::vector<double> m_high;
    std::vector<double> m_sign;
    std::vector<Complex> m_z;
    std::vector<Complex> m_dz;
};

struct Functor : Eigen::DenseFunctor<double> {
    explicit Functor(Problem &problem)
        : Eigen::DenseFunctor<double>(problem.freeCount(), problem.residualCount()),
          m_problem(problem)
    {
    }
    int operator()(const Eigen::VectorXd &u, Eigen::VectorXd &r) const
    {
        m_problem.residuals(u, r);
        return 0;
    }
    int df(const Eigen::VectorXd &u, Eigen::MatrixXd &jac) const
    {
        m_problem.jacobian(u, jac);
        return 0;
    }
    Problem &m_problem;
};

struct LocalFit {
    Eigen::VectorXd u;
    double cost = std::numeric_limits<double>::infinity();
    FitSolverEnd end = FitSolverEnd::Converged;
};

FitSolverEnd endOf(Eigen::LevenbergMarquardtSpace::Status status)
{
    using namespace Eigen::LevenbergMarquardtSpace;
    switch (status) {
        case TooManyFunctionEvaluation:
            return FitSolverEnd::IterationLimit;
        case NotStarted:
        case Running:
        case ImproperInputParameters:
        case UserAsked:
            return FitSolverEnd::Stopped;
        default:
            // The reduction, error, angle or a tolerance has reached its limit.
            return FitSolverEnd::Converged;
    }
}

bool cancelled(const std::atomic<bool> *cancel)
{
    return cancel && cancel->load(std::memory_order_relaxed);
}

// One Levenberg-Marquardt descent from u; a cancel ends it after the iteration in progress.
LocalFit localFit(Problem &problem, Eigen::VectorXd u, int maxEvaluations,
                  const std::atomic<bool> *cancel)
{
    Functor functor(problem);
    Eigen::LevenbergMarquardt<Functor> lm(functor);
    lm.setMaxfev(maxEvaluations);
    Eigen::LevenbergMarquardtSpace::Status status = lm.minimizeInit(u);
    while (status == Eigen::LevenbergMarquardtSpace::NotStarted ||
           status == Eigen::LevenbergMarquardtSpace::Running) {
        if (cancelled(cancel))
            break;
        status = lm.minimizeOneStep(u);
    }
    Eigen::VectorXd r(problem.residualCount());
    problem.residuals(u, r);
    LocalFit fit;
    fit.u = u;
    fit.cost = r.squaredNorm();
    fit.end = endOf(status);
    if (!std::isfinite(fit.cost))
        fit.cost = std::numeric_limits<double>::infinity();
    return fit;
}

// Standard errors from the covariance s^2 (J^T J)^-1 on the logarithms, which are the errors
// relative to the values. Directions the data do not fix (tiny singular values) leave every
// parameter that takes part in them undetermined.
void estimateErrors(Problem &problem, const Eigen::VectorXd &u, double cost,
                    const std::vector<int> &freeIndex, FitResult *result)
{
    const int m = problem.residualCount();
    const int n = problem.freeCount();
    Eigen::MatrixXd jac(m, n);
    problem.jacobian(u, jac);
    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(jac, Eigen::ComputeThinV);
    const Eigen::VectorXd sigma = svd.singularValues();
    const Eigen::MatrixXd v = svd.matrixV();
    const double largest = sigma.size() > 0 ? sigma[0] : 0;
    const double variance = m > n ? cost / double(m - n) : 0;
    for (int k = 0; k < n; ++k) {
        double sum = 0;
        bool determined = largest > 0;
        for (int s = 0; s < sigma.size(); ++s) {
            const double weight = v(k, s);
            if (sigma[s] <= largest * 1e-9) {
                if (std::abs(weight) > 0.05)
                    determined = false;
                continue;
            }
            sum += weight * weight / (sigma[s] * sigma[s]);
        }
        const double relative = std::sqrt(variance * sum);
        // Known only within a factor of e or worse: no number that looks precise.
        if (!(relative < 1.0) || problem.atRangeEdge(u, k))
            determined = false;
        const std::size_t p = std::size_t(freeIndex[std::size_t(k)]);
        result->determined[p] = determined;
        result->relativeError[p] = determined ? relative : std::numeric_limits<double>::quiet_NaN();
    }
}
} // namespace

const char *solverEndName(FitSolverEnd end)
{
    switch (end) {
        case FitSolverEnd::Converged:
            return "converged";
        case FitSolverEnd::IterationLimit:
            return "iteration limit";
        case FitSolverEnd::Stopped:
            return "stopped";
    }
    return "";
}

FitResult fitCircuit(const Circuit &circuit, const ImpedanceSweep &spectrum,
                     const FitOptions &options)
{
    const int count = circuit.parameterCount();
    FitResult result;
    result.values.assign(std::size_t(count), 1.0);
    result.relativeError.assign(std::size_t(count), std::numeric_limits<double>::quiet_NaN());
    result.fixed.assign(std::size_t(count), false);
    result.determined.assign(std::size_t(count), true);

    FitStarts starts(circuit, spectrum);
    std::vector<int> freeIndex;
    for (int k = 0; k < count; ++k) {
        const std::optional<double> fixed =
            std::size_t(k) < options.fixed.size() ? options.fixed[std::size_t(k)] : std::nullopt;
        if (fixed) {
            result.values[std::size_t(k)] = *fixed;
            result.fixed[std::size_t(k)] = true;
        } else {
            freeIndex.push_back(k);
        }
    }
    const int free = int(freeIndex.size());
    result.freeCount = free;
    const auto freeOf = [&](const std::vector<double> &logs) {
        Eigen::VectorXd u(free);
        for (int k = 0; k < free; ++k)
            u[k] = logs[std::size_t(freeIndex[std::size_t(k)])];
        return u;
    };

    Problem full(circuit, spectrum, options.weight, 0, result.values, freeIndex, starts);
    LocalFit best;
    if (free == 0) {
        best.u = Eigen::VectorXd(0);
        Eigen::VectorXd r(full.residualCount());
        full.residuals(best.u, r);
        best.cost = r.squaredNorm();
    } else if (options.guess.size() == std::size_t(count)) {
        std::vector<double> logs;
        for (double g : options.guess)
            logs.push_back(std::log(g));
        best = localFit(full, freeOf(logs), PolishEvaluations, options.cancel);
        result.starts = 1;
    } else {
        const int startCount = options.starts > 0 ? options.starts : 24 + 24 * free;
        Problem screening(circuit, spectrum, options.weight, ScreeningPoints, result.values,
                          freeIndex, starts);
        std::vector<Eigen::VectorXd> points;
        for (int n = 0; n < startCount && !cancelled(options.cancel); ++n)
            points.push_back(freeOf(starts.start(n)));
        // The screening fits are independent: spread over the cores, each worker with its own
        // copy of the problem (its buffers), every start's result in its own place.
        std::vector<LocalFit> screened(points.size());
        const int workers = int(std::clamp(std::thread::hardware_concurrency(), 1u, MaxWorkers));
        std::vector<std::thread> threads;
        for (int t = 0; t < workers; ++t) {
            threads.emplace_back([&, t] {
                Problem own = screening;
                for (std::size_t n = std::size_t(t);
                     n < points.size() && !cancelled(options.cancel); n += std::size_t(workers))
                    screened[n] = localFit(own, points[n], ScreeningEvaluations, options.cancel);
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        std::sort(screened.begin(), screened.end(),
                  [](const LocalFit &a, const LocalFit &b) { return a.cost < b.cost; });
        int polished = 0;
        std::vector<Eigen::VectorXd> seen;
        for (const LocalFit &candidate : screened) {
            if (polished >= PolishedStarts || cancelled(options.cancel))
                break;
            // Starts that ended in the same place are polished once.
            const bool repeated = std::any_of(seen.begin(), seen.end(), [&](const auto &u) {
                return (u - candidate.u).cwiseAbs().maxCoeff() < 1e-3;
            });
            if (repeated)
                continue;
            seen.push_back(candidate.u);
            ++polished;
            LocalFit fit = localFit(full, candidate.u, PolishEvaluations, options.cancel);
            if (fit.cost < best.cost)
                best = fit;
        }
        result.starts = startCount;
    }

    if (cancelled(options.cancel)) {
        result.cancelled = true;
        result.solver = FitSolverEnd::Stopped;
        return result;
    }
    result.solver = best.end;
    // Every start overflowed (or none ran): there is no optimum to report.
    if (!std::isfinite(best.cost) || best.u.size() != free) {
        result.noFiniteCost = true;
        result.solver = FitSolverEnd::Stopped;
        return result;
    }
    full.setFree(best.u);
    result.values = full.values();
    result.cost = best.cost;
    result.rmse = spectrum.size() > 0 ? std::sqrt(best.cost / double(2 * spectrum.size())) : 0;
    if (free > 0)
        estimateErrors(full, best.u, best.cost, freeIndex, &result);
    return result;
}
