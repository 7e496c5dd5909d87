#pragma once

#include "SimInstrument.h"

#include <QString>

#include <memory>

// Serves a simulated instrument on a pseudo-terminal from a thread of its own. The program
// opens devicePath() through the same serial code as a real port.
class PtyHost
{
public:
    explicit PtyHost(const SimOptions &options = {});
    ~PtyHost(); // stops serving

    // Creates the pseudo-terminal (raw mode; the slave side is kept open so that the program
    // closing the port is no hang-up) and starts serving. False when no pseudo-terminal could be made.
    bool start();
    void stop();
    QString devicePath() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
