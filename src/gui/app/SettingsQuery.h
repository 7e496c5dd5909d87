#pragma once

#include <functional>

class QPushButton;
class QWidget;
class AppContext;

// The first step of Start (and of Auto Setup's OK): the instrument's present settings are read
// on the instrument thread, starting from the last known ones. The button that asked stays
// disabled until the answer (a second press while it is disabled is ignored). A failed read
// ends the program (linkFailed); a reply that does not come within the reply time-out shows
// the no-response message and nothing follows; a read that completes replaces ctx.settings
// and runs `done`; without an instrument, or with the program ending, nothing follows.
void querySettings(AppContext &ctx, QPushButton *asker, std::function<void()> done);

// The time every settings query of the windows waits for each reply line
// (QueryReplyTimeoutMs unless a test has shortened it).
int settingsQueryTimeoutMs();
// Tests: a shorter wait for a silent instrument.
void setSettingsQueryTimeoutMs(int ms);

// The no-response message of a settings query whose reply did not come.
void showNoResponse(QWidget *parent);
