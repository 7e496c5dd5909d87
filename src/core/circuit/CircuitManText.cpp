// Build step of the manual page: fills in the elements and presets of the circuit language from
// their tables, so that the page never lists them differently from the program.
//
//   circuit_man_text IN OUT
//
// copies IN to OUT and replaces the comment line `.\" circuit elements` by one entry per
// element and `.\" circuit presets` by the presets with their circuits.
#include "core/circuit/CircuitElement.h"
#include "core/circuit/CircuitPresets.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {
// A minus in roff is "\-"; a plain "-" may print as a hyphen.
std::string roffMinus(const std::string &text)
{
    std::string out;
    for (char c : text) {
        if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    return out;
}

std::string elementEntries()
{
    std::string text;
    for (const CircuitElement::ElementInfo &element : CircuitElement::all()) {
        std::string parameters;
        for (const CircuitElement::Parameter &parameter : element.parameters) {
            parameters += parameters.empty() ? "" : ", ";
            parameters += parameter.name;
            if (*parameter.unit)
                parameters += std::string(" in ") + parameter.unit;
        }
        text += ".TP\n.B " + std::string(element.letters) + "\n" + element.description + " (" +
                parameters + "): " + roffMinus(element.formula) + "\n";
    }
    return text;
}

std::string presetList()
{
    std::string text;
    for (const CircuitPresets::Preset &preset : CircuitPresets::all())
        text += (text.empty() ? "" : ",\n") + std::string(preset.name) + " " + preset.circuit;
    return "(" + text + ")\n";
}
} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: circuit_man_text IN OUT\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "circuit_man_text: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::ostringstream out;
    int replaced = 0;
    for (std::string line; std::getline(in, line);) {
        if (line == ".\\\" circuit elements") {
            out << elementEntries();
            ++replaced;
        } else if (line == ".\\\" circuit presets") {
            out << presetList();
            ++replaced;
        } else {
            out << line << "\n";
        }
    }
    if (replaced != 2) {
        std::cerr << "circuit_man_text: " << argv[1]
                  << " lacks the lines .\\\" circuit elements and .\\\" circuit presets\n";
        return 1;
    }
    std::ofstream file(argv[2], std::ios::binary);
    file << out.str();
    if (!file.flush()) {
        std::cerr << "circuit_man_text: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
