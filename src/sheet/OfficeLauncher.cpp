#include "sheet/OfficeLauncher.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>
#include <vector>

QString OfficeOptions::defaultPipeName() { return QStringLiteral("talvo_lcr_%1").arg(::getuid()); }

int OfficeOptions::defaultStartTimeoutMs()
{
    bool ok = false;
    const double seconds = qEnvironmentVariable("TALVO_LCR_OFFICE_START_TIMEOUT").toDouble(&ok);
    return ok && seconds > 0 ? int(seconds * 1000) : 30000;
}

QString OfficeOptions::connection() const { return QStringLiteral("pipe,name=") + pipeName; }

bool OfficeOptions::headless() const
{
    switch (display) {
        case Display::Headless:
            return true;
        case Display::Visible:
            return false;
        case Display::Auto:
            break;
    }
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

QString OfficeOptions::officeLog() const
{
    if (!logPath.isEmpty())
        return logPath;
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/talvo-lcr/office.log");
}

QString OfficeLauncher::profileUrl(const QString &profileDir)
{
    return QUrl::fromLocalFile(QDir(profileDir).absolutePath()).toString();
}

QStringList OfficeLauncher::arguments(const OfficeOptions &options)
{
    QStringList args{QStringLiteral("--accept=") + options.connection() +
                         QStringLiteral(";urp;StarOffice.ComponentContext"),
                     QStringLiteral("--norestore"), QStringLiteral("--nologo"),
                     QStringLiteral("--nodefault")};
    if (options.headless())
        args << QStringLiteral("--headless");
    if (!options.profileDir.isEmpty())
        args << QStringLiteral("-env:UserInstallation=") + profileUrl(options.profileDir);
    return args;
}

QString OfficeLauncher::program()
{
    if (const QString chosen = qEnvironmentVariable("TALVO_LCR_SOFFICE"); !chosen.isEmpty())
        return chosen;
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    return onPath.isEmpty() ? QStringLiteral("/usr/lib/libreoffice/program/soffice") : onPath;
}

std::unique_ptr<OfficeProcess> OfficeLauncher::start(const OfficeOptions &options,
                                                     bool privateOffice, QString *error,
                                                     int profileLock)
{
    std::unique_ptr<OfficeProcess> process =
        OfficeProcess::start(program(), arguments(options), options.officeLog(), privateOffice,
                             error, profileLock);
    if (process)
        process->removeWhenEnded(pipePaths(options));
    return process;
}

QStringList OfficeLauncher::pipePaths(const OfficeOptions &options)
{
    // The office's pipes are Unix sockets "OSL_PIPE_<uid>_<name>" in /tmp (in /var/tmp when
    // /tmp cannot be written): the one it accepts on, and the one by which a second office on
    // the same profile hands its work over to the first, named after the MD5 of the profile's
    // URL in UTF-16, each byte in hexadecimal without a leading zero (LibreOffice 7.4).
    const QString dir = QFileInfo(QStringLiteral("/tmp")).isWritable() ? QStringLiteral("/tmp")
                                                                       : QStringLiteral("/var/tmp");
    const QString prefix = QStringLiteral("%1/OSL_PIPE_%2_").arg(dir).arg(::getuid());
    QStringList paths{prefix + options.pipeName};
    if (!options.profileDir.isEmpty()) {
        const QString url = profileUrl(options.profileDir);
        const QByteArray digest =
            QCryptographicHash::hash(QByteArray(reinterpret_cast<const char *>(url.utf16()),
                                                url.size() * 2),
                                     QCryptographicHash::Md5);
        QString hex;
        for (const char byte : digest)
            hex += QString::number(uchar(byte), 16);
        paths.append(prefix + QStringLiteral("SingleOfficeIPC_") + hex);
    }
    return paths;
}

namespace {

// Socket paths that the program sent over the tie, each ended by a NUL: removed once the
// office has ended. Filled in the keeper only.
char socketPaths[16384];
size_t socketPathsSize = 0;

// A signal leaves the office's pipes behind: they go with it (sockets only).
void removeSockets()
{
    for (size_t at = 0; at < socketPathsSize;) {
        const char *path = socketPaths + at;
        struct stat info;
        if (::lstat(path, &info) == 0 && S_ISSOCK(info.st_mode))
            ::unlink(path);
        at += std::strlen(path) + 1;
    }
}

// The keeper of a private office (a child of the program, leader of the office's process
// group): waits until its tie to the program closes or the office ends, then ends the whole
// group. Only async-signal-safe calls: it runs between fork and _exit.
[[noreturn]] void keep(pid_t office, int tie)
{
    ::signal(SIGTERM, SIG_IGN); // the group's SIGTERM is for the office
    pollfd watch{tie, POLLIN, 0};
    int status = 0;
    for (;;) {
        if (::waitpid(office, &status, WNOHANG) == office) {
            ::kill(0, SIGTERM); // what the launcher left behind
            removeSockets();
            ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        }
        if (::poll(&watch, 1, 200) <= 0)
            continue;
        // Socket paths, or the end: the program ended or asked for the end (the tie closed).
        // The last byte stays NUL; what does not fit is read and dropped.
        char dropped[256];
        const size_t room = sizeof socketPaths - 1 - socketPathsSize;
        const ssize_t got = room > 0 ? ::read(tie, socketPaths + socketPathsSize, room)
                                     : ::read(tie, dropped, sizeof dropped);
        if (got > 0) {
            if (room > 0)
                socketPathsSize += size_t(got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        break;
    }
    ::kill(0, SIGTERM);
    // Up to 10 s, in short steps: the run that ended the office waits for it.
    for (int waited = 0; waited < 1000; ++waited) {
        if (::waitpid(office, &status, WNOHANG) == office)
            break;
        ::poll(nullptr, 0, 10);
    }
    removeSockets();
    ::kill(0, SIGKILL); // the keeper ends with the rest of the group
    ::_exit(0);
}

} // namespace

std::unique_ptr<OfficeProcess> OfficeProcess::start(const QString &program,
                                                    const QStringList &arguments,
                                                    const QString &logPath, bool tied,
                                                    QString *error, int heldFd)
{
    if (!QFileInfo(program).isExecutable()) {
        *error = program + QStringLiteral(" is not an executable program");
        return nullptr;
    }
    QDir().mkpath(QFileInfo(logPath).absolutePath());
    // Everything the child needs is prepared before fork: a child of a threaded process may
    // only make async-signal-safe calls.
    const QByteArray programPath = QFile::encodeName(program);
    std::vector<QByteArray> storage{programPath};
    for (const QString &a : arguments)
        storage.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const int logFd = ::open(QFile::encodeName(logPath).constData(),
                             O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const int nullFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    int tie[2] = {-1, -1};
    if (logFd < 0 || nullFd < 0 || (tied && ::pipe2(tie, O_CLOEXEC) != 0)) {
        *error = QStringLiteral("cannot open ") + logPath + QStringLiteral(": ") +
                 QString::fromLocal8Bit(std::strerror(errno));
        for (int fd : {logFd, nullFd, tie[0], tie[1]})
            if (fd >= 0)
                ::close(fd);
        return nullptr;
    }

    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid(); // its own session and process group, away from the program's terminal
        ::dup2(nullFd, 0);
        ::dup2(logFd, 1);
        ::dup2(logFd, 2);
        if (!tied) {
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        // Descriptor 3 is the tie, 4 the held one (kept by the office too, so that it stays
        // held while any of the group lives).
        const int held = heldFd >= 0 ? ::fcntl(heldFd, F_DUPFD, 10) : -1;
        ::dup2(tie[0], 3);
        if (held >= 0)
            ::dup2(held, 4);
        ::close_range(held >= 0 ? 5 : 4, ~0U, 0); // no other descriptor of the program stays open
        const pid_t office = ::fork();
        if (office == 0) {
            ::close(3);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        keep(office, 3);
    }
    ::close(logFd);
    ::close(nullFd);
    if (tied)
        ::close(tie[0]);
    if (pid < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        if (tied)
            ::close(tie[1]);
        return nullptr;
    }
    std::unique_ptr<OfficeProcess> process(new OfficeProcess);
    process->m_pid = pid;
    process->m_tie = tied ? tie[1] : -1;
    process->m_private = tied;
    // Reaped here, so that it is never left as a zombie; the state tells whether it ended.
    std::thread([pid, state = process->m_state] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        state->status = status;
        state->exited = true;
    }).detach();
    return process;
}

void OfficeProcess::removeWhenEnded(const QStringList &socketPaths)
{
    if (m_tie < 0)
        return;
    QByteArray paths;
    for (const QString &path : socketPaths)
        paths += QFile::encodeName(path) + '\0';
    // A few hundred bytes: the pipe takes them at once.
    if (!paths.isEmpty() && ::write(m_tie, paths.constData(), size_t(paths.size())) < 0)
        return; // the keeper has gone, and the office with it
}

OfficeProcess::~OfficeProcess()
{
    if (m_tie >= 0)
        ::close(m_tie); // a private office ends with its owner
}

QString OfficeProcess::exitText() const
{
    if (!exited())
        return {};
    const int status = m_state->status.load();
    if (WIFSIGNALED(status))
        return QStringLiteral("signal %1").arg(WTERMSIG(status));
    return QStringLiteral("exit code %1").arg(WEXITSTATUS(status));
}

void OfficeProcess::end(int waitMs)
{
    if (m_tie >= 0) {
        ::close(m_tie); // the keeper ends the group
        m_tie = -1;
    } else if (!m_private && !exited()) {
        ::kill(pid_t(-m_pid), SIGTERM); // the office leads its own process group
    }
    int waited = 0;
    for (; !exited() && waited < waitMs; waited += 10)
        QThread::msleep(10);
    if (!m_private && !exited())
        ::kill(pid_t(-m_pid), SIGKILL);
}
