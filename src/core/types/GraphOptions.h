#pragma once

#include <array>
#include <cstddef>

// The chart options of Graph Settings, one set for every chart the program draws: the live
// graph, the spreadsheet charts and the command-line tool's pictures and charts. The store
// fills it from its keys with one on/off rule (ConfigStore::graphOptions); the command-line
// tool from its options.
struct GraphOptions {
    bool create = false;             // charts at the end of a run to a new sheet
    bool xLog = false;               // logarithmic horizontal axis
    bool yLog = false;               // logarithmic primary vertical axis
    bool y2Log = false;              // logarithmic secondary vertical axis
    bool coleCole = false;           // frequency sweeps: X against Rs, equal units
    bool invert = true;              // the Cole-Cole plot's vertical axis reversed
    std::array<bool, 4> secondary{}; // parameter n (1..4) on the secondary vertical axis

    // The axis group of parameter n = 1..4: 2 secondary, 1 primary; 0 for any other n.
    int axisGroupOf(int n) const
    {
        if (n < 1 || n > 4)
            return 0;
        return secondary[std::size_t(n - 1)] ? 2 : 1;
    }
};
