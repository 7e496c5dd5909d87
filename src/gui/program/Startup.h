#pragma once

#include "core/sim/SimInstrument.h"

class QApplication;

// How the program was started: with --simulate it serves a simulated instrument of its own
// and offers it as a port entry.
struct StartupOptions {
    bool simulate = false;
    SimOptions sim;
};

// Main: settings version check, parameter selection, window table, the opening screen, then
// the main window until the program ends. Returns the process exit code.
int runProgram(QApplication &app, const StartupOptions &options);
