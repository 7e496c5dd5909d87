#pragma once

#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <string_view>

// The measured parameters, one row each, in the order of their stored numbers.
//
// How to add a parameter:
//  1. Give it the next free number in MeasuredParameter. The numbers are stored (bit i of the
//     settings' measurement mask, the instrument's MEAS:ITEM bytes), so never reorder or reuse
//     one; Off stays 15. The mask has 16 bits (ParamSelection, the settings store), so a
//     parameter numbered 16 or more needs it widened there first, and a parameter that only
//     some models measure needs a column in the model table (as Delt has).
//  2. Add its row to parameter_rows::table at that position: caption, command word, unit, unit
//     on the value window, and its relation to the impedance (a new relation is one case in
//     valueFromImpedance; NotFromImpedance when Z alone does not give it).
//  3. When it and another parameter together give Z, add the pair to the rules in
//     analysis/ImpedancePair.cpp.
// The catalogue, the value window, --params and its help, the manual page's and the
// completion's lists (read from this table by cmake/LcrParameterNames.cmake), the readers of
// result files and the simulated meter follow the table. The help page names them in prose.
enum class MeasuredParameter {
    Z,
    Y,
    Deg,
    Cs,
    Cp,
    D,
    Ls,
    Lp,
    Q,
    Rs,
    G,
    Rp,
    X,
    B,
    Delt, // exists only on model 4
    Off,  // fills the unused rows of the selection
};

// How a parameter follows from the complex impedance Z (and Y = 1/Z) at angular frequency w.
enum class ImpedanceRelation {
    Magnitude,           // |Z|
    AdmittanceMagnitude, // |Y|
    PhaseDegrees,        // arg Z in degrees
    SeriesCapacitance,   // -1 / (w Im Z)
    ParallelCapacitance, // Im Y / w
    Dissipation,         // Re Z / |Im Z|
    SeriesInductance,    // Im Z / w
    ParallelInductance,  // -1 / (w Im Y)
    Quality,             // |Im Z| / Re Z
    SeriesResistance,    // Re Z
    Conductance,         // Re Y
    ParallelResistance,  // 1 / Re Y
    Reactance,           // Im Z
    Susceptance,         // Im Y
    NotFromImpedance,    // needs more than Z (Delt: the cell constant), or no value (Off)
};

struct ParameterInfo {
    MeasuredParameter id;
    std::string_view name;        // caption in files, sheets and --params: "deg"
    std::string_view word;        // the instrument's command word: "PHAS"
    std::string_view unit;        // file and sheet headers: "deg"
    std::string_view displayUnit; // value window label (a leading CR moves it down one line)
    ImpedanceRelation relation;
};

namespace parameter_rows {
using P = MeasuredParameter;
using R = ImpedanceRelation;
inline constexpr auto table = std::to_array<ParameterInfo>({
    {P::Z, "Z", "Z", "ohm", "ohm", R::Magnitude},
    {P::Y, "Y", "Y", "S", "S", R::AdmittanceMagnitude},
    {P::Deg, "deg", "PHAS", "deg", "deg", R::PhaseDegrees},
    {P::Cs, "Cs", "Cs", "F", "F", R::SeriesCapacitance},
    {P::Cp, "Cp", "Cp", "F", "F", R::ParallelCapacitance},
    {P::D, "D", "D", "", "", R::Dissipation},
    {P::Ls, "Ls", "Ls", "H", "H", R::SeriesInductance},
    {P::Lp, "Lp", "Lp", "H", "H", R::ParallelInductance},
    {P::Q, "Q", "Q", "", "", R::Quality},
    {P::Rs, "Rs", "Rs", "ohm", "ohm", R::SeriesResistance},
    {P::G, "G", "G", "S", "S", R::Conductance},
    {P::Rp, "Rp", "Rp", "ohm", "ohm", R::ParallelResistance},
    {P::X, "X", "X", "ohm", "ohm", R::Reactance},
    {P::B, "B", "B", "S", "S", R::Susceptance},
    {P::Delt, "Delt", "SIGM", "S/m", "\rS/m", R::NotFromImpedance},
    {P::Off, "OFF", "OFF", "", "", R::NotFromImpedance},
});
} // namespace parameter_rows

inline constexpr const auto &Parameters = parameter_rows::table;

constexpr bool parameterRowsInOrder()
{
    for (std::size_t i = 0; i < Parameters.size(); ++i) {
        if (std::size_t(Parameters[i].id) != i)
            return false;
    }
    return true;
}
static_assert(parameterRowsInOrder(), "each row sits at its stored number");

constexpr int parameterNumber(MeasuredParameter id) { return int(id); }

// The row of a caption ("Rs", exact), nullptr when unknown.
constexpr const ParameterInfo *parameterOfName(std::string_view name)
{
    for (const ParameterInfo &info : Parameters) {
        if (info.name == name)
            return &info;
    }
    return nullptr;
}

// A parameter the instrument measures (every row but Off).
constexpr bool isMeasuredParameter(const ParameterInfo &info)
{
    return info.id != MeasuredParameter::Off;
}

// The value of a parameter of the relation at angular frequency w (rad/s); NaN for one that
// Z alone does not give.
inline double valueFromImpedance(ImpedanceRelation relation, std::complex<double> z, double w)
{
    const std::complex<double> y = 1.0 / z;
    switch (relation) {
        case ImpedanceRelation::Magnitude:
            return std::abs(z);
        case ImpedanceRelation::AdmittanceMagnitude:
            return std::abs(y);
        case ImpedanceRelation::PhaseDegrees:
            return std::arg(z) * 180.0 / std::numbers::pi;
        case ImpedanceRelation::SeriesCapacitance:
            return -1.0 / (w * z.imag());
        case ImpedanceRelation::ParallelCapacitance:
            return y.imag() / w;
        case ImpedanceRelation::Dissipation:
            return z.real() / std::abs(z.imag());
        case ImpedanceRelation::SeriesInductance:
            return z.imag() / w;
        case ImpedanceRelation::ParallelInductance:
            return -1.0 / (w * y.imag());
        case ImpedanceRelation::Quality:
            return std::abs(z.imag()) / z.real();
        case ImpedanceRelation::SeriesResistance:
            return z.real();
        case ImpedanceRelation::Conductance:
            return y.real();
        case ImpedanceRelation::ParallelResistance:
            return 1.0 / y.real();
        case ImpedanceRelation::Reactance:
            return z.imag();
        case ImpedanceRelation::Susceptance:
            return y.imag();
        case ImpedanceRelation::NotFromImpedance:
            break;
    }
    return std::numeric_limits<double>::quiet_NaN();
}
