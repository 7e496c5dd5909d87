/*
 * Holds a fixed table of named circuits with typical values and answers lookups by name from it.
 * The text lookup and the name list both walk the same table, so a new entry reaches both without
 * further changes.
 */
#include "core/circuit/CircuitPresets.h"

namespace CircuitPresets {

const std::vector<Preset> &all()
{
    // The values follow the elements from left to right, and an element may take several:
    // R0-p(R1,CPE1) has three elements but four values, 10 for R0, 1000 for R1, then 1e-6 and 0.8
    // for CPE1.
    static const std::vector<Preset> presets = {
        {"capacitor",
         "R0-L0-C0",
         "capacitor with series resistance and inductance",
         {0.05, 5e-9, 100e-9}},
        {"leaky-capacitor",
         "R0-L0-p(C0,R1)",
         "capacitor with a parallel leakage resistance",
         {0.05, 5e-9, 100e-9, 1e5}},
        {"inductor",
         "p(R0-L0,C0)",
         "inductor with winding resistance and capacitance",
         {0.5, 100e-6, 10e-12}},
        {"lossy-inductor",
         "p(R0-L0,C0,R1)",
         "inductor with core losses",
         {0.5, 100e-6, 10e-12, 1e5}},
        {"resonator",
         "p(C0,R1-L1-C1)",
         "crystal or resonator: motional arm and shunt C",
         {1e-9, 100, 1e-3, 1e-9}},
        {"relaxation",
         "R0-p(R1,CPE1)",
         "dielectric relaxation (the Cole-Cole arc)",
         {10, 1000, 1e-6, 0.8}},
        {"randles", "R0-p(R1-W1,C1)", "electrochemical cell with diffusion", {10, 100, 50, 10e-6}},
        {"havriliak-negami",
         "R0-HN1",
         "dielectric relaxation with a broad, skewed arc",
         {10, 1000, 1e-6, 0.8, 0.6}},
    };
    return presets;
}

std::string circuitText(std::string_view nameOrCircuit)
{
    for (const Preset &preset : all()) {
        if (nameOrCircuit == preset.name)
            return preset.circuit;
    }
    // The match is exact, case included, so a misspelt name also comes back unchanged as circuit
    // text.
    return std::string(nameOrCircuit);
}

std::string namesList()
{
    std::string text;
    for (const Preset &preset : all()) {
        if (!text.empty())
            text += ", ";
        text += preset.name;
    }
    return text;
}

} // namespace CircuitPresets
