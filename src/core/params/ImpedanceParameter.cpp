/*
 * Computes one electrical quantity from a complex impedance by forming its reciprocal, the
 * admittance, and picking a formula by index. Series quantities use the parts of z, parallel ones
 * the parts of y.
 */
#include "core/params/ImpedanceParameter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

double impedanceParameter(int index, double frequencyHz, std::complex<double> z)
{
    // The lower bound of 1e-3 Hz keeps w above zero, as several cases divide by it.
    const double w = 2.0 * std::numbers::pi * std::max(frequencyHz, 1e-3);
    const std::complex<double> y = 1.0 / z;
    const double r = z.real();
    const double x = z.imag();
    const double g = y.real();
    const double b = y.imag();
    switch (index) {
        case 0:
            return std::abs(z); // Z
        case 1:
            return std::abs(y); // Y
        case 2:
            return std::arg(z) * 180.0 / std::numbers::pi; // deg
        case 3:
            // The minus sign makes a capacitive reactance give a positive capacitance: x = -100 at
            // w = 1000 yields 1E-05.
            return -1.0 / (w * x); // Cs
        case 4:
            return b / w; // Cp
        case 5:
            return r / std::abs(x); // D
        case 6:
            return x / w; // Ls
        case 7:
            return -1.0 / (w * b); // Lp
        case 8:
            return std::abs(x) / r; // Q
        case 9:
            return r; // Rs
        case 10:
            return g; // G
        case 11:
            return 1.0 / g; // Rp
        case 12:
            return x; // X
        case 13:
            return b; // B
        default:
            return std::numeric_limits<double>::quiet_NaN();
    }
}
