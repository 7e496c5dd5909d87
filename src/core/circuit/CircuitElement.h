#pragma once

#include <complex>
#include <string>
#include <string_view>

// The elements of the circuit language: their letters, parameters, units and impedance.
namespace CircuitElement {

enum class Kind {
    R,   // resistor, ohm
    C,   // capacitor, F
    L,   // inductor, H
    CPE, // constant-phase element: Q, alpha; Z = 1 / (Q (j w)^alpha)
    W,   // semi-infinite Warburg: A; Z = A (1 - j) / sqrt(w)
    Wo,  // finite-length Warburg, open: Z0, tau; Z0 coth(sqrt(j w tau)) / sqrt(j w tau)
    Ws,  // finite-length Warburg, short: Z0, tau; Z0 tanh(sqrt(j w tau)) / sqrt(j w tau)
};

// The kind named by an element's letters ("R", "CPE", "Wo"); false when there is none.
bool kindOfLetters(std::string_view letters, Kind *kind);
// Every element's letters, for messages: "R, C, L, CPE, W, Wo, Ws".
const char *lettersList();

int parameterCount(Kind kind);
// The unit of parameter index (0 or 1) of an element: "ohm", "F", "H", "S s^a", ...
const char *unit(Kind kind, int index);

// The element's impedance at angular frequency w (rad/s) from its parameters p[0], p[1].
std::complex<double> impedance(Kind kind, const double *p, double w);
// The same with its derivatives by each parameter (dz[0], dz[1]).
std::complex<double> impedance(Kind kind, const double *p, double w, std::complex<double> *dz);

} // namespace CircuitElement
