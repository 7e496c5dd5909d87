/*
 * Runs a scripted meter on the master side of a pseudo-terminal. The constructor opens the pair
 * and starts one thread, which cuts incoming bytes into lines, records each line and writes back
 * the responder's answer. The list of lines is shared under a mutex, and an atomic flag ends the
 * thread.
 */
#include "PtyMeter.h"

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PtyMeter::PtyMeter(Responder responder) : m_responder(std::move(responder))
{
    char name[256] = {};
    // On failure the path stays empty and no thread starts.
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
        return;
    // Raw mode keeps the terminal from echoing replies back or translating line ends.
    termios t{};
    ::tcgetattr(m_slave, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(m_slave, TCSANOW, &t);
    m_path = QString::fromLatin1(name);
    // Writes never block: a reply the tool stops reading (one past its length limit) is cut.
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_thread = std::thread([this] { serve(); });
}

// The thread must be joined before the descriptors are closed, as it still polls the master.
PtyMeter::~PtyMeter()
{
    m_quit = true;
    if (m_thread.joinable())
        m_thread.join();
    for (int fd : {m_master, m_slave}) {
        if (fd >= 0)
            ::close(fd);
    }
}

QStringList PtyMeter::received() const
{
    std::lock_guard guard(m_mutex);
    QStringList copy = m_received;
    copy.detach();
    return copy;
}

void PtyMeter::serve()
{
    QByteArray pending;
    while (!m_quit) {
        pollfd fd{m_master, POLLIN, 0};
        // The 20 ms timeout lets the loop notice the quit flag on a silent line.
        if (::poll(&fd, 1, 20) <= 0 || !(fd.revents & POLLIN))
            continue;
        char buffer[4096];
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0)
            continue;
        pending.append(buffer, qsizetype(n));
        // A read may hold several lines or part of one; an unfinished rest waits in pending.
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QString line = QString::fromLatin1(pending.left(end)).remove(QLatin1Char('\r'));
            pending.remove(0, end + 1);
            {
                std::lock_guard guard(m_mutex);
                m_received << line;
            }
            // Runs on the serving thread, outside the mutex, so the responder may call received().
            const QByteArray reply = m_responder(line);
            for (qsizetype written = 0; written < reply.size() && !m_quit;) {
                const ssize_t w = ::write(m_master, reply.constData() + written,
                                          std::size_t(reply.size() - written));
                if (w > 0) {
                    written += w;
                    continue;
                }
                pollfd out{m_master, POLLOUT, 0};
                if (errno != EAGAIN || ::poll(&out, 1, 500) <= 0)
                    break; // the tool no longer reads
            }
        }
    }
}
