#pragma once

#include <complex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The pairs of measured parameters that give the complex impedance (Z with deg, Rs with X,
// G with B, Y with deg, Rs with Cs or Ls, Cs or Ls with D or Q, Cp or Lp with Rp, G, D or Q),
// one table for the files and for the rows of a run.
struct ImpedancePair {
    std::string first;   // caption of the first parameter, "Z"
    std::string second;  // caption of the second, "deg"
    int firstIndex = -1; // their positions among the captions searched
    int secondIndex = -1;

    // Z (ohm) from the two values at a frequency (Hz); not finite when they give none.
    std::complex<double> impedance(double a, double b, double frequency) const;
    std::string source() const { return first + ", " + second; } // "Z, deg"
};

// The first pair of the table whose both parameters are among the captions ("Z" or "Z(ohm)").
std::optional<ImpedancePair> findImpedancePair(const std::vector<std::string> &captions);
// The pairs in words, for the message about a sweep that has none.
std::string impedancePairsText();

// The measured parameter `name` ("Z", "deg", "Rs", "X", "Cs", "Lp", ...) of the impedance z
// at a frequency; nullopt for a name that Z alone does not determine.
std::optional<double> parameterOfImpedance(std::string_view name, std::complex<double> z,
                                           double frequency);
