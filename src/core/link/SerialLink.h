#pragma once

#include "core/link/LineAssembler.h"
#include "core/link/LineChannel.h"
#include "core/link/PortOpenFailure.h"

#include <QByteArray>

#include <atomic>
#include <memory>

class QSerialPort;

// The serial line to the instrument over Qt SerialPort: 9600 baud, 8N1, no flow control,
// DTR and RTS asked on (a refusal, as on a pseudo-terminal, is harmless), write time-out
// of 2 ms per byte plus 2000 ms. Create, use and destroy it on the instrument thread.
class SerialLink : public LineChannel
{
public:
    SerialLink();
    ~SerialLink() override;

    // OpenPort: index 0 to 7 selects the port entry (see PortCatalogue). True when open.
    bool openPort(int index);
    // Opens a device by its path (/dev/ttyUSB0, /dev/pts/5, COM3). True when open.
    bool openDevice(const QString &path);
    // ClosePort: closes the port when open; a second call does nothing.
    void closePort();
    bool isOpen() const;
    // Why the last open failed (None after a successful one), and the line of advice for it.
    PortOpenFailure openFailure() const { return m_openFailure; }
    QString openAdvice() const { return PortOpenAdvice::adviceFor(m_openFailure, m_openPath); }

    bool sendLine(const QString &text) override;
    ReadStatus readLine(QString &text, const ReadLimits &limits = {}) override;
    ReadStatus readFields(ReplyFields &fields, const ReadLimits &limits = {}) override;
    void abortRead() override;
    void purgeBuffers() override;
    qsizetype discardInput() override;
    QString errorString() const override;

private:
    ReadStatus read(const ReadLimits &limits);

    std::unique_ptr<QSerialPort> m_port;
    QByteArray m_pending; // bytes received past the last LF, kept for the next read
    LineAssembler m_assembler;
    std::atomic_bool m_abort{false};
    QString m_error;
    PortOpenFailure m_openFailure = PortOpenFailure::None;
    QString m_openPath;
};
