#include "core/sim/PtyHost.h"

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <cerrno>
#if defined(Q_OS_MACOS)
#include <util.h>
#else
#include <pty.h>
#endif
#if defined(Q_OS_LINUX)
#include <sys/prctl.h>
#endif
#endif

#if defined(Q_OS_UNIX)

namespace {

qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec;
}

bool makeRaw(int fd)
{
    termios settings{};
    if (tcgetattr(fd, &settings) != 0)
        return false;
    cfmakeraw(&settings);
    return tcsetattr(fd, TCSANOW, &settings) == 0;
}

bool writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN) {
                pollfd p{fd, POLLOUT, 0};
                ::poll(&p, 1, 50);
                continue;
            }
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

struct PtyHost::Impl {
    SimOptions options;
    SimInstrument instrument;
    int master = -1; // the instrument's side, read and written by the serving thread only
    int slave = -1;  // kept open by the host: the program closing its port is no hang-up
    QString path;
    std::thread thread;
    std::atomic_bool stopping{false};
    std::atomic_bool serving{false};
    QByteArray received; // bytes of a command line not complete yet
    qint64 receivedBaseNs = 0;
    qint64 inputDoneNs = 0; // when the last byte of the line in hand has arrived on the wire
    int measurementReplies = 0;
    QByteArray previousReply; // the last reply sent, for Fault::OutOfStep

    explicit Impl(const SimOptions &o) : options(o), instrument(o) {}

    // Waits until the monotonic time deadlineNs, or until stop is asked. False when stopping.
    bool sleepUntil(qint64 deadlineNs)
    {
        for (;;) {
            if (stopping)
                return false;
            const qint64 left = deadlineNs - monotonicNs();
            if (left <= 0)
                return true;
            // Long waits in slices of 20 ms, so that a stop stays prompt.
            const qint64 until = std::min(deadlineNs, monotonicNs() + 20'000'000LL);
            timespec ts{time_t(until / 1'000'000'000LL), long(until % 1'000'000'000LL)};
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr);
        }
    }

    // Writes a reply; paced, each byte leaves at its slot of an absolute schedule and the
    // bytes due at one moment go out in one write.
    bool sendReply(const QByteArray &reply)
    {
        if (!options.pace)
            return writeAll(master, reply.constData(), reply.size());
        // The schedule counts from the arrival of the command's last byte, not from when this
        // thread got round to it, so a late wake-up does not lengthen the reply.
        const qint64 start = inputDoneNs;
        qsizetype sent = 0;
        while (sent < reply.size()) {
            const qint64 nextDue = start + (sent + 1) * ByteTimeNs;
            if (!sleepUntil(nextDue))
                return false;
            const qsizetype due =
                std::min<qsizetype>(reply.size(), qsizetype((monotonicNs() - start) / ByteTimeNs));
            if (!writeAll(master, reply.constData() + sent, due - sent))
                return false;
            sent = due;
        }
        return true;
    }

    // Replaces a reply by bytes of no meaning (control bytes and bytes above 126 among them),
    // still ended by LF so that the program reads one line of nonsense.
    static QByteArray garbage(qsizetype size)
    {
        static const char junk[] = "\x01#\xfe@\x1b~\x7f%Q\x03\xa7\r";
        QByteArray bytes;
        for (qsizetype i = 0; i + 1 < std::max<qsizetype>(size, 2); ++i)
            bytes.append(junk[i % (sizeof(junk) - 1)]);
        return bytes + '\n';
    }

    // Handles one command line. False when serving must end (stop, hang-up, write failure).
    bool handle(const QByteArray &line)
    {
        QByteArray reply = instrument.handleLine(QString::fromLatin1(line));
        // The measurement starts when the command's last byte has arrived.
        if (instrument.busyMs() > 0) {
            inputDoneNs = std::max(inputDoneNs, monotonicNs()) + instrument.busyMs() * 1'000'000LL;
            if (!sleepUntil(inputDoneNs))
                return false;
        }
        if (reply.isEmpty())
            return true;
        // With faultAfter, every reply up to that many measurements is sound.
        const bool measurement = line.toUpper().contains("MEAS?");
        if (measurement)
            ++measurementReplies;
        const QByteArray previous = std::exchange(previousReply, reply);
        if (options.faultAfter >= 0 && measurementReplies <= options.faultAfter)
            return sendReply(reply);
        switch (options.fault) {
            case SimOptions::Fault::None:
                break;
            case SimOptions::Fault::Silent:
                return true;
            case SimOptions::Fault::Garbage:
                reply = garbage(reply.size());
                break;
            case SimOptions::Fault::Slow:
                inputDoneNs =
                    std::max(inputDoneNs, monotonicNs()) + qint64(options.slowMs) * 1'000'000LL;
                if (!sleepUntil(inputDoneNs))
                    return false;
                break;
            case SimOptions::Fault::Short:
                if (measurement) {
                    const qsizetype cut = std::max(reply.lastIndexOf(','), reply.lastIndexOf(';'));
                    if (cut > 0)
                        reply = reply.left(cut) + '\n';
                }
                break;
            case SimOptions::Fault::Flood:
                reply += reply;
                break;
            case SimOptions::Fault::OutOfStep:
                reply = previous + reply;
                break;
            case SimOptions::Fault::Formula:
                if (measurement) {
                    QList<QByteArray> fields = reply.trimmed().split(',');
                    if (!fields.isEmpty())
                        fields[0] = "=1+1";
                    if (fields.size() > 1)
                        fields[1] = "=WEBSERVICE(\"http://127.0.0.1:9/\")";
                    reply = fields.join(',') + '\n';
                }
                break;
            case SimOptions::Fault::HangUp:
                // Half the reply, then the device is gone: the program's reads fail.
                sendReply(reply.left(reply.size() / 2));
                ::close(master);
                master = -1;
                return false;
        }
        return sendReply(reply);
    }

    void closeTerminal()
    {
        if (slave >= 0)
            ::close(slave);
        if (master >= 0)
            ::close(master);
        slave = master = -1;
    }

    void serve()
    {
        char buffer[4096];
        while (!stopping) {
            // One blocking read per command: no poll in between keeps a round trip down to
            // the system calls a bare loop needs. stop() wakes this read with a byte.
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (stopping)
                return;
            if (n <= 0) {
                if (n < 0 && errno == EINTR)
                    continue;
                // With the slave kept open the master never reads end of file; if it does,
                // there is nothing left to serve.
                return;
            }
            // On the wire, byte k of `received` has arrived at receivedBaseNs + (k + 1) byte
            // times; new bytes start arriving no earlier than now and after the earlier ones.
            const qint64 byteTime = options.pace ? ByteTimeNs : 0;
            const qint64 now = monotonicNs();
            if (received.isEmpty())
                receivedBaseNs = std::max(now, inputDoneNs);
            else
                receivedBaseNs = std::max(receivedBaseNs, now - received.size() * byteTime);
            received.append(buffer, n);
            qsizetype lf;
            while ((lf = received.indexOf('\n')) >= 0) {
                QByteArray line = received.left(lf);
                received.remove(0, lf + 1);
                inputDoneNs = receivedBaseNs + (lf + 1) * byteTime;
                receivedBaseNs = inputDoneNs;
                line.replace('\r', QByteArray());
                if (!handle(line))
                    return;
            }
        }
    }
};

