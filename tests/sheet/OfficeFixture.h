#pragma once

#include "sheet/OfficeLauncher.h"

#include <QProcess>
#include <QString>

// A headless LibreOffice for one test suite: started with a private profile under the build's
// test folder on a pipe of its own, and ended by its own process id when the suite is done.
class OfficeFixture
{
public:
    OfficeFixture();
    ~OfficeFixture();

    // Starts the office and waits until it answers on its pipe. False with a reason.
    bool start(QString *error);
    void stop();
    const OfficeOptions &options() const { return m_options; }
    qint64 pid() const { return m_process.processId(); }

private:
    OfficeOptions m_options;
    QProcess m_process;
};
