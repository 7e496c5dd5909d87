#pragma once

#include "analysis/CircuitFit.h"
#include "analysis/ImpedanceSweep.h"
#include "core/circuit/Circuit.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <complex>
#include <optional>
#include <string>
#include <vector>

// A fit's result in words: what the command-line tool prints and what the fit file holds.
namespace FitReport {

// "12.345 kohm": five significant digits with an SI prefix and the unit (the number alone
// without a unit).
QString siText(double value, const std::string &unit);
// A value typed as siText writes it or plainer: "1.2k", "82n", "82 nF", "4.7e-9", "100 ohm"
// (the unit, when given, must be `unit`; "u", "\u00b5" and "\u03bc" are micro). Nothing for any
// other text.
std::optional<double> siValue(const QString &text, const std::string &unit);
// "modulus" or "unit".
QString weightName(FitWeight weight);
// The residual: "0.1234 % of |Z|" with modulus weight, in ohm with unit weight.
QString rmseText(const FitResult &result, FitWeight weight);
// Parameter k's standard error: "0.12 %", "fixed" or "undetermined".
QString errorText(const FitResult &result, std::size_t k);
// " (left out: 2 overflow, 3 outside the band)" or empty.
QString leftOutText(const ImpedanceSweep &spectrum);

// The table: circuit, weight, points, one line per parameter, rmse and starts.
QStringList tableLines(const Circuit &circuit, FitWeight weight, const ImpedanceSweep &spectrum,
                       const FitResult &result);

// The circuit's impedance with the fitted values at each frequency (Hz).
std::vector<std::complex<double>> fittedAt(const Circuit &circuit, const FitResult &result,
                                           const std::vector<double> &frequencies);

// The fit file's text: the table as "#" lines, then frequency, measured and fitted Re and Im Z.
QByteArray fitFileText(const Circuit &circuit, FitWeight weight, const ImpedanceSweep &spectrum,
                       const FitResult &result);
// Writes the fit file in one piece (an existing file is replaced only when all of it is
// written). False with the message "Cannot write PATH: reason".
bool writeFitFile(const QString &path, const Circuit &circuit, FitWeight weight,
                  const ImpedanceSweep &spectrum, const FitResult &result, QString *error);

} // namespace FitReport
