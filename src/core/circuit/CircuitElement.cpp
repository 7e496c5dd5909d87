// The table of circuit elements.
//
// To add an element:
//  1. Write a struct with `static constexpr int Count` (its number of parameters) and
//     `template <class P> static auto z(const P *p, double w)`: the impedance at angular
//     frequency w from the parameters p[0] ... p[Count - 1]. Write it once, with the
//     functions of ComplexDual.h (exp, log, sqrt, tanh, pow, called unqualified): P is
//     double for the value and ComplexDual for its derivatives.
//  2. Add a row to the table in all(): letters (letters only, not "p"), a description, the
//     formula, and each parameter's name, unit and quantity (for an exponent its range).
//     A parameter of a kind not in Quantity yet needs a new one, with its range and starting
//     values in analysis/FitStarts.cpp and a typical value in tst_circuit.
//  3. Name it in the fit paragraph of the repository's README and in this folder's README.
// The parser, the fit, its starting values, the help texts and the manual page take it from
// there; tst_circuit checks every element's derivatives against differences (and its
// messages list the letters).
#include "core/circuit/CircuitElement.h"

#include "core/circuit/ComplexDual.h"

#include <cmath>
#include <numbers>

namespace CircuitElement {

namespace {
using Complex = std::complex<double>;
constexpr Complex J{0.0, 1.0};
using std::exp;
using std::pow;
using std::sqrt;
using std::tanh;

struct Resistor {
    static constexpr int Count = 1;
    template <class P>
    static auto z(const P *p, double)
    {
        return p[0] + Complex();
    }
};

struct Capacitor {
    static constexpr int Count = 1;
    template <class P>
    static auto z(const P *p, double w)
    {
        return 1.0 / (J * w * p[0]);
    }
};

struct Inductor {
    static constexpr int Count = 1;
    template <class P>
    static auto z(const P *p, double w)
    {
        return J * w * p[0];
    }
};

struct ConstantPhase {
    static constexpr int Count = 2;
    template <class P>
    static auto z(const P *p, double w)
    {
        // (j w)^alpha = w^alpha e^(j pi alpha / 2)
        const auto jwAlpha = pow(w, p[1]) * exp(J * (std::numbers::pi / 2.0 * p[1]));
        return 1.0 / (p[0] * jwAlpha);
    }
};

struct Warburg {
    static constexpr int Count = 1;
    template <class P>
    static auto z(const P *p, double w)
    {
        return p[0] * ((1.0 - J) / std::sqrt(w));
    }
};

// Far out (|s| large) coth and tanh are 1, and the library's complex tanh stays finite there.
struct WarburgOpen {
    static constexpr int Count = 2;
    template <class P>
    static auto z(const P *p, double w)
    {
        const auto s = sqrt(J * w * p[1]);
        return p[0] * ((1.0 / tanh(s)) / s);
    }
};

struct WarburgShort {
    static constexpr int Count = 2;
    template <class P>
    static auto z(const P *p, double w)
    {
        const auto s = sqrt(J * w * p[1]);
        return p[0] * (tanh(s) / s);
    }
};

// Havriliak-Negami relaxation: alpha widens the arc symmetrically, beta skews it; alpha = 1
// is Cole-Davidson, beta = 1 Cole-Cole, both 1 an R parallel to a C of tau / R.
struct HavriliakNegami {
    static constexpr int Count = 4;
    template <class P>
    static auto z(const P *p, double w)
    {
        const auto jwTau = J * w * p[1];
        return p[0] / pow(1.0 + pow(jwTau, p[2]), p[3]);
    }
};

template <class Shape>
Complex valueOf(const double *p, double w)
{
    return Shape::z(p, w);
}

template <class Shape>
Complex withDerivatives(const double *p, double w, Complex *dz)
{
    using Dual = ComplexDual<Shape::Count>;
    Dual params[Shape::Count];
    for (int k = 0; k < Shape::Count; ++k)
        params[k] = Dual::variable(p[k], k);
    const Dual z = Shape::z(params, w);
    for (int k = 0; k < Shape::Count; ++k)
        dz[k] = z.d[std::size_t(k)];
    return z.value;
}

template <class Shape>
ElementInfo row(const char *letters, const char *description, const char *formula,
                std::vector<Parameter> parameters)
{
    return {letters,         description,
            formula,         std::move(parameters),
            &valueOf<Shape>, &withDerivatives<Shape>};
}
} // namespace

const std::vector<ElementInfo> &all()
{
    using Q = Quantity;
    static const std::vector<ElementInfo> table = {
        row<Resistor>("R", "resistor", "Z = R", {{"R", "ohm", Q::Resistance}}),
        row<Capacitor>("C", "capacitor", "Z = 1 / (j w C)", {{"C", "F", Q::Capacitance}}),
        row<Inductor>("L", "inductor", "Z = j w L", {{"L", "H", Q::Inductance}}),
        row<ConstantPhase>("CPE", "constant-phase element", "Z = 1 / (Q (j w)^alpha)",
                           {{"Q", "S s^a", Q::CpeQ}, {"alpha", "", Q::Exponent, 0.4, 1.0}}),
        row<Warburg>("W", "semi-infinite Warburg", "Z = A (1 - j) / sqrt(w)",
                     {{"A", "ohm s^-1/2", Q::Warburg}}),
        row<WarburgOpen>("Wo", "finite-length Warburg, open",
                         "Z = Z0 coth(sqrt(j w tau)) / sqrt(j w tau)",
                         {{"Z0", "ohm", Q::Resistance}, {"tau", "s", Q::Time}}),
        row<WarburgShort>("Ws", "finite-length Warburg, short",
                          "Z = Z0 tanh(sqrt(j w tau)) / sqrt(j w tau)",
                          {{"Z0", "ohm", Q::Resistance}, {"tau", "s", Q::Time}}),
        row<HavriliakNegami>("HN", "Havriliak-Negami relaxation",
                             "Z = R / (1 + (j w tau)^alpha)^beta",
                             {{"R", "ohm", Q::Resistance},
                              {"tau", "s", Q::Time},
                              {"alpha", "", Q::Exponent, 0.4, 1.0},
                              {"beta", "", Q::Exponent, 0.2, 1.0}}),
    };
    return table;
}

const ElementInfo *ofLetters(std::string_view letters)
{
    for (const ElementInfo &element : all()) {
        if (letters == element.letters)
            return &element;
    }
    return nullptr;
}

std::string lettersList()
{
    std::string text;
    for (const ElementInfo &element : all())
        text += (text.empty() ? "" : ", ") + std::string(element.letters);
    return text;
}

std::vector<std::string> descriptionLines()
{
    std::vector<std::string> lines;
    for (const ElementInfo &element : all()) {
        std::string names;
        for (const Parameter &parameter : element.parameters)
            names += (names.empty() ? "" : ", ") + std::string(parameter.name);
        lines.push_back(std::string(element.letters) + ": " + element.description + " (" + names +
                        "): " + element.formula);
    }
    return lines;
}

} // namespace CircuitElement
