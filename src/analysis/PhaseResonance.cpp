#include "analysis/PhaseResonance.h"

#include <algorithm>
#include <cmath>

namespace {
// The band around zero phase, in noise levels of the three-point average, and at least
// 0.5 degree (a meter's phase is not better than that near a resonance).
constexpr double NoiseLevels = 4.0;
constexpr double SmallestBand = 0.5 * 3.14159265358979 / 180;
} // namespace

Resonances resonancesOf(const std::vector<std::complex<double>> &z, double noise)
{
    Resonances found;
    const double band = std::max(SmallestBand, NoiseLevels * noise / std::sqrt(3.0));
    int side = 0; // -1 capacitive, +1 inductive, 0 not yet known
    for (std::size_t i = 0; i < z.size(); ++i) {
        // The three-point average of the normalised impedance: its phase is the smoothed one.
        std::complex<double> sum = 0;
        for (std::size_t k = i > 0 ? i - 1 : 0; k <= std::min(z.size() - 1, i + 1); ++k)
            sum += z[k] / std::abs(z[k]);
        const double phase = std::arg(sum);
        const int now = phase > band ? 1 : phase < -band ? -1 : side;
        if (side == -1 && now == 1)
            found.series = true;
        if (side == 1 && now == -1)
            found.parallel = true;
        side = now;
    }
    return found;
}
