#pragma once

#include <complex>
#include <vector>

// The residuals of a validity fit split into noise and a systematic part. The noise is their
// point-to-point scatter (second differences along the frequencies, which cancel any trend
// smooth over three points), or their rms where that is smaller (residuals of noise alone);
// both scaled back by the degrees of freedom the fit used. The systematic part is what a
// moving average keeps, and it counts only where it stands out of the noise that average
// leaves (a few standard errors) and beyond the digits of a meter.
struct ResidualNoise {
    double noise = 0;               // rms of the complex residual's scatter, relative to |Z|
    double systematic = 0;          // largest averaged residual that stands out; 0 when none does
    std::vector<bool> systematicAt; // per point
};

// residual per point, frequencies ascending, relative to |Z|; parameters fitted to them.
ResidualNoise splitResiduals(const std::vector<std::complex<double>> &residual, int parameters);
