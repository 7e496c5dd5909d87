#pragma once

#include "core/circuit/CircuitElement.h"

#include <complex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Why a circuit text was refused: the position (1 = first character) and the reason.
struct CircuitFault {
    std::size_t position = 0;
    std::string reason;
    // "at position 5: unknown element \"X1\" ..."
    std::string message() const;
};

// A circuit of the circuit language: elements (R0, C1, CPE2, ...) joined in series by "-" and
// in parallel by p(a,b,...), nested to any depth. Its parameters are numbered in the order
// their elements appear; an element with one parameter names it after itself (R0), one with
// more adds _0, _1, ... (CPE1_0, CPE1_1).
class Circuit
{
public:
    struct Element {
        const CircuitElement::ElementInfo *info;
        std::string name;   // "R0"
        int firstParameter; // index of its first parameter
    };

    // The language in one sentence for help texts: "elements R, C, ... with a number (R0, CPE1),
    // ..." (its letters from the element table).
    static std::string syntaxSummary();

    // The circuit of text (blanks between the parts are allowed), or nothing with the fault.
    static std::optional<Circuit> parse(std::string_view text, CircuitFault *fault);

    // The text without blanks.
    const std::string &text() const { return m_text; }
    const std::vector<Element> &elements() const { return m_elements; }
    int parameterCount() const { return int(m_names.size()); }
    const std::vector<std::string> &parameterNames() const { return m_names; }
    const std::string &parameterUnit(int index) const { return m_units[std::size_t(index)]; }
    // The element a parameter belongs to.
    const Element &elementOf(int parameter) const;
    // Index of a parameter name, -1 when the circuit has none of that name.
    int parameterIndex(std::string_view name) const;

    // The impedance at frequencyHz with parameter values params (parameterCount() of them).
    std::complex<double> impedance(double frequencyHz, const double *params) const;
    // The impedance at n angular frequencies w (rad/s) into z; with dz (n * parameterCount()
    // values, point by point) also the derivative by each parameter.
    void spectrum(const double *w, std::size_t n, const double *params, std::complex<double> *z,
                  std::complex<double> *dz = nullptr) const;

private:
    // The circuit as a postfix program: push an element's impedance, or combine the last
    // count entries in series or in parallel.
    struct Step {
        enum class Op { Element, Series, Parallel };
        Op op;
        int arg; // element index, or the number of entries combined
    };
    friend class CircuitParser;

    std::string m_text;
    std::vector<Element> m_elements;
    std::vector<std::string> m_names;
    std::vector<std::string> m_units;
    std::vector<Step> m_program;
    int m_stackDepth = 0;
};
