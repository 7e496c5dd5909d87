#pragma once

#include "analysis/ImpedanceSweep.h"

#include <optional>
#include <string>
#include <string_view>

// Why a file gave no spectrum: the line (1 = first; 0 for the file as a whole) and the reason.
struct ImpedanceFileFault {
    int line = 0;
    std::string reason;
    std::string message() const; // "line 12: ..." or the reason alone
};

// Reads the impedance spectrum of a file's text:
// - a frequency sweep file of this program (optional settings lines, the header line with
//   "Frequency" and the parameter captions, one row per frequency) whose parameters determine
//   the complex impedance: Z with deg, Rs with X, G with B, Y with deg, Rs or Rp with Cs, Ls,
//   Cp or Lp, Cs or Ls with D or Q, Cp or Lp with D, Q or G;
// - a text of three columns, frequency, real and imaginary part of Z, separated by commas,
//   tabs or blanks, with "#" lines and one header line skipped.
// Overflow replies and empty fields leave their row out, counted.
std::optional<ImpedanceSweep> readImpedanceText(std::string_view text, ImpedanceFileFault *fault);
