#pragma once

#include <complex>
#include <string>
#include <string_view>
#include <vector>

// The elements of the circuit language, one descriptor each (the table is in
// CircuitElement.cpp, with how to add one).
namespace CircuitElement {

// What a parameter measures: it sets the parameter's plausible range and starting values in
// a fit, from the measured |Z| and band (analysis/FitStarts).
enum class Quantity {
    Resistance,  // ohm
    Capacitance, // F
    Inductance,  // H
    CpeQ,        // S s^a: between a capacitance and a conductance
    Warburg,     // ohm s^-1/2
    Time,        // s
    Exponent,    // dimensionless, its range given by the element
};

struct Parameter {
    const char *name; // "Q", "alpha": for help texts
    const char *unit; // "ohm", "S s^a", "" ...
    Quantity quantity;
    // An exponent's plausible range; unused for the other quantities.
    double low = 0;
    double high = 0;
};

struct ElementInfo {
    const char *letters;     // "CPE"
    const char *description; // "constant-phase element"
    const char *formula;     // "Z = 1 / (Q (j w)^alpha)"
    std::vector<Parameter> parameters;
    // The impedance at angular frequency w (rad/s) from the element's parameters p.
    std::complex<double> (*impedance)(const double *p, double w);
    // The same, with the derivative by each parameter into dz (one per parameter).
    std::complex<double> (*impedanceAndDerivatives)(const double *p, double w,
                                                    std::complex<double> *dz);

    int parameterCount() const { return int(parameters.size()); }
};

// Every element, in the order help texts list them.
const std::vector<ElementInfo> &all();
// The element of these letters ("R", "CPE", "Wo"), or nullptr.
const ElementInfo *ofLetters(std::string_view letters);
// Every element's letters, for messages: "R, C, L, CPE, W, Wo, Ws, HN".
std::string lettersList();
// Every element with its parameters, one line each: "CPE  constant-phase element (Q, alpha):
// Z = 1 / (Q (j w)^alpha)".
std::vector<std::string> descriptionLines();

} // namespace CircuitElement
