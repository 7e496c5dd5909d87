#pragma once

#include "sheet/OfficeLauncher.h"

#include <QTemporaryDir>

#include <memory>

// A headless LibreOffice of the benchmark's own: a private profile in a temporary folder and a
// pipe named after the process, tied to the benchmark (it ends with it however it ends). The
// benchmark ends with a message when the office does not answer.
class PrivateOffice
{
public:
    PrivateOffice();
    ~PrivateOffice();

    const OfficeOptions &options() const { return m_options; }

private:
    [[noreturn]] void fail(const QString &message);

    QTemporaryDir m_profile;
    OfficeOptions m_options;
    std::unique_ptr<OfficeProcess> m_process;
};
