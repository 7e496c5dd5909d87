/*
 * Writes a run's settings, header and rows to a fresh CSV file in the user's data folder, after
 * trimming the old files there. open() has to succeed before writeHead() and writeRow(), which
 * hand each joined line to the TextResultFile it opened.
 */
#include "core/output/RunRecoveryFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

#include <atomic>

QString RunRecoveryFile::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/talvo-lcr/runs");
}

bool RunRecoveryFile::open(const QString &baseName)
{
    QDir dir(folder());
    if (!dir.mkpath(QStringLiteral(".")))
        return false;
    // Oldest first by name (the names start with the time); room for the new one.
    const QStringList old = dir.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
    // Makes room down to 99 old files: with 100 present only i = 0 meets 0 + 99 < 100, so one is
    // removed.
    for (qsizetype i = 0; i + FilesKept - 1 < old.size(); ++i)
        dir.remove(old.at(i));
    QString safeName = baseName;
    // Each run of other characters becomes one dash, so "Sheet 1/a" gives "Sheet-1-a". No path
    // separator gets into the file name, and no % sign that the later arg() calls could take for a
    // placeholder.
    safeName.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("-"));
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    // Two runs of one process may start within the same millisecond: a sequence number keeps
    // their files apart.
    static std::atomic<int> sequence{0};
    const QString name = QStringLiteral("%1-%2-%3-%4.csv")
                             .arg(stamp, safeName)
                             .arg(QCoreApplication::applicationPid())
                             .arg(++sequence);
    return m_file.open(dir.filePath(name), TextResultFile::OpenMode::Append);
}

bool RunRecoveryFile::writeHead(const QVector<QStringList> &settingsRows, const QStringList &header)
{
    bool ok = true;
    // writeLine() stands before the && so that a failed row does not keep the later ones from
    // being tried; the result still ends up false.
    for (const QStringList &row : settingsRows)
        ok = m_file.writeLine(row.join(QLatin1Char(','))) && ok;
    return m_file.writeLine(header.join(QLatin1Char(','))) && ok;
}

bool RunRecoveryFile::writeRow(const QStringList &cells)
{
    return m_file.writeLine(cells.join(QLatin1Char(',')));
}
