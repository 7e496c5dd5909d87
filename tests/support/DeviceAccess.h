#pragma once

#include <QString>

#include <fcntl.h>
#include <linux/capability.h>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

// Serial devices the program may not open: a pseudo-terminal (the test keeps both sides
// open, so opening it by its path behaves as a serial port does) whose access rights can be
// taken away.
class TestDevice
{
public:
    TestDevice()
    {
        char name[256] = {};
        if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
            return;
        termios t{};
        ::tcgetattr(m_slave, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(m_slave, TCSANOW, &t);
        m_path = QString::fromLatin1(name);
    }
    ~TestDevice()
    {
        for (int fd : {m_master, m_slave}) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    TestDevice(const TestDevice &) = delete;
    TestDevice &operator=(const TestDevice &) = delete;

    QString path() const { return m_path; }
    // No one but root may read or write the device any more.
    bool forbid() const { return ::chmod(m_path.toLocal8Bit().constData(), 0) == 0; }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
};

// Root passes every permission check, so a test run as root does what must be refused as the
// user "nobody" (in this process) or without the capabilities that override file permissions
// (in a child); for any other user the device's rights already refuse it.
namespace Unprivileged {

constexpr uid_t NobodyId = 65534;

// While it lives, this process acts as "nobody" (when it runs as root).
class Scope
{
public:
    Scope() : m_dropped(::geteuid() == 0 && ::seteuid(NobodyId) == 0) {}
    ~Scope()
    {
        if (m_dropped) [[maybe_unused]]
            const int restored = ::seteuid(0);
    }
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

private:
    bool m_dropped;
};

// For a child process started by root: it stays root (its own files, the test's home and a
// sanitizer's suppression files stay readable, and no change of user runs inside the forked
// child), but loses the capabilities that pass file permission checks, for good: dropped from
// the bounding set, they do not come back at exec.
inline void dropChildPrivileges()
{
    if (::geteuid() != 0)
        return;
    if (::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) == 0 &&
        ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) == 0)
        return;
    // Without the right to change the bounding set: "nobody" for good.
    [[maybe_unused]] const int group = ::setgid(NobodyId);
    [[maybe_unused]] const int user = ::setuid(NobodyId);
}

} // namespace Unprivileged
