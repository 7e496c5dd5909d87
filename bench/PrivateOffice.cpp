#include "PrivateOffice.h"

#include "sheet/CalcSpreadsheet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>

PrivateOffice::PrivateOffice()
{
    m_options.pipeName =
        QStringLiteral("talvo_lcr_bench_%1").arg(QCoreApplication::applicationPid());
    m_options.display = OfficeOptions::Display::Headless;
    m_options.profileDir = m_profile.path();
    m_options.mayStart = false; // the benchmark's office is this one

    m_process.setProgram(QStringLiteral("soffice"));
    m_process.setArguments(OfficeLauncher::arguments(m_options));
    // Its own process group, so that the office the launcher starts ends with it.
    m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (!m_process.waitForStarted(10000))
        fail("soffice did not start");
    CalcSpreadsheet probe(m_options);
    QElapsedTimer clock;
    clock.start();
    while (!probe.attach(nullptr)) {
        if (clock.elapsed() > 60000)
            fail("soffice did not answer on its pipe");
        QThread::msleep(200);
    }
}

PrivateOffice::~PrivateOffice() { stop(); }

void PrivateOffice::fail(const char *message)
{
    std::fprintf(stderr, "%s\n", message);
    stop();
    std::exit(1);
}

void PrivateOffice::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    const pid_t group = pid_t(m_process.processId());
    ::kill(-group, SIGTERM);
    if (!m_process.waitForFinished(20000)) {
        ::kill(-group, SIGKILL);
        m_process.waitForFinished(5000);
    }
}
