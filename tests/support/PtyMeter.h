#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

// A meter played by the test on a pseudo-terminal, for the command-line tool in a process of
// its own: the tool opens path() as its serial port; every command line it sends is recorded
// and answered by the responder (reply bytes, LF included; empty for no reply).
class PtyMeter
{
public:
    using Responder = std::function<QByteArray(const QString &line)>;

    explicit PtyMeter(Responder responder);
    ~PtyMeter();
    PtyMeter(const PtyMeter &) = delete;
    PtyMeter &operator=(const PtyMeter &) = delete;

    QString path() const { return m_path; }
    QStringList received() const;

private:
    void serve();

    Responder m_responder;
    int m_master = -1;
    int m_slave = -1; // held open, so that the line stays up between the tool's opens
    QString m_path;
    mutable std::mutex m_mutex;
    QStringList m_received;
    std::atomic_bool m_quit{false};
    std::thread m_thread;
};
