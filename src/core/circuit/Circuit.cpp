/*
 * Parses a circuit text and computes its impedance. The parser reads the text once from left to
 * right and, as it goes, fills the circuit's elements, parameter names and units along with a
 * small postfix program. Evaluation never looks at the text again: for each frequency it runs that
 * program on a stack, pushing element impedances and merging them in series or parallel. The
 * parser also records the greatest stack depth, which sizes the evaluation buffer, so each step
 * must go through emit to be counted.
 */
#include "core/circuit/Circuit.h"

#include <algorithm>
#include <cctype>
#include <numbers>

namespace {
using Complex = std::complex<double>;
// Deep enough for any circuit a person writes; bounds the parser's recursion.
constexpr int MaxNesting = 32;
// Bounds the work one text can ask for (a fit evaluates every element at every point).
constexpr std::size_t MaxElements = 200;
} // namespace

std::string CircuitFault::message() const
{
    return "at position " + std::to_string(position) + ": " + reason;
}

// Recursive descent over: circuit = series; series = part ("-" part)*;
// part = element | "p(" series ("," series)+ ")"; element = letters digits.
class CircuitParser
{
public:
    CircuitParser(std::string_view text, Circuit &circuit) : m_text(text), m_circuit(circuit) {}

    bool parse(CircuitFault *fault)
    {
        skipBlanks();
        if (atEnd())
            return fail(fault, 1, "the circuit is empty");
        if (!series(fault, 0))
            return false;
        // The series stops at the first character it can't use, so anything left over here is a
        // fault. A ")" gets its own message because no p( is open at this level.
        if (!atEnd()) {
            if (m_text[m_pos] == ')')
                return fail(fault, m_pos + 1, "unbalanced bracket: \")\" without \"p(\"");
            return fail(fault, m_pos + 1, unexpected());
        }
        return true;
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    void skipBlanks()
    {
        while (!atEnd() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t'))
            ++m_pos;
    }
    static bool fail(CircuitFault *fault, std::size_t position, std::string reason)
    {
        fault->position = position;
        fault->reason = std::move(reason);
        return false;
    }
    // Must not be called at the end of the text, since it reads the current character. The cast
    // matters because isprint is undefined for negative char values.
    std::string unexpected() const
    {
        const unsigned char c = static_cast<unsigned char>(m_text[m_pos]);
        if (std::isprint(c))
            return std::string("unexpected \"") + char(c) + "\"";
        return "unexpected character " + std::to_string(int(c));
    }
    // Appends a step and tracks how many entries the stack will hold after it. For R0-p(R1,C1) the
    // pushes raise the depth to 3, Parallel brings it to 2 and Series to 1, so the stack needs 3
    // entries.
    void emit(Circuit::Step::Op op, int arg, int stackChange)
    {
        m_circuit.m_program.push_back({op, arg});
        m_depth += stackChange;
        m_circuit.m_stackDepth = std::max(m_circuit.m_stackDepth, m_depth);
    }

    // Each part leaves one entry on the stack, and the parts are merged by one step at the end.
    // The caller can thus count on exactly one entry per successful series.
    bool series(CircuitFault *fault, int nesting)
    {
        int parts = 0;
        for (;;) {
            skipBlanks();
            if (!part(fault, nesting))
                return false;
            ++parts;
            skipBlanks();
            if (atEnd() || m_text[m_pos] != '-')
                break;
            ++m_pos;
        }
        // A lone part is already the result. Merging n parts takes n entries and leaves one, hence
        // the change of 1 - n.
        if (parts > 1)
            emit(Circuit::Step::Op::Series, parts, 1 - parts);
        return true;
    }

    bool part(CircuitFault *fault, int nesting)
    {
        if (atEnd())
            return fail(fault, m_pos + 1, "an element or p( is missing at the end");
        const std::size_t start = m_pos;
        while (!atEnd() && std::isalpha(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
        const std::string_view letters = m_text.substr(start, m_pos - start);
        // The bracket must follow directly: "p (" is not taken as a parallel group and ends as an
        // unknown element "p".
        if (letters == "p" && !atEnd() && m_text[m_pos] == '(')
            return parallel(fault, nesting, start);
        if (letters.empty()) {
            const char c = m_text[m_pos];
            if (c == '-' || c == ',' || c == ')')
                return fail(fault, m_pos + 1,
                            std::string("an element or p( is missing before \"") + c + "\"");
            if (c == '(')
                return fail(fault, m_pos + 1, "\"(\" must follow p, as in p(R1,C1)");
            return fail(fault, m_pos + 1, unexpected());
        }
        const std::size_t digitsStart = m_pos;
        while (!atEnd() && std::isdigit(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
        const std::string name(m_text.substr(start, m_pos - start));
        const CircuitElement::ElementInfo *info = CircuitElement::ofLetters(letters);
        if (!info)
            return fail(fault, start + 1,
                        "unknown element \"" + name + "\" (the elements are " +
                            CircuitElement::lettersList() + ")");
        if (m_pos == digitsStart)
            return fail(fault, start + 1,
                        "element \"" + name + "\" needs a number, as in " + name + "0");
        // Names are compared as text, so R1 and R01 count as two elements.
        for (const Circuit::Element &element : m_circuit.m_elements) {
            if (element.name == name)
                return fail(fault, start + 1, "repeated name \"" + name + "\"");
        }
        if (m_circuit.m_elements.size() >= MaxElements)
            return fail(fault, start + 1, "more than " + std::to_string(MaxElements) + " elements");
        const int count = info->parameterCount();
        // The number of names so far is the index of this element's first parameter, so this must
        // run before the loop adds its names. In R0-CPE1-C2 the elements start at 0, 1 and 3.
        m_circuit.m_elements.push_back({info, name, int(m_circuit.m_names.size())});
        for (int k = 0; k < count; ++k) {
            m_circuit.m_names.push_back(count == 1 ? name : name + "_" + std::to_string(k));
            m_circuit.m_units.emplace_back(info->parameters[std::size_t(k)].unit);
        }
        emit(Circuit::Step::Op::Element, int(m_circuit.m_elements.size()) - 1, 1);
        return true;
    }

    bool parallel(CircuitFault *fault, int nesting, std::size_t start)
    {
        // The outermost p( arrives with nesting 0, so 32 levels are accepted and the 33rd is
        // refused. The test comes before the recursion it limits.
        if (nesting >= MaxNesting)
            return fail(fault, start + 1,
                        "p( nested deeper than " + std::to_string(MaxNesting) + " levels");
        ++m_pos; // "("
        int branches = 0;
        for (;;) {
            skipBlanks();
            if (!series(fault, nesting + 1))
                return false;
            ++branches;
            skipBlanks();
            // start is the zero-based place of the "p", so start + 2 is the one-based position of
            // its "(".
            if (atEnd())
                return fail(fault, start + 2, "unbalanced bracket: \"(\" is not closed by \")\"");
            if (m_text[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_text[m_pos] == ')')
                break;
            return fail(fault, m_pos + 1, unexpected() + " in p(...)");
        }
        // Checked only once the bracket is closed, because only then is the number of branches
        // known.
        if (branches < 2)
            return fail(fault, start + 1, "p(...) needs at least two branches, as in p(R1,C1)");
        ++m_pos; // ")"
        emit(Circuit::Step::Op::Parallel, branches, 1 - branches);
        return true;
    }

    std::string_view m_text;
    Circuit &m_circuit;
    // Counts from 0, while fault positions count from 1; hence the + 1 in the calls to fail. At
    // the end of the text the position is one past the last character: "R0-" gives 4.
    std::size_t m_pos = 0;
    int m_depth = 0;
};

std::string Circuit::syntaxSummary()
{
    return "elements " + CircuitElement::lettersList() +
           " with a number (R0, CPE1), \"-\" in series, p(a,b,...) in parallel";
}

// The circuit is filled in place while parsing, and a half-built one is dropped on failure. A null
// fault is allowed: the parser then writes its reason into a local one.
std::optional<Circuit> Circuit::parse(std::string_view text, CircuitFault *fault)
{
    Circuit circuit;
    CircuitFault ignored;
    if (!CircuitParser(text, circuit).parse(fault ? fault : &ignored))
        return std::nullopt;
    // Dropping the blanks can't change the meaning, because the parser refuses them inside an
    // element: "R 1" fails for want of a number.
    for (char c : text) {
        if (c != ' ' && c != '\t')
            circuit.m_text += c;
    }
    return circuit;
}

const Circuit::Element &Circuit::elementOf(int parameter) const
{
    // Finds the first element that starts after the parameter; the one before it is the owner.
    // With starts 0, 1 and 3, parameter 2 stops at the third element and yields the second. The
    // index must lie between 0 and parameterCount() - 1, or the step back may leave the list.
    auto it =
        std::upper_bound(m_elements.begin(), m_elements.end(), parameter,
                         [](int p, const Element &element) { return p < element.firstParameter; });
    return *(it - 1);
}

int Circuit::parameterIndex(std::string_view name) const
{
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        if (m_names[i] == name)
            return int(i);
    }
    return -1;
}

Complex Circuit::impedance(double frequencyHz, const double *params) const
{
    const double w = 2.0 * std::numbers::pi * frequencyHz;
    Complex z;
    spectrum(&w, 1, params, &z);
    return z;
}

void Circuit::spectrum(const double *w, std::size_t n, const double *params, Complex *z,
                       Complex *dz) const
{
    const std::size_t count = m_names.size();
    const std::size_t width = dz ? count : 0;
    // Stack entries: the impedance and, with derivatives, one value per parameter.
    std::vector<Complex> stack(std::size_t(m_stackDepth) * (1 + width));
    // Entries lie one after another, each 1 + width values long: the impedance at 0 and the
    // derivative by parameter j at 1 + j. The buffer is reused for all frequencies.
    const auto entry = [&](int index) { return stack.data() + std::size_t(index) * (1 + width); };
    for (std::size_t i = 0; i < n; ++i) {
        int top = 0;
        for (const Step &step : m_program) {
            switch (step.op) {
                case Step::Op::Element: {
                    const Element &element = m_elements[std::size_t(step.arg)];
                    const double *p = params + element.firstParameter;
                    Complex *e = entry(top++);
                    if (width) {
                        // The slot may hold values from an earlier step or frequency. An element
                        // fills only its own parameters' derivatives, so the others must be set to
                        // zero first.
                        std::fill(e + 1, e + 1 + width, Complex());
                        e[0] =
                            element.info->impedanceAndDerivatives(p, w[i],
                                                                  e + 1 + element.firstParameter);
                    } else {
                        e[0] = element.info->impedance(p, w[i]);
                    }
                    break;
                }
                case Step::Op::Series: {
                    // The branches' parameters are disjoint: their derivatives add up.
                    Complex *first = entry(top - step.arg);
                    for (int b = 1; b < step.arg; ++b) {
                        const Complex *other = entry(top - step.arg + b);
                        // Starts at 0, so the same loop adds the impedances and, when asked for,
                        // the derivatives.
                        for (std::size_t j = 0; j <= width; ++j)
                            first[j] += other[j];
                    }
                    top -= step.arg - 1;
                    break;
                }
                case Step::Op::Parallel: {
                    Complex *first = entry(top - step.arg);
                    Complex admittance;
                    for (int b = 0; b < step.arg; ++b)
                        admittance += 1.0 / entry(top - step.arg + b)[0];
                    const Complex total = 1.0 / admittance;
                    // dZ/dZb = Z^2 / Zb^2 for each branch b; the first branch's entry
                    // becomes the result.
                    for (int b = 0; b < step.arg && width > 0; ++b) {
                        // For branches of 100 and 300 ohm the total is 75 ohm, and the factors are
                        // 0.75^2 = 0.5625 and 0.25^2 = 0.0625.
                        const Complex *branch = entry(top - step.arg + b);
                        const Complex ratio = total / branch[0];
                        const Complex factor = ratio * ratio;
                        for (std::size_t j = 1; j <= width; ++j)
                            first[j] = b == 0 ? factor * first[j] : first[j] + factor * branch[j];
                    }
                    // Written only after the loop, because branch 0 is this same entry and its own
                    // impedance is still needed there.
                    first[0] = total;
                    top -= step.arg - 1;
                    break;
                }
            }
        }
        // The parsed program always ends with a single entry, at the bottom of the stack.
        z[i] = entry(0)[0];
        if (width)
            std::copy(entry(0) + 1, entry(0) + 1 + width, dz + i * width);
    }
}
