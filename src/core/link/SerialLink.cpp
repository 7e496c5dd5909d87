#include "core/link/SerialLink.h"

#include "core/link/PortCatalogue.h"

#include <QElapsedTimer>
#include <QSerialPort>

#include <algorithm>

namespace {
// Longest single wait of a read: abortRead, the caller's give-up test and its deadline are
// looked at least this often.
constexpr int ReadSliceMs = 20;

// Write time-out: 2 ms per byte plus 2000 ms.
int writeTimeoutMs(qsizetype bytes) { return int(2 * bytes + 2000); }

QString readErrorText(QSerialPort::SerialPortError error, const QString &portText)
{
    // A hang-up (the device unplugged, the far end of a pseudo-terminal or socket closed) comes
    // as a read or resource error, often with no text of its own beyond "Unknown error".
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError)
        return portText;
    const QString closed = QStringLiteral(
        "the line was closed: the device was removed or the "
        "other end hung up");
    if (portText.isEmpty() ||
        portText.compare(QLatin1String("Unknown error"), Qt::CaseInsensitive) == 0)
        return closed;
    return closed + QStringLiteral(" (") + portText + QLatin1Char(')');
}
} // namespace

SerialLink::SerialLink() = default;

SerialLink::~SerialLink() { closePort(); }

bool SerialLink::openPort(int index)
{
    if (index < 0 || index >= PortCatalogue::EntryCount)
        return false;
    const QString path = PortCatalogue::devicePath(index);
    if (path.isEmpty()) {
        m_error = QStringLiteral("no device behind %1").arg(PortCatalogue::comName(index));
        m_openFailure = PortOpenFailure::NoDevice;
        m_openPath.clear();
        return false;
    }
    return openDevice(path);
}

bool SerialLink::openDevice(const QString &path)
{
    closePort();
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(path);
    m_openPath = path;
    if (!port->open(QIODevice::ReadWrite)) {
        m_error = port->errorString();
        m_openFailure = PortOpenAdvice::classify(port->error(), path);
        return false;
    }
    const bool configured = port->setBaudRate(9600) && port->setDataBits(QSerialPort::Data8) &&
                            port->setParity(QSerialPort::NoParity) &&
                            port->setStopBits(QSerialPort::OneStop) &&
                            port->setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        m_error = port->errorString();
        m_openFailure = PortOpenFailure::Other;
        port->close();
        return false;
    }
    // DTR and RTS on. A pseudo-terminal refuses both (UnsupportedOperationError); the line
    // works without them, so the refusal is not a reason to give up the port.
    port->setDataTerminalReady(true);
    port->setRequestToSend(true);
    port->clearError();
    m_port = std::move(port);
    m_pending.clear();
    m_error.clear();
    m_openFailure = PortOpenFailure::None;
    return true;
}

void SerialLink::closePort()
{
    if (m_port && m_port->isOpen())
        m_port->close();
    m_port.reset();
    m_pending.clear();
}

bool SerialLink::isOpen() const { return m_port && m_port->isOpen(); }

bool SerialLink::sendLine(const QString &text)
{
    if (!isOpen())
        return false;
    const QByteArray bytes = text.toLatin1() + "\r\n";
    m_port->clearError();
    // flush() hands the bytes to the system at once; only what it could not take is waited for.
    const bool written =
        m_port->write(bytes) == bytes.size() &&
        (m_port->flush() || m_port->error() == QSerialPort::NoError) &&
        (m_port->bytesToWrite() == 0 || m_port->waitForBytesWritten(writeTimeoutMs(bytes.size())));
    if (!written) {
        m_error = readErrorText(m_port->error(), m_port->errorString());
        m_port->clear(QSerialPort::Output);
        return false;
    }
    return true;
}

ReadStatus SerialLink::readLine(QString &text, const ReadLimits &limits)
{
    m_assembler.beginLine(&text);
    return read(limits);
}

ReadStatus SerialLink::readFields(ReplyFields &fields, const ReadLimits &limits)
{
    m_assembler.beginFields(&fields);
    return read(limits);
}

ReadStatus SerialLink::read(const ReadLimits &limits)
{
    m_abort = false;
    if (!isOpen())
        return ReadStatus::Failed;
    m_port->clearError();
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // Everything waiting is taken in one call; the byte rules then run over the buffer,
        // and bytes past the LF stay for the next read.
        if (m_port->bytesAvailable() > 0)
            m_pending += m_port->readAll();
        if (!m_pending.isEmpty()) {
            const qsizetype used = m_assembler.feed(m_pending.constData(), m_pending.size());
            m_pending.remove(0, used);
            if (m_assembler.complete())
                return ReadStatus::Line;
            if (m_assembler.overlong()) {
                purgeBuffers();
                m_error =
                    QStringLiteral("a reply line longer than %1 bytes").arg(MaxReplyLineBytes);
                return ReadStatus::Failed;
            }
        }
        if (m_abort || (limits.giveUp && limits.giveUp())) {
            purgeBuffers();
            return ReadStatus::Aborted;
        }
        int slice = ReadSliceMs;
        if (limits.timeoutMs >= 0) {
            const qint64 left = limits.timeoutMs - clock.elapsed();
            if (left <= 0) {
                purgeBuffers();
                return ReadStatus::TimedOut;
            }
            slice = int(std::min<qint64>(slice, left));
        }
        if (!m_port->waitForReadyRead(slice)) {
            const QSerialPort::SerialPortError error = m_port->error();
            if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError) {
                m_error = readErrorText(error, m_port->errorString());
                return ReadStatus::Failed;
            }
            if (!m_port->isOpen()) {
                m_error = readErrorText(QSerialPort::ResourceError, {});
                return ReadStatus::Failed;
            }
        }
    }
}

void SerialLink::abortRead() { m_abort = true; }

void SerialLink::purgeBuffers()
{
    m_pending.clear();
    if (!isOpen())
        return;
    m_port->clear(QSerialPort::Output);
    m_port->clear(QSerialPort::Input);
}

qsizetype SerialLink::discardInput()
{
    qsizetype discarded = m_pending.size();
    m_pending.clear();
    if (!isOpen())
        return discarded;
    // What the system holds already is taken without waiting. A flood that keeps coming is
    // not followed for ever: past a bound the input queue is simply purged.
    constexpr qsizetype FollowBytes = 1024 * 1024;
    for (;;) {
        discarded += m_port->readAll().size();
        if (discarded > FollowBytes) {
            m_port->clear(QSerialPort::Input);
            break;
        }
        if (!m_port->waitForReadyRead(0))
            break;
    }
    m_port->clearError(); // the time-out of the empty poll is no fault of the line
    return discarded;
}

QString SerialLink::errorString() const { return m_error; }
