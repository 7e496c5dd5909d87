/*
 * Trims a spectrum to a frequency band in place, moving kept points forward so that their order
 * and the frequency-to-z pairing survive.
 */
#include "analysis/ImpedanceSweep.h"

void ImpedanceSweep::keepBand(double fmin, double fmax)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < frequency.size(); ++i) {
        const double f = frequency[i];
        if ((fmin > 0 && f < fmin) || (fmax > 0 && f > fmax)) {
            ++outOfBandCount;
            continue;
        }
        frequency[kept] = f;
        z[kept] = z[i];
        ++kept;
    }
    frequency.resize(kept);
    z.resize(kept);
}
