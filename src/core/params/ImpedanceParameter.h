#pragma once

#include <complex>

// A measurement parameter as the instrument derives it from the complex impedance z at
// frequencyHz: index 0 (Z) to 13 (B) of the catalogue. Delt (14) needs the instrument's cell
// constant and is not one of them: it and any other index give NaN.
double impedanceParameter(int index, double frequencyHz, std::complex<double> z);
