#include "core/circuit/CircuitPresets.h"

namespace CircuitPresets {

const std::vector<Preset> &all()
{
    static const std::vector<Preset> presets = {
        {"capacitor", "R0-L0-C0", "capacitor with series resistance and inductance"},
        {"leaky-capacitor", "R0-L0-p(C0,R1)", "capacitor with a parallel leakage resistance"},
        {"inductor", "p(R0-L0,C0)", "inductor with winding resistance and capacitance"},
        {"lossy-inductor", "p(R0-L0,C0,R1)", "inductor with core losses"},
        {"resonator", "p(C0,R1-L1-C1)", "crystal or resonator: motional arm and shunt C"},
        {"relaxation", "R0-p(R1,CPE1)", "dielectric relaxation (the Cole-Cole arc)"},
        {"randles", "R0-p(R1-W1,C1)", "electrochemical cell with diffusion"},
        {"havriliak-negami", "R0-HN1", "dielectric relaxation with a broad, skewed arc"},
    };
    return presets;
}

std::string circuitText(std::string_view nameOrCircuit)
{
    for (const Preset &preset : all()) {
        if (nameOrCircuit == preset.name)
            return preset.circuit;
    }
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
