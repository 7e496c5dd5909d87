#pragma once

#include "analysis/ImpedancePair.h"
#include "analysis/VectorFit.h"
#include "core/types/AdaptiveStep.h"

#include <complex>
#include <functional>
#include <set>
#include <string>
#include <vector>

// The frequencies of an adaptive sweep over a band. It starts from a coarse logarithmic grid,
// then asks for the frequency where the curve between neighbouring points is least known: the
// error of the straight line between two neighbours (ln |Z| and the phase against log
// frequency), estimated from a rational fit of all points so far and from the bend of the
// measured neighbours themselves, wherever the fit misses the points, and weighed by the share
// of the band the two neighbours span. It ends when every such
// error is within the tolerance, or within the scatter of the readings (estimated from the
// fit's residuals), or when the band holds no frequency that is not measured yet.
class AdaptiveFrequencies
{
public:
    struct Band {
        double fmin = 0; // Hz, above 0
        double fmax = 0;
        double tolerance = 0.005; // relative error of |Z|; the phase in radians alike
    };
    // round: the frequency the instrument sets for a wanted one (its step, inside its limits).
    AdaptiveFrequencies(const Band &band, const ImpedancePair &pair,
                        std::function<double(double)> round);

    // The starting grid's points for a budget (a handful, fewer for a small budget).
    static int startCount(int budget);
    // The first frequency to measure, on a grid for the budget.
    AdaptiveStep first(int budget);
    // The row just measured at hz (its numbers in caption order) and the next frequency.
    AdaptiveStep next(double hz, const std::vector<double> &numbers);

    // The estimated scatter of the readings, relative (0 until there are points enough).
    double noise() const { return m_noise; }

private:
    struct Point {
        double hz;
        std::complex<double> logZ; // ln |Z| + j phase
    };
    AdaptiveStep refine();
    AdaptiveStep measure(double hz);

    Band m_band;
    ImpedancePair m_pair;
    std::function<double(double)> m_round;
    std::vector<double> m_grid; // the starting grid, in measurement order
    std::size_t m_gridNext = 0;
    std::set<double> m_asked;    // every frequency asked for, measured or not
    std::vector<Point> m_points; // readings that give an impedance, by frequency
    double m_noise = 0;
    int m_pairs = 1; // pole pairs of the last fit
    RationalFit m_fit;
    std::size_t m_fitPoints = 0; // the points of the last fit
};
