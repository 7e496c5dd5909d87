#pragma once

#include <QStringList>

#include <vector>

// The commands of talvo-lcr-cli. A command is one function in a file of its own that takes the
// arguments after the command name and returns the exit code; Commands.cpp lists them.
namespace Cli {

struct Command {
    const char *name;
    const char *summary;
    int (*run)(const QStringList &args);
};

const std::vector<Command> &commands();

int runSimulate(const QStringList &args);
int runIdentify(const QStringList &args);
int runMeasure(const QStringList &args);
int runSettings(const QStringList &args);
int runInterval(const QStringList &args);
int runAcquire(const QStringList &args);
int runSweep(const QStringList &args);
int runRuns(const QStringList &args);
int runFit(const QStringList &args);
int runValidate(const QStringList &args);

} // namespace Cli
