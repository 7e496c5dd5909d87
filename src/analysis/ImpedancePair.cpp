/*
 * Converts between pairs of measured parameters and the complex impedance. One table holds, for
 * each supported pair, the formula for Z; findImpedancePair picks a pair from a file's captions,
 * and ImpedancePair::impedance later finds the same rule again by the two names and applies it to
 * each row. parameterOfImpedance goes the other way and does not use the table: it relies on the
 * relation stored with each parameter.
 */
#include "analysis/ImpedancePair.h"

#include "core/resultfile/ResultLayout.h"
#include "core/types/ParameterInfo.h"

#include <cmath>
#include <numbers>

namespace {
using Complex = std::complex<double>;

// a is the value of first and b that of second, whatever their order in the file; w is the angular
// frequency in rad/s.
struct PairRule {
    MeasuredParameter first;
    MeasuredParameter second;
    Complex (*impedance)(double a, double b, double w);
};

Complex fromAdmittance(Complex y) { return 1.0 / y; }

// The order of the table is the order of preference, since findImpedancePair takes the first
// match. The table is static, so the pointers that ruleOf returns stay valid.
const std::vector<PairRule> &rules()
{
    using P = MeasuredParameter;
    static const std::vector<PairRule> table = {
        {P::Z, P::Deg,
         [](double a, double b, double) { return std::polar(a, b * std::numbers::pi / 180.0); }},
        {P::Rs, P::X, [](double a, double b, double) { return Complex(a, b); }},
        {P::G, P::B,
         [](double a, double b, double) {
             return fromAdmittance({a, b});
         }},
        {P::Y, P::Deg,
         [](double a, double b, double) {
             // The angle is used as that of Z, so only the magnitude is inverted.
             return std::polar(1.0 / a, b * std::numbers::pi / 180.0);
         }},
        {P::Rs, P::Cs, [](double a, double b, double w) { return Complex(a, -1.0 / (w * b)); }},
        {P::Rs, P::Ls, [](double a, double b, double w) { return Complex(a, w * b); }},
        {P::Cs, P::D,
         [](double a, double b, double w) {
             // D is R / |X|, and the absolute value keeps R positive although a capacitor's X is
             // negative. With w = 1000, Cs = 1e-6 and D = 0.01, x is -1000 and Z is 10 - 1000j.
             const double x = -1.0 / (w * a);
             return Complex(b * std::abs(x), x);
         }},
        {P::Cs, P::Q,
         [](double a, double b, double w) {
             // Q is |X| / R, so a Q of 0 gives no finite Z.
             const double x = -1.0 / (w * a);
             return Complex(std::abs(x) / b, x);
         }},
        {P::Ls, P::D,
         [](double a, double b, double w) {
             const double x = w * a;
             return Complex(b * std::abs(x), x);
         }},
        {P::Ls, P::Q,
         [](double a, double b, double w) {
             const double x = w * a;
             return Complex(std::abs(x) / b, x);
         }},
        {P::Cp, P::Rp,
         [](double a, double b, double w) {
             // Parallel elements add as admittances. With w = 1000, Cp = 1e-6 and Rp = 1000, Y is
             // 0.001 + 0.001j and Z is 500 - 500j.
             return fromAdmittance({1.0 / b, w * a});
         }},
        {P::Lp, P::Rp,
         [](double a, double b, double w) {
             // An inductor's susceptance is negative; the inversion turns it into a positive
             // reactance.
             return fromAdmittance({1.0 / b, -1.0 / (w * a)});
         }},
        {P::Cp, P::G,
         [](double a, double b, double w) {
             return fromAdmittance({b, w * a});
         }},
        {P::Lp, P::G,
         [](double a, double b, double w) {
             return fromAdmittance({b, -1.0 / (w * a)});
         }},
        {P::Cp, P::D,
         [](double a, double b, double w) {
             // In the parallel form D is G / |B| and Q is |B| / G, so the loss term is worked out
             // on the admittance before it is inverted.
             const double y = w * a;
             return fromAdmittance({b * std::abs(y), y});
         }},
        {P::Cp, P::Q,
         [](double a, double b, double w) {
             const double y = w * a;
             return fromAdmittance({std::abs(y) / b, y});
         }},
        {P::Lp, P::D,
         [](double a, double b, double w) {
             const double y = -1.0 / (w * a);
             return fromAdmittance({b * std::abs(y), y});
         }},
        {P::Lp, P::Q,
         [](double a, double b, double w) {
             const double y = -1.0 / (w * a);
             return fromAdmittance({std::abs(y) / b, y});
         }},
    };
    return table;
}

// Indexes Parameters by the enumerator's value, so that table has to stay in the order of
// MeasuredParameter.
std::string_view nameOf(MeasuredParameter id) { return Parameters[std::size_t(id)].name; }

// The names must match exactly and in the rule's order: "X" with "Rs" finds nothing.
const PairRule *ruleOf(const std::string &first, const std::string &second)
{
    for (const PairRule &rule : rules()) {
        if (first == nameOf(rule.first) && second == nameOf(rule.second))
            return &rule;
    }
    return nullptr;
}
} // namespace

std::complex<double> ImpedancePair::impedance(double a, double b, double frequency) const
{
    const PairRule *rule = ruleOf(first, second);
    // A pair without a rule gives an infinite Z, which readSweep counts among the overflows.
    if (!rule)
        return {HUGE_VAL, HUGE_VAL};
    return rule->impedance(a, b, 2.0 * std::numbers::pi * frequency);
}

std::optional<ImpedancePair> findImpedancePair(const std::vector<std::string> &captions)
{
    // The first matching caption wins when a parameter appears twice; -1 means that it is absent.
    const auto indexOf = [&](MeasuredParameter id) {
        const std::string_view name = nameOf(id);
        for (std::size_t k = 0; k < captions.size(); ++k) {
            if (captionWord(captions[k]) == name)
                return int(k);
        }
        return -1;
    };
    // The captions Cp, D, Rp give Cp with Rp, at indexes 0 and 2, because that rule stands before
    // Cp with D in the table.
    for (const PairRule &rule : rules()) {
        const int a = indexOf(rule.first);
        const int b = indexOf(rule.second);
        if (a >= 0 && b >= 0)
            return ImpedancePair{std::string(nameOf(rule.first)), std::string(nameOf(rule.second)),
                                 a, b};
    }
    return std::nullopt;
}

// Written out by hand, not built from rules(), so a change to the table needs the same change
// here.
std::string impedancePairsText()
{
    return "Z with deg, Rs with X, G with B, Y with deg, Rs with Cs or Ls, Cs or Ls with D or Q, "
           "or Cp or Lp with Rp, G, D or Q";
}

std::optional<double> parameterOfImpedance(std::string_view name, std::complex<double> z,
                                           double frequency)
{
    const ParameterInfo *info = parameterOfName(name);
    if (!info || info->relation == ImpedanceRelation::NotFromImpedance)
        return std::nullopt;
    return valueFromImpedance(info->relation, z, 2.0 * std::numbers::pi * frequency);
}
