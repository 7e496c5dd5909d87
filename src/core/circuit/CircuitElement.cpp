/*
 * Supplies what the circuit parser and the evaluation need to know about each element: the kind
 * behind its letters, its parameter count and units, and its impedance with analytic derivatives.
 * The order of parameters is shared by p, dz and unit(), so it must change in all of them
 * together. A new kind needs an entry in the table, in the letters text and in the switches.
 */
#include "core/circuit/CircuitElement.h"

#include <cmath>
#include <numbers>

namespace CircuitElement {

namespace {
struct Letters {
    const char *text;
    Kind kind;
};
constexpr Letters Table[] = {{"R", Kind::R}, {"C", Kind::C},   {"L", Kind::L},  {"CPE", Kind::CPE},
                             {"W", Kind::W}, {"Wo", Kind::Wo}, {"Ws", Kind::Ws}};
using Complex = std::complex<double>;
constexpr Complex J{0.0, 1.0};

// coth(s)/s and tanh(s)/s of the finite Warburg elements, with their derivatives by s.
// Far out (|s| large) coth and tanh are 1, and the library's complex tanh stays finite there.
Complex finiteWarburgShape(bool open, Complex s, Complex *dShape)
{
    const Complex t = std::tanh(s);
    if (open) {
        const Complex coth = 1.0 / t;
        const Complex shape = coth / s;
        // d(coth s)/ds = 1 - coth^2
        *dShape = ((1.0 - coth * coth) * s - coth) / (s * s);
        return shape;
    }
    // The derivative below is the quotient rule with d(tanh s)/ds = 1 - tanh^2.
    const Complex shape = t / s;
    *dShape = ((1.0 - t * t) * s - t) / (s * s);
    return shape;
}
} // namespace

bool kindOfLetters(std::string_view letters, Kind *kind)
{
    // Compares whole texts, so W does not catch "Wo" and the table order is free. Case counts: "r"
    // is no element.
    for (const Letters &entry : Table) {
        if (letters == entry.text) {
            *kind = entry.kind;
            return true;
        }
    }
    return false;
}

const char *lettersList() { return "R, C, L, CPE, W, Wo, Ws"; }

// The circuit copies this many derivatives out of an array of two, so the count must match what
// impedance() writes to dz and must not exceed 2.
int parameterCount(Kind kind)
{
    switch (kind) {
        case Kind::CPE:
        case Kind::Wo:
        case Kind::Ws:
            return 2;
        default:
            return 1;
    }
}

const char *unit(Kind kind, int index)
{
    switch (kind) {
        case Kind::R:
            return "ohm";
        case Kind::C:
            return "F";
        case Kind::L:
            return "H";
        case Kind::CPE:
            // The exponent alpha is a pure number, hence the empty unit.
            return index == 0 ? "S s^a" : "";
        case Kind::W:
            return "ohm s^-1/2";
        case Kind::Wo:
        case Kind::Ws:
            return index == 0 ? "ohm" : "s";
    }
    return "";
}

Complex impedance(Kind kind, const double *p, double w)
{
    // The full version writes derivatives unconditionally, so it gets a scratch array here.
    Complex unused[2];
    return impedance(kind, p, w, unused);
}

Complex impedance(Kind kind, const double *p, double w, Complex *dz)
{
    switch (kind) {
        case Kind::R:
            dz[0] = 1.0;
            return p[0];
        case Kind::C: {
            // With 1e-6 F at 1000 rad/s, z is -1000j ohm and its derivative by C is 1e9 j.
            const Complex z = 1.0 / (J * w * p[0]);
            dz[0] = -z / p[0];
            return z;
        }
        case Kind::L:
            dz[0] = J * w;
            return J * w * p[0];
        case Kind::CPE: {
            // (j w)^alpha = w^alpha e^(j pi alpha / 2)
            const double alpha = p[1];
            const Complex jwAlpha =
                std::pow(w, alpha) * std::exp(J * (std::numbers::pi / 2.0 * alpha));
            const Complex z = 1.0 / (p[0] * jwAlpha);
            dz[0] = -z / p[0];
            // The derivative of (j w)^-alpha by alpha brings down -ln(j w), and ln(j w) = ln(w) +
            // j pi/2. The logarithm needs w above 0.
            dz[1] = -z * (std::log(w) + J * (std::numbers::pi / 2.0));
            return z;
        }
        case Kind::W: {
            const Complex shape = (1.0 - J) / std::sqrt(w);
            dz[0] = shape;
            return p[0] * shape;
        }
        case Kind::Wo:
        case Kind::Ws: {
            const double tau = p[1];
            // For positive w and tau the root lies at 45 degrees, so its real part is positive and
            // tanh tends to 1 as it grows.
            const Complex s = std::sqrt(J * w * tau);
            Complex dShape;
            const Complex shape = finiteWarburgShape(kind == Kind::Wo, s, &dShape);
            dz[0] = shape;
            // ds/dtau = s / (2 tau)
            dz[1] = p[0] * dShape * s / (2.0 * tau);
            return p[0] * shape;
        }
    }
    // Reached only by a value outside the enumeration.
    return {};
}

} // namespace CircuitElement
