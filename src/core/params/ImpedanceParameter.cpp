/*
 * Looks up a parameter's relation by index and applies it to z at the angular frequency.
 */
#include "core/params/ImpedanceParameter.h"

#include "core/types/ParameterInfo.h"

#include <algorithm>
#include <limits>
#include <numbers>

double impedanceParameter(int index, double frequencyHz, std::complex<double> z)
{
    if (index < 0 || index >= int(Parameters.size()))
        return std::numeric_limits<double>::quiet_NaN();
    // Zero and negative frequencies count as 1e-3 Hz, keeping w positive.
    const double w = 2.0 * std::numbers::pi * std::max(frequencyHz, 1e-3);
    return valueFromImpedance(Parameters[std::size_t(index)].relation, z, w);
}