PtyHost::PtyHost(const SimOptions &options) : d(std::make_unique<Impl>(options)) {}

PtyHost::~PtyHost() { stop(); }

bool PtyHost::start()
{
    if (d->master >= 0)
        return true;
    char name[256] = {};
    if (::openpty(&d->master, &d->slave, name, nullptr, nullptr) != 0)
        return false;
    if (!makeRaw(d->slave) || !makeRaw(d->master)) {
        d->closeTerminal();
        return false;
    }
    ::fcntl(d->master, F_SETFD, FD_CLOEXEC);
    ::fcntl(d->slave, F_SETFD, FD_CLOEXEC);
    // The host's own slave descriptor only ever writes the wake byte of stop(): it must never
    // block.
    ::fcntl(d->slave, F_SETFL, ::fcntl(d->slave, F_GETFL) | O_NONBLOCK);
    d->path = QString::fromLocal8Bit(name);
    d->stopping = false;
    d->serving = true;
    d->thread = std::thread([this] {
#if defined(Q_OS_LINUX)
        // Byte pacing sleeps to absolute deadlines; the default timer slack of 50 us would
        // make every reply late by that much.
        ::prctl(PR_SET_TIMERSLACK, 1UL);
#endif
        d->serve();
        d->serving = false;
    });
    return true;
}

void PtyHost::stop()
{
    if (d->thread.joinable()) {
        d->stopping = true;
        while (d->serving) {
            // Discarding the queues frees a reply write that the program does not read; the
            // byte then ends the serving thread's read.
            ::tcflush(d->slave, TCIOFLUSH);
            const char wake = '\n';
            [[maybe_unused]] const ssize_t n = ::write(d->slave, &wake, 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        d->thread.join();
    }
    d->closeTerminal();
}

QString PtyHost::devicePath() const { return d->path; }

#else // no pseudo-terminals on this system

struct PtyHost::Impl {
    explicit Impl(const SimOptions &) {}
};

PtyHost::PtyHost(const SimOptions &options) : d(std::make_unique<Impl>(options)) {}
PtyHost::~PtyHost() = default;
bool PtyHost::start() { return false; }
void PtyHost::stop() {}
QString PtyHost::devicePath() const { return {}; }

#endif
