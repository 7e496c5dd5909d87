#include "core/output/RunRecoveryFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <atomic>

namespace {
QString lockPath(const QString &csvPath) { return csvPath + QStringLiteral(".lock"); }
QString savedMarkerPath(const QString &csvPath) { return csvPath + QStringLiteral(".saved"); }
QString cataloguedMarkerPath(const QString &csvPath)
{
    return csvPath + QStringLiteral(".catalogued");
}

void removeCopy(const QString &csvPath)
{
    QFile::remove(csvPath);
    QFile::remove(savedMarkerPath(csvPath));
    QFile::remove(cataloguedMarkerPath(csvPath));
}
} // namespace

RunRecoveryFile::RunRecoveryFile() = default;

RunRecoveryFile::~RunRecoveryFile() { close(false); }

QString RunRecoveryFile::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/talvo-lcr/runs");
}

bool RunRecoveryFile::runAlive(const QString &csvPath)
{
    if (!QFileInfo::exists(lockPath(csvPath)))
        return false;
    QLockFile lock(lockPath(csvPath));
    // Only a lock whose process is gone is stale, however long the run has been going.
    lock.setStaleLockTime(0);
    if (lock.tryLock(0)) {
        lock.unlock(); // a stale lock of a run that died: taken and removed
        return false;
    }
    // Held by a running process, or unreadable: the run is taken as alive.
    return true;
}

void RunRecoveryFile::prune(const QString &dirPath, const QDateTime &now)
{
    QDir dir(dirPath);
    // Newest first by name (the names start with the time).
    const QStringList names =
        dir.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name | QDir::Reversed);
    const QDateTime tooOld = now.addDays(-DaysKept);
    int elsewhereKept = 0;
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        if (runAlive(path))
            continue;
        // Only a copy whose rows are both in their sheet and in the catalogue.
        if (!QFileInfo::exists(savedMarkerPath(path)) ||
            !QFileInfo::exists(cataloguedMarkerPath(path)))
            continue;
        const bool old = QFileInfo(path).lastModified() < tooOld;
        if (old || ++elsewhereKept > FilesKept)
            removeCopy(path);
    }
}

void RunRecoveryFile::markCatalogued(const QString &csvPath)
{
    if (QFileInfo::exists(csvPath))
        QFile(cataloguedMarkerPath(csvPath)).open(QIODevice::WriteOnly);
}

bool RunRecoveryFile::open(const QString &baseName)
{
    close(false);
    m_problem.clear();
    m_path.clear();
    const QString dirPath = folder();
    QDir dir(dirPath);
    if (!dir.mkpath(QStringLiteral(".")))
        return failed(QStringLiteral("the folder %1 cannot be made").arg(dirPath));
    prune(dirPath);
    QString safeName = baseName;
    safeName.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("-"));
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    // Two runs of one process may start within the same millisecond: a sequence number keeps
    // their files apart.
    static std::atomic<int> sequence{0};
    const QString path = dir.filePath(QStringLiteral("%1-%2-%3-%4.csv")
                                          .arg(stamp, safeName)
                                          .arg(QCoreApplication::applicationPid())
                                          .arg(++sequence));
    // The lock first: no other run ever sees the new copy without it.
    m_lock = std::make_unique<QLockFile>(lockPath(path));
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        m_lock.reset();
        return failed(QStringLiteral("the folder %1 may not be written to").arg(dirPath));
    }
    m_path = path;
    if (!m_file.open(path, TextResultFile::OpenMode::Append)) {
        const QString reason = m_file.errorString();
        m_lock.reset();
        return failed(QStringLiteral("%1 cannot be created (%2)").arg(path, reason));
    }
    return true;
}

bool RunRecoveryFile::writeHead(const QVector<QStringList> &settingsRows, const QStringList &header)
{
    for (const QStringList &row : settingsRows)
        if (!writeRow(row))
            return false;
    return writeRow(header);
}

bool RunRecoveryFile::writeRow(const QStringList &cells)
{
    if (!m_problem.isEmpty())
        return false;
    if (m_file.writeFields(cells))
        return true;
    return failed(
        QStringLiteral("%1 cannot be written (%2)").arg(m_file.path(), m_file.errorString()));
}

QString RunRecoveryFile::path() const { return m_problem.isEmpty() ? m_path : QString(); }

void RunRecoveryFile::close(bool rowsElsewhere)
{
    if (!m_file.isOpen())
        return;
    const QString path = m_file.path();
    m_file.close();
    if (QFileInfo(path).size() == 0) {
        QFile::remove(path); // nothing could be written: no empty file is left behind
    } else if (rowsElsewhere && m_problem.isEmpty()) {
        QFile marker(savedMarkerPath(path));
        marker.open(QIODevice::WriteOnly);
    }
    m_lock.reset(); // the lock file goes with it
}

bool RunRecoveryFile::failed(const QString &reason)
{
    if (m_problem.isEmpty())
        m_problem = reason;
    return false;
}
