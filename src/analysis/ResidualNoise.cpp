#include "analysis/ResidualNoise.h"

#include <algorithm>
#include <cmath>

namespace {
// A moving average over about a ninth of the points, at least 5 and at most 21: narrow
// enough to keep a trend over a part of a decade, wide enough to calm the noise by 2 to 4.
constexpr int SmallestWindow = 5;
constexpr int LargestWindow = 21;
constexpr int PointsPerWindow = 9;
// Standard errors of the average beyond which it is no longer noise: the largest of some
// tens of independent averages of pure noise stays below 3.5 in all but one spectrum in
// ten thousand.
constexpr double Significance = 4.5;
// Below this (0.01 % of |Z|) a residual is the fifth digit of a reading, not a finding.
constexpr double DigitsFloor = 1e-4;

// Per component: the noise's variance from second differences (each has six times it).
double scatterVariance(const std::vector<double> &r)
{
    if (r.size() < 3)
        return 0;
    double sum = 0;
    for (std::size_t i = 1; i + 1 < r.size(); ++i) {
        const double d = r[i - 1] - 2 * r[i] + r[i + 1];
        sum += d * d;
    }
    return sum / (6.0 * double(r.size() - 2));
}
} // namespace

ResidualNoise splitResiduals(const std::vector<std::complex<double>> &residual, int parameters)
{
    ResidualNoise split;
    const std::size_t n = residual.size();
    split.systematicAt.assign(n, false);
    if (n == 0)
        return split;
    std::vector<double> parts[2];
    for (const std::complex<double> &r : residual) {
        parts[0].push_back(r.real());
        parts[1].push_back(r.imag());
    }
    // The fit has taken up part of the noise: scale back by the degrees of freedom.
    const double rows = 2.0 * double(n);
    const double freedom = rows > parameters ? rows / (rows - parameters) : 1.0;
    double sigma[2];
    for (int c = 0; c < 2; ++c)
        sigma[c] = std::sqrt(scatterVariance(parts[c]) * freedom);
    split.noise = std::hypot(sigma[0], sigma[1]);
    // Where the residuals are noise alone their spread is the better estimate (all degrees of
    // freedom count, not only the differences); a systematic part only makes it larger.
    double sum = 0;
    for (const std::complex<double> &r : residual)
        sum += std::norm(r);
    split.noise = std::min(split.noise, std::sqrt(sum * freedom / double(n)));

    const int half = std::clamp(int(n) / PointsPerWindow, SmallestWindow, LargestWindow) / 2;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t from = i >= std::size_t(half) ? i - half : 0;
        const std::size_t to = std::min(n - 1, i + half);
        const double count = double(to - from + 1);
        for (int c = 0; c < 2; ++c) {
            double sum = 0;
            for (std::size_t k = from; k <= to; ++k)
                sum += parts[c][k];
            const double average = sum / count;
            // The noise of both parts together: where the phase is near 0 or 90 degrees all of
            // it is in one of them, and a part's share varies along the sweep.
            const double standardError = split.noise / std::sqrt(count);
            if (std::abs(average) > Significance * standardError &&
                std::abs(average) > DigitsFloor) {
                split.systematicAt[i] = true;
                split.systematic = std::max(split.systematic, std::abs(average));
            }
        }
    }
    return split;
}
