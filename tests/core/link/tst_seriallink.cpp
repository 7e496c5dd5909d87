#include "DeviceAccess.h"
#include "core/link/PortCatalogue.h"
#include "core/link/SerialLink.h"

#include <QtTest>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

// The serial link over a real pseudo-terminal: the test holds the master side and plays the
// instrument byte by byte; the link opens the slave side by its path.
class PseudoTerminal
{
public:
    PseudoTerminal()
    {
        char name[256] = {};
        if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
            return;
        for (int fd : {m_master, m_slave}) {
            termios t{};
            tcgetattr(fd, &t);
            cfmakeraw(&t);
            tcsetattr(fd, TCSANOW, &t);
        }
        m_path = QString::fromLatin1(name);
    }
    ~PseudoTerminal() { hangUp(); }

    QString path() const { return m_path; }
    void write(const QByteArray &bytes)
    {
        QCOMPARE(::write(m_master, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    }
    // Writes everything, blocking while the link does not read; for a writer thread of its own.
    bool writeAll(const QByteArray &bytes)
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n =
                ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    }
    // What the link wrote, waiting up to timeoutMs for the expected number of bytes.
    QByteArray read(qsizetype expected, int timeoutMs = 2000)
    {
        QByteArray bytes;
        QElapsedTimer clock;
        clock.start();
        while (bytes.size() < expected && clock.elapsed() < timeoutMs) {
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) {
                char buffer[256];
                const ssize_t n = ::read(m_master, buffer, sizeof buffer);
                if (n > 0)
                    bytes.append(buffer, n);
            }
        }
        return bytes;
    }
    // The device goes away: both sides closed.
    void hangUp()
    {
        for (int *fd : {&m_master, &m_slave}) {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
    }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
};

class tst_SerialLink : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_pty = std::make_unique<PseudoTerminal>();
        QVERIFY(!m_pty->path().isEmpty());
        m_link = std::make_unique<SerialLink>();
        QVERIFY(m_link->openDevice(m_pty->path()));
    }
    void cleanup()
    {
        m_link.reset();
        m_pty.reset();
    }

    void readLineByteRules_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("CR dropped") << QByteArray("7610\r\n") << QStringLiteral("7610");
        QTest::newRow("LF alone") << QByteArray("\n") << QString();
        QTest::newRow("control bytes dropped anywhere") << QByteArray(
                                                               "\x01"
                                                               "A\tB\x1f"
                                                               "C\r\x7f\n")
                                                        << QStringLiteral("ABC\x7f");
        QTest::newRow("bytes from 127 up kept") << QByteArray(
                                                       "\xb5"
                                                       "F\xff\n")
                                                << QString::fromLatin1(
                                                       "\xb5"
                                                       "F\xff");
        QTest::newRow("separators kept in a line")
            << QByteArray("A;B,C\n") << QStringLiteral("A;B,C");
    }
    void readLineByteRules()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        m_pty->write(bytes);
        QString line = QStringLiteral("old");
        QCOMPARE(m_link->readLine(line, limits(2000)), ReadStatus::Line);
        QCOMPARE(line, text);
    }

    void readFieldsByteRules_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("three fields, field 3 keeps its text")
            << QByteArray("A;B,C\n") << QStringList{"A", "B", "C", "old3"};
        QTest::newRow("two separators: three empty fields")
            << QByteArray(";;\n") << QStringList{"", "", "", "old3"};
        QTest::newRow("LF alone: empty field 0")
            << QByteArray("\n") << QStringList{"", "old1", "old2", "old3"};
        QTest::newRow("measurement reply")
            << QByteArray("1.2345E+04,-9.8765E-01\r\n")
            << QStringList{"1.2345E+04", "-9.8765E-01", "old2", "old3"};
        QTest::newRow("more fields than the array: it grows")
            << QByteArray("1,2,3,4,5\n") << QStringList{"1", "2", "3", "4", "5"};
    }
    void readFieldsByteRules()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, fields);
        m_pty->write(bytes);
        ReplyFields reply{"old0", "old1", "old2", "old3"};
        QCOMPARE(m_link->readFields(reply, limits(2000)), ReadStatus::Line);
        QCOMPARE(reply, fields);
    }

    void bytesAfterLfStayForNextRead()
    {
        m_pty->write("first\nsecond;x\nthi");
        QString line;
        QCOMPARE(m_link->readLine(line, limits(2000)), ReadStatus::Line);
        QCOMPARE(line, QStringLiteral("first"));
        ReplyFields fields(2);
        QCOMPARE(m_link->readFields(fields, limits(2000)), ReadStatus::Line);
        QCOMPARE(fields, (QStringList{"second", "x"}));
        m_pty->write("rd\n");
        QCOMPARE(m_link->readLine(line, limits(2000)), ReadStatus::Line);
        QCOMPARE(line, QStringLiteral("third"));
    }

    void abortFromAnotherThreadKeepsPartialTextAndPurges()
    {
        m_pty->write("par");
        std::thread aborter([this] {
            QThread::msleep(100);
            m_pty->write("tial"); // arrives during the wait: part of the partial text
            QThread::msleep(100);
            m_link->abortRead();
        });
        QString line;
        const ReadStatus status = m_link->readLine(line);
        aborter.join();
        QCOMPARE(status, ReadStatus::Aborted);
        QCOMPARE(line, QStringLiteral("partial"));
        // Nothing of the abandoned reply is left for the next read.
        m_pty->write("next\n");
        QCOMPARE(m_link->readLine(line, limits(2000)), ReadStatus::Line);
        QCOMPARE(line, QStringLiteral("next"));
    }

    void giveUpPurgesBytesStillQueued()
    {
        m_pty->write("abc");
        int polls = 0;
        ReadLimits giveUp;
        giveUp.giveUp = [&] {
            if (++polls == 1)
                return false; // the first poll comes before any byte has been taken
            // Bytes of the reply still on their way when the read gives up are discarded too.
            m_pty->write("def\n");
            QThread::msleep(50);
            return true;
        };
        QString line;
        QCOMPARE(m_link->readLine(line, giveUp), ReadStatus::Aborted);
        QVERIFY(line.startsWith(QLatin1String("abc")));
        QCOMPARE(m_link->readLine(line, limits(100)), ReadStatus::TimedOut);
        QCOMPARE(line, QString());
    }

    void timeoutReturnsPartialText()
    {
        m_pty->write("12");
        QString line;
        QCOMPARE(m_link->readLine(line, limits(100)), ReadStatus::TimedOut);
        QCOMPARE(line, QStringLiteral("12"));
    }

    // A reply line that never ends is bounded: past MaxReplyLineBytes the read fails (the reply
    // is lost) instead of growing with the stream, and the link reads the next reply normally.
    void overlongReplyLineFails_data()
    {
        QTest::addColumn<bool>("fields");
        QTest::newRow("line") << false;
        QTest::newRow("fields") << true;
    }
    void overlongReplyLineFails()
    {
        QFETCH(bool, fields);
        QByteArray megabyte(1024 * 1024, 'x');
        for (qsizetype i = 7; i < megabyte.size(); i += 8)
            megabyte[i] = ','; // in field mode, a field every eight bytes
        std::atomic_bool written{false};
        std::thread writer([&] {
            m_pty->writeAll(megabyte + '\n');
            written = true;
        });
        QString line;
        ReplyFields replyFields;
        const ReadStatus status = fields ? m_link->readFields(replyFields, limits(10000))
                                         : m_link->readLine(line, limits(10000));
        // The rest of the flood is discarded before the next query; the link still works.
        while (!written) {
            m_link->discardInput();
            QThread::msleep(5);
        }
        writer.join();
        QThread::msleep(20);
        m_link->discardInput();
        QCOMPARE(status, ReadStatus::Failed);
        QVERIFY(line.size() <= MaxReplyLineBytes);
        QVERIFY(replyFields.size() <= MaxReplyLineBytes / 8 + 1);
        QVERIFY(m_link->errorString().contains(QLatin1String("longer than")));
        m_pty->write("next\n");
        QCOMPARE(m_link->readLine(line, limits(2000)), ReadStatus::Line);
        QCOMPARE(line, QStringLiteral("next"));
    }

    // A line of exactly the bound, then its LF, is still a reply.
    void longestReplyLineIsRead()
    {
        const QByteArray longest(MaxReplyLineBytes, '7');
        std::thread writer([&] { m_pty->writeAll(longest + "\n"); });
        QString line;
        QCOMPARE(m_link->readLine(line, limits(10000)), ReadStatus::Line);
        writer.join();
        QCOMPARE(line.size(), MaxReplyLineBytes);
    }

    // What waits on the line before a query (the rest of an earlier reply, an echo) is
    // discarded and counted, without waiting for more.
    void discardInputCountsWaitingBytes()
    {
        m_pty->write("stale;reply\n*TRG;MEAS?\n");
        QThread::msleep(50);
        QString line;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(m_link->discardInput(), qsizetype(23));
        QCOMPARE(m_link->discardInput(), qsizetype(0));
        QVERIFY(clock.elapsed() < 1000);
        // Bytes past a LF that a read left behind count too.
        m_pty->write("one\ntwo\n");
        QCOMPARE(m_link->readLine(line, limits(2000)), ReadStatus::Line);
        QThread::msleep(50);
        QCOMPARE(m_link->discardInput(), qsizetype(4));
        m_pty->write("fresh\n");
        QCOMPARE(m_link->readLine(line, limits(2000)), ReadStatus::Line);
        QCOMPARE(line, QStringLiteral("fresh"));
    }

    void sendLineWritesTextCrLf()
    {
        QVERIFY(m_link->sendLine(QStringLiteral("*IDN?")));
        QCOMPARE(m_pty->read(7), QByteArray("*IDN?\r\n"));
        QVERIFY(m_link->sendLine(QStringLiteral(":MEAS:ITEM 5,0")));
        QCOMPARE(m_pty->read(16), QByteArray(":MEAS:ITEM 5,0\r\n"));
    }

    void vanishedDeviceFailsTheRead()
    {
        m_pty->write("half");
        QThread::msleep(50);
        m_pty->hangUp();
        QString line;
        QCOMPARE(m_link->readLine(line, limits(2000)), ReadStatus::Failed);
    }

    void openAndClose()
    {
        SerialLink link;
        QVERIFY(!link.openPort(8));
        QVERIFY(!link.openPort(-1));
        QVERIFY(!link.isOpen());
        QVERIFY(!link.openDevice(QStringLiteral("/dev/no-such-serial-device")));
        QVERIFY(!link.isOpen());
        QVERIFY(!link.sendLine(QStringLiteral("*IDN?")));

        m_link->closePort();
        QVERIFY(!m_link->isOpen());
        m_link->closePort();
        QVERIFY(!m_link->isOpen());
        QString line;
        QCOMPARE(m_link->readLine(line, limits(100)), ReadStatus::Failed);
        // The same device opens again after a close.
        QVERIFY(m_link->openDevice(m_pty->path()));
        m_pty->write("again\n");
        QCOMPARE(m_link->readLine(line, limits(2000)), ReadStatus::Line);
        QCOMPARE(line, QStringLiteral("again"));
    }

    // A port that cannot be opened says why, with the line of advice that goes after the
    // "cannot be opened" message.
    void deviceInUseByAnotherOpen()
    {
        SerialLink second;
        QVERIFY(!second.openDevice(m_pty->path())); // m_link holds it
        QCOMPARE(second.openFailure(), PortOpenFailure::Busy);
        QCOMPARE(second.openAdvice(),
                 QString::fromLatin1(PortOpenAdvice::BusyText).arg(m_pty->path()));
        QVERIFY(second.openAdvice().contains(QLatin1String("another program has it open")));
        // Once the first holder lets go, the device opens.
        m_link->closePort();
        QVERIFY(second.openDevice(m_pty->path()));
        QCOMPARE(second.openFailure(), PortOpenFailure::None);
        QVERIFY(second.openAdvice().isEmpty());
    }

    void deviceWithoutPermission()
    {
        TestDevice device;
        QVERIFY(device.forbid());
        const QString group = PortOpenAdvice::deviceGroup(device.path()); // "tty" as a rule
        SerialLink link;
        {
            Unprivileged::Scope asNobody;
            QVERIFY(!link.openDevice(device.path()));
        }
        QCOMPARE(link.openFailure(), PortOpenFailure::Permission);
        const QString advice = link.openAdvice();
        QVERIFY(!advice.contains(QLatin1Char('\n'))); // one line
        // A group to join is named with the command; root's group admits nobody else.
        if (group == QLatin1String("root")) {
            QCOMPARE(advice, QString::fromLatin1(PortOpenAdvice::RootGroupText).arg(device.path()));
            return;
        }
        QCOMPARE(advice,
                 QString::fromLatin1(PortOpenAdvice::PermissionText).arg(device.path(), group));
        QVERIFY2(advice.contains(QStringLiteral("usermod -aG %1 $USER").arg(group)),
                 qPrintable(advice));
        QVERIFY(advice.contains(QLatin1String("log in again")));
    }

    void otherFailuresGiveNoAdvice()
    {
        SerialLink link;
        QVERIFY(!link.openDevice(QStringLiteral("/dev/no-such-serial-device")));
        QCOMPARE(link.openFailure(), PortOpenFailure::NoDevice);
        QVERIFY(link.openAdvice().isEmpty());
        QCOMPARE(PortOpenAdvice::classify(QSerialPort::NoError, QString()), PortOpenFailure::None);
        QCOMPARE(PortOpenAdvice::classify(QSerialPort::UnsupportedOperationError, QString()),
                 PortOpenFailure::Other);
        // A device that is not there points to the usual group of serial ports; one owned by
        // root's group is named as it is, and the advice says that group admits nobody.
        QCOMPARE(PortOpenAdvice::deviceGroup(QStringLiteral("/")), QStringLiteral("root"));
        QCOMPARE(PortOpenAdvice::adviceFor(PortOpenFailure::Permission, QStringLiteral("/")),
                 QString::fromLatin1(PortOpenAdvice::RootGroupText).arg(QStringLiteral("/")));
        QVERIFY(PortOpenAdvice::adviceFor(PortOpenFailure::Permission, QStringLiteral("/"))
                    .contains(QLatin1String("udev rule")));
        QCOMPARE(PortOpenAdvice::deviceGroup(QStringLiteral("/dev/no-such-serial-device")),
                 QStringLiteral("dialout"));
        // Any other group is named as it is (a file given the group of serial ports, gid 20
        // on Debian, when the test may change its group).
        QTemporaryFile file;
        QVERIFY(file.open());
        if (::geteuid() == 0)
            QCOMPARE(::chown(file.fileName().toLocal8Bit().constData(), uid_t(-1), 20), 0);
        const QString group = QFileInfo(file.fileName()).group();
        QVERIFY(!group.isEmpty() && group != QLatin1String("root"));
        QCOMPARE(PortOpenAdvice::deviceGroup(file.fileName()), group);
    }

    void portEntryNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::newRow("COM1") << "COM1" << 0;
        QTest::newRow("lower case") << "com8" << 7;
        QTest::newRow("COM9 is no entry") << "COM9" << -1;
        QTest::newRow("COM0") << "COM0" << -1;
        QTest::newRow("COM10") << "COM10" << -1;
        QTest::newRow("device path") << "/dev/ttyS0" << -1;
    }
    void portEntryNames()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        QCOMPARE(PortCatalogue::indexOfComName(name), index);
        if (index >= 0)
            QCOMPARE(PortCatalogue::comName(index), name.toUpper());
        QVERIFY(PortCatalogue::devicePath(-1).isEmpty());
        QVERIFY(PortCatalogue::devicePath(PortCatalogue::EntryCount).isEmpty());
        // Each entry shows the device it maps to, or that there is none.
        const QString device = PortCatalogue::devicePath(2);
        QCOMPARE(PortCatalogue::menuText(2),
                 QStringLiteral("COM3 (%1)")
                     .arg(device.isEmpty() ? QStringLiteral("no device") : device));
    }

    // The eight entries from one scan: devices beyond the eighth are not offered.
    void menuTextsOfOneScan_data()
    {
        QTest::addColumn<QStringList>("devices");
        QTest::addColumn<int>("withDevice");
        QTest::newRow("none") << QStringList() << 0;
        QTest::newRow("two") << QStringList{"/dev/ttyUSB0", "/dev/ttyS0"} << 2;
        QStringList ten;
        for (int i = 0; i < 10; ++i)
            ten.append(QStringLiteral("/dev/ttyS%1").arg(i));
        QTest::newRow("ten") << ten << 8;
    }
    void menuTextsOfOneScan()
    {
        QFETCH(QStringList, devices);
        QFETCH(int, withDevice);
        const QStringList texts = PortCatalogue::menuTexts(devices);
        QCOMPARE(texts.size(), PortCatalogue::EntryCount);
        for (int i = 0; i < PortCatalogue::EntryCount; ++i)
            QCOMPARE(texts[i], QStringLiteral("COM%1 (%2)")
                                   .arg(i + 1)
                                   .arg(i < withDevice ? devices[i] : QStringLiteral("no device")));
    }

private:
    static ReadLimits limits(int timeoutMs)
    {
        ReadLimits l;
        l.timeoutMs = timeoutMs;
        return l;
    }

    std::unique_ptr<PseudoTerminal> m_pty;
    std::unique_ptr<SerialLink> m_link;
};

QTEST_GUILESS_MAIN(tst_SerialLink)
#include "tst_seriallink.moc"
