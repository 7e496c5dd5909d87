#include "OfficeFixture.h"

#include "TestPaths.h"
#include "sheet/CalcSpreadsheet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <unistd.h>
#include <csignal>

OfficeFixture::OfficeFixture()
{
    m_options.pipeName =
        QStringLiteral("talvo_lcr_test_%1").arg(QCoreApplication::applicationPid());
    m_options.display = OfficeOptions::Display::Headless;
    // A profile per suite: two offices on one profile would be one office.
    m_options.profileDir =
        freshTestDir(QStringLiteral("office-profile-") + QCoreApplication::applicationName());
    m_options.mayStart = false; // the suite's office is this fixture's, started by start()
}

OfficeFixture::~OfficeFixture() { stop(); }

bool OfficeFixture::start(QString *error)
{
    m_process.setProgram(QStringLiteral("soffice"));
    m_process.setArguments(OfficeLauncher::arguments(m_options));
    // Its own process group, so that the office the launcher starts ends with it.
    m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (!m_process.waitForStarted(10000)) {
        *error = QStringLiteral("soffice did not start: ") + m_process.errorString();
        return false;
    }
    CalcSpreadsheet probe(m_options);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000) {
        if (probe.attach(nullptr))
            return true;
        if (m_process.state() == QProcess::NotRunning && m_process.exitCode() != 0)
            break;
        QThread::msleep(200);
    }
    *error = QStringLiteral("soffice did not answer on its pipe");
    return false;
}

void OfficeFixture::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    const qint64 pid = m_process.processId();
    ::kill(pid_t(-pid), SIGTERM);
    if (!m_process.waitForFinished(20000)) {
        ::kill(pid_t(-pid), SIGKILL);
        m_process.waitForFinished(5000);
    }
}
