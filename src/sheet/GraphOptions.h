#pragma once

#include <array>

class ConfigStore;

// The graph settings that the chart builders read ("Graph OnOff", the logarithm boxes, the
// Cole-Cole options and the axis of each of the four parameters).
struct GraphOptions {
    bool create = false;             // "Graph OnOff"
    bool xLog = false;               // "Graph X axis Log"
    bool yLog = false;               // "Graph Y axis Log"
    bool y2Log = false;              // "Graph Y2 axis Log"
    bool coleCole = false;           // "Graph Ccplot"
    bool invert = true;              // " Graph Y asis Inv"
    std::array<bool, 4> secondary{}; // "Graph Para1 Axis" .. "Graph Para4 Axis" non-zero

    static GraphOptions load(const ConfigStore &store);
    // AxisGroupOf(n), n = 1..4: 2 secondary, 1 primary; 0 for any other n.
    int axisGroupOf(int n) const;
};
