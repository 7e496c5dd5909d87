/*
 * Starts a private office process for a test suite, waits until a connection to it succeeds, and
 * ends it again. ConnectedOffice builds its own connection and spreadsheet thread on the same
 * options, so its start() has to succeed before calc() or thread() is used. savedWorkbookSheets
 * posts a save job to such a thread, blocks until the job reports, then lets a Python script turn
 * the saved copy into JSON.
 */
#include "OfficeFixture.h"

#include "TestPaths.h"
#include "sheet/CalcSpreadsheet.h"
#include "sheet/SheetThread.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <future>
#include <memory>

OfficeFixture::OfficeFixture(const QString &name, OfficeOptions::Display display)
{
    const QString suite = QCoreApplication::applicationName() + name;
    // The process id keeps test programs that run at the same time on separate pipes, and the name
    // separates fixtures within one program: id 4321 and name "b" give talvo_lcr_test_4321b.
    m_options.pipeName =
        QStringLiteral("talvo_lcr_test_%1%2").arg(QCoreApplication::applicationPid()).arg(name);
    m_options.display = display;
    // A profile per office: two offices on one profile would be one office.
    m_options.profileDir = freshTestDir(QStringLiteral("office-profile-") + suite);
    m_options.logPath =
        freshTestDir(QStringLiteral("office-log-") + suite) + QStringLiteral("/office.log");
    m_options.mayStart = false; // the suite's office is this fixture's, started by start()
}

OfficeFixture::~OfficeFixture() { stop(); }

bool OfficeFixture::start(QString *error)
{
    m_process = OfficeLauncher::start(m_options, true, error);
    if (!m_process)
        return false;
    CalcSpreadsheet probe(m_options);
    QElapsedTimer clock;
    clock.start();
    // The process exists before its pipe answers, hence the retries. The limit is tested between
    // attempts, so a slow attach can run past the 60 s.
    while (clock.elapsed() < 60000) {
        if (probe.attach(nullptr))
            return true;
        // An office that has already ended can't answer any more, so the wait is cut short.
        if (m_process->exited())
            break;
        QThread::msleep(200);
    }
    *error = QStringLiteral("soffice did not answer on its pipe; see ") + m_options.logPath;
    return false;
}

void OfficeFixture::stop()
{
    // With no process this does nothing, so the destructor may follow an explicit stop() or a
    // failed start.
    if (m_process)
        m_process->end();
    m_process.reset();
}

ConnectedOffice::ConnectedOffice(OfficeOptions::Display display) : m_office(QString(), display) {}

ConnectedOffice::~ConnectedOffice() { stop(); }

bool ConnectedOffice::start(QString *error)
{
    if (!m_office.start(error))
        return false;
    m_calc = std::make_shared<CalcSpreadsheet>(m_office.options());
    m_thread = std::make_unique<SheetThread>(m_calc);
    return true;
}

void ConnectedOffice::stop()
{
    // References obtained from thread() and calc() dangle from here on.
    m_thread.reset();
    m_calc.reset();
    m_office.stop();
}

qint64 OfficeFixture::officePid() const
{
    if (!m_process)
        return 0;
    // The office's processes share the keeper's process group.
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        // A process may end between the listing and this open.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // The command name may itself contain spaces or parentheses, so the split begins after the
        // last ')'. "812 (soffice.bin) S 790 800" gives S, 790, 800, and index 2 is the process
        // group.
        const QString text = QString::fromLocal8Bit(stat.readAll());
        // pid (comm) state ppid pgrp ...
        const qsizetype close = text.lastIndexOf(QLatin1Char(')'));
        const QStringList fields = text.mid(close + 2).split(QLatin1Char(' '));
        if (text.contains(QStringLiteral("(soffice.bin)")) && fields.size() > 2 &&
            fields.at(2).toLongLong() == m_process->pid())
            return pid;
    }
    return 0;
}

QJsonArray savedWorkbookSheets(SheetThread &thread, const QString &path, const QString &script,
                               QString *error)
{
    // The job holds what it touches: the thread sanitizer takes a reused stack slot that the
    // spreadsheet thread writes for a race with the test function that used it before.
    auto saved = std::make_shared<std::promise<QString>>();
    thread.post([saved, path](Spreadsheet &sheet) {
        try {
            sheet.saveCopy(path);
            saved->set_value(QString());
        } catch (const SheetError &e) {
            saved->set_value(QString::fromStdString(e.what()));
        }
    });
    *error = saved->get_future().get();
    // The job reports success as an empty string, which also clears an older text in *error.
    if (!error->isEmpty())
        return {};
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"), {script, path});
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0) {
        *error = QStringLiteral("read_workbook.py: ") +
                 QString::fromLocal8Bit(reader.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(reader.readAllStandardOutput())
        .object()
        .value(QStringLiteral("sheets"))
        .toArray();
}
