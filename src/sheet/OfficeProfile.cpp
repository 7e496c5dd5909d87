#include "sheet/OfficeProfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// An exclusive lock on `lockPath`, taken without waiting; -1 when another holds it or the file
// cannot be made. The lock ends when every copy of the descriptor is closed.
int tryLock(const QString &lockPath)
{
    const int fd =
        ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool removePath(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

} // namespace

OfficeProfile::~OfficeProfile()
{
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

QString OfficeProfile::defaultKeptPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/talvo-lcr/office-profile");
}

std::unique_ptr<OfficeProfile> OfficeProfile::claim(const QString &keptPath)
{
    std::unique_ptr<OfficeProfile> profile(new OfficeProfile);
    // The lock lies beside the profile, so that a damaged profile can be removed whole.
    if (QDir().mkpath(QFileInfo(keptPath).absolutePath())) {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            profile->m_lockFd = tryLock(keptPath + QStringLiteral(".lock"));
            if (profile->m_lockFd >= 0) {
                profile->m_path = keptPath;
                return profile;
            }
            if (waited.elapsed() >= ReleaseWaitMs)
                break;
            QThread::msleep(10);
        }
    }
    profile->m_fresh = std::make_unique<QTemporaryDir>();
    profile->m_path = profile->m_fresh->path();
    return profile;
}

bool OfficeProfile::renew() { return removePath(m_path); }
