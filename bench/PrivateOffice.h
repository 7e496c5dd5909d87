#pragma once

#include "sheet/OfficeLauncher.h"

#include <QProcess>
#include <QTemporaryDir>

// A headless LibreOffice of the benchmark's own: a private profile in a temporary folder and a
// pipe named after the process, started in its own process group and ended by its process id
// with that group. The benchmark ends with a message when the office does not answer.
class PrivateOffice
{
public:
    PrivateOffice();
    ~PrivateOffice();

    const OfficeOptions &options() const { return m_options; }

private:
    [[noreturn]] void fail(const char *message);
    void stop();

    QTemporaryDir m_profile;
    OfficeOptions m_options;
    QProcess m_process;
};
