#pragma once

#include <complex>
#include <string>
#include <vector>

// An impedance spectrum read from a file: frequencies (Hz, above 0) with the complex impedance
// (ohm) at each, in the file's order, and the readings that were left out.
struct ImpedanceSweep {
    std::vector<double> frequency;
    std::vector<std::complex<double>> z;
    int overflowCount = 0; // overflow replies (99999E+99) and readings that give no finite Z
    int emptyCount = 0;    // rows whose reply lacked a field
    int zeroCount = 0;     // readings of Z = 0 (a short), which no relative residual can weigh
    int outOfBandCount = 0;
    std::string source; // the columns Z was taken from: "Z, deg", "Re Z, Im Z", ...

    std::size_t size() const { return frequency.size(); }
    // Keeps the points from fmin to fmax (either 0 for no limit) and counts the others.
    void keepBand(double fmin, double fmax);
};
