#include "TestPaths.h"

#include <QDir>

QString freshTestDir(const QString &name)
{
    QString root = qEnvironmentVariable("LCR_TEST_TMP");
    if (root.isEmpty())
        root = QDir::tempPath() + QStringLiteral("/lcr-tests");
    QDir dir(root + QLatin1Char('/') + name);
    // Clears what an earlier run left under this name, so tests that share a name would delete
    // each other's files.
    dir.removeRecursively();
    dir.mkpath(QStringLiteral("."));
    return dir.absolutePath();
}
