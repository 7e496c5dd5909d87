#include "analysis/ImpedancePair.h"

#include "core/resultfile/ResultLayout.h"

#include <cmath>
#include <numbers>

namespace {
using Complex = std::complex<double>;

struct PairRule {
    const char *first;
    const char *second;
    Complex (*impedance)(double a, double b, double w);
};

Complex fromAdmittance(Complex y) { return 1.0 / y; }

const std::vector<PairRule> &rules()
{
    static const std::vector<PairRule> table = {
        {"Z", "deg",
         [](double a, double b, double) { return std::polar(a, b * std::numbers::pi / 180.0); }},
        {"Rs", "X", [](double a, double b, double) { return Complex(a, b); }},
        {"G", "B",
         [](double a, double b, double) {
             return fromAdmittance({a, b});
         }},
        {"Y", "deg",
         [](double a, double b, double) {
             return std::polar(1.0 / a, b * std::numbers::pi / 180.0);
         }},
        {"Rs", "Cs", [](double a, double b, double w) { return Complex(a, -1.0 / (w * b)); }},
        {"Rs", "Ls", [](double a, double b, double w) { return Complex(a, w * b); }},
        {"Cs", "D",
         [](double a, double b, double w) {
             const double x = -1.0 / (w * a);
             return Complex(b * std::abs(x), x);
         }},
        {"Cs", "Q",
         [](double a, double b, double w) {
             const double x = -1.0 / (w * a);
             return Complex(std::abs(x) / b, x);
         }},
        {"Ls", "D",
         [](double a, double b, double w) {
             const double x = w * a;
             return Complex(b * std::abs(x), x);
         }},
        {"Ls", "Q",
         [](double a, double b, double w) {
             const double x = w * a;
             return Complex(std::abs(x) / b, x);
         }},
        {"Cp", "Rp",
         [](double a, double b, double w) {
             return fromAdmittance({1.0 / b, w * a});
         }},
        {"Lp", "Rp",
         [](double a, double b, double w) {
             return fromAdmittance({1.0 / b, -1.0 / (w * a)});
         }},
        {"Cp", "G",
         [](double a, double b, double w) {
             return fromAdmittance({b, w * a});
         }},
        {"Lp", "G",
         [](double a, double b, double w) {
             return fromAdmittance({b, -1.0 / (w * a)});
         }},
        {"Cp", "D",
         [](double a, double b, double w) {
             const double y = w * a;
             return fromAdmittance({b * std::abs(y), y});
         }},
        {"Cp", "Q",
         [](double a, double b, double w) {
             const double y = w * a;
             return fromAdmittance({std::abs(y) / b, y});
         }},
        {"Lp", "D",
         [](double a, double b, double w) {
             const double y = -1.0 / (w * a);
             return fromAdmittance({b * std::abs(y), y});
         }},
        {"Lp", "Q",
         [](double a, double b, double w) {
             const double y = -1.0 / (w * a);
             return fromAdmittance({std::abs(y) / b, y});
         }},
    };
    return table;
}

const PairRule *ruleOf(const std::string &first, const std::string &second)
{
    for (const PairRule &rule : rules()) {
        if (first == rule.first && second == rule.second)
            return &rule;
    }
    return nullptr;
}
} // namespace

std::complex<double> ImpedancePair::impedance(double a, double b, double frequency) const
{
    const PairRule *rule = ruleOf(first, second);
    if (!rule)
        return {HUGE_VAL, HUGE_VAL};
    return rule->impedance(a, b, 2.0 * std::numbers::pi * frequency);
}

std::optional<ImpedancePair> findImpedancePair(const std::vector<std::string> &captions)
{
    const auto indexOf = [&](const char *name) {
        for (std::size_t k = 0; k < captions.size(); ++k) {
            if (captionWord(captions[k]) == name)
                return int(k);
        }
        return -1;
    };
    for (const PairRule &rule : rules()) {
        const int a = indexOf(rule.first);
        const int b = indexOf(rule.second);
        if (a >= 0 && b >= 0)
            return ImpedancePair{rule.first, rule.second, a, b};
    }
    return std::nullopt;
}

std::string impedancePairsText()
{
    return "Z with deg, Rs with X, G with B, Y with deg, Rs with Cs or Ls, Cs or Ls with D or Q, "
           "or Cp or Lp with Rp, G, D or Q";
}

std::optional<double> parameterOfImpedance(std::string_view name, std::complex<double> z,
                                           double frequency)
{
    const double w = 2.0 * std::numbers::pi * frequency;
    const Complex y = 1.0 / z;
    if (name == "Z")
        return std::abs(z);
    if (name == "Y")
        return std::abs(y);
    if (name == "deg")
        return std::arg(z) * 180.0 / std::numbers::pi;
    if (name == "Rs")
        return z.real();
    if (name == "X")
        return z.imag();
    if (name == "G")
        return y.real();
    if (name == "B")
        return y.imag();
    if (name == "Rp")
        return 1.0 / y.real();
    if (name == "Cs")
        return -1.0 / (w * z.imag());
    if (name == "Ls")
        return z.imag() / w;
    if (name == "Cp")
        return y.imag() / w;
    if (name == "Lp")
        return -1.0 / (w * y.imag());
    if (name == "D")
        return std::abs(z.real() / z.imag());
    if (name == "Q")
        return std::abs(z.imag() / z.real());
    return std::nullopt;
}
