/*
 * Sorts a failed port open into a cause and words the advice for it. classify() takes the port's
 * error and, for a permission error, asks the file system as well; adviceFor() then picks the
 * text, using deviceGroup() on Linux to name the group.
 */
#include "core/link/PortOpenFailure.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#endif

namespace PortOpenAdvice {

namespace {
// True when the device file itself refuses this user reading and writing. The effective ids
// count (AT_EACCESS), as they do for the open that failed.
bool accessRefused(const QString &path)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    // errno is read only after a failed call, when it is meaningful. Another failure, such as a
    // path that has gone, does not count as a refusal, and classify() then answers Busy.
    return ::faccessat(AT_FDCWD, name.constData(), R_OK | W_OK, AT_EACCESS) != 0 && errno == EACCES;
#else
    Q_UNUSED(path);
    return false;
#endif
}
} // namespace

PortOpenFailure classify(QSerialPort::SerialPortError error, const QString &path)
{
    switch (error) {
        case QSerialPort::NoError:
            return PortOpenFailure::None;
        case QSerialPort::DeviceNotFoundError:
            return PortOpenFailure::NoDevice;
        case QSerialPort::PermissionError:
            return accessRefused(path) ? PortOpenFailure::Permission : PortOpenFailure::Busy;
        default:
            return PortOpenFailure::Other;
    }
}

QString deviceGroup(const QString &path)
{
    const QFileInfo info(path);
    // The path is resolved first so that a link under /dev/serial/by-id reports the group of the
    // device it leads to.
    const QString group = info.exists() ? QFileInfo(info.canonicalFilePath()).group() : QString();
    return group.isEmpty() ? QStringLiteral("dialout") : group;
}

QString adviceFor(PortOpenFailure failure, const QString &path)
{
    switch (failure) {
        case PortOpenFailure::Permission: {
#ifdef Q_OS_LINUX
            const QString group = deviceGroup(path);
            if (group == QLatin1String("root"))
                return QString::fromLatin1(RootGroupText).arg(path);
            // The two-argument arg() fills both places where the text has %2.
            return QString::fromLatin1(PermissionText).arg(path, group);
#else
            return QString::fromLatin1(PermissionTextElsewhere).arg(path);
#endif
        }
        case PortOpenFailure::Busy:
            return QString::fromLatin1(BusyText).arg(path);
        default:
            return {};
    }
}

} // namespace PortOpenAdvice
