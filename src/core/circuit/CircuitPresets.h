#pragma once

#include <string>
#include <string_view>
#include <vector>

// Circuits known by name, for the fit and the simulated instrument.
namespace CircuitPresets {

struct Preset {
    const char *name;
    const char *circuit;
    const char *description;
    // Typical values in parameter order: the simulated instrument's component of that name,
    // and the spectra the validity check is tested on.
    std::vector<double> values;
};

// capacitor, leaky-capacitor, inductor, lossy-inductor, resonator, relaxation, randles,
// havriliak-negami.
const std::vector<Preset> &all();
// The circuit text of a preset name, or the text itself when it names none.
std::string circuitText(std::string_view nameOrCircuit);
// "capacitor, leaky-capacitor, ..." for messages and help.
std::string namesList();

} // namespace CircuitPresets
