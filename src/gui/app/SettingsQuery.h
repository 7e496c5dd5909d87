#pragma once

#include <functional>

class QPushButton;
struct AppContext;

// The first step of Start (and of Auto Setup's OK): the instrument's present settings are read
// on the instrument thread, starting from the last known ones. The button that asked stays
// disabled until the answer (a second press while it is disabled is ignored). A failed read
// ends the program (linkFailed); a read that completes replaces ctx.settings and runs `done`;
// without an instrument, or with the program ending, nothing follows.
void querySettings(AppContext &ctx, QPushButton *asker, std::function<void()> done);
