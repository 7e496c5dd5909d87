/*
 * Starts an office process with its own profile, log and pipe, then polls it with a temporary
 * spreadsheet client, so that a constructed object stands for an office that has answered.
 */
#include "PrivateOffice.h"

#include "sheet/CalcSpreadsheet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>
#include <cstdlib>

PrivateOffice::PrivateOffice()
{
    m_options.pipeName =
        QStringLiteral("talvo_lcr_bench_%1").arg(QCoreApplication::applicationPid());
    m_options.display = OfficeOptions::Display::Headless;
    m_options.profileDir = m_profile.filePath(QStringLiteral("profile"));
    m_options.logPath = m_profile.filePath(QStringLiteral("office.log"));
    m_options.mayStart = false; // the benchmark's office is this one

    QString error;
    m_process = OfficeLauncher::start(m_options, true, &error);
    if (!m_process)
        fail(QStringLiteral("soffice did not start: ") + error);
    CalcSpreadsheet probe(m_options);
    QElapsedTimer clock;
    clock.start();
    while (!probe.attach(nullptr)) {
        // Gives up after 60 s, or at once when the process has exited and waiting is pointless.
        if (clock.elapsed() > 60000 || m_process->exited())
            fail(QStringLiteral("soffice did not answer on its pipe"));
        QThread::msleep(200);
    }
}

PrivateOffice::~PrivateOffice()
{
    if (m_process)
        m_process->end();
}

void PrivateOffice::fail(const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    // std::exit does not unwind the stack, so the destructor would not end the process.
    if (m_process)
        m_process->end();
    std::exit(1);
}
