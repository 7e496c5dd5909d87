/*
 * Compares a test's output with a stored file, or, when the environment variable is exactly 1,
 * overwrites that file and reports a match without comparing. Both modes resolve the name through
 * the same path function, and `why` is set only when the result is false.
 */
#include "GoldenFile.h"

#include <QDir>
#include <QFile>

namespace GoldenFile {

QString path(const QString &name) { return QStringLiteral(LCR_GOLDEN_DIR "/") + name; }

bool matches(const QString &name, const QByteArray &actual, QString *why)
{
    QFile file(path(name));
    if (qEnvironmentVariableIntValue("LCR_GOLDEN_WRITE") == 1) {
        if (!file.open(QIODevice::WriteOnly)) {
            *why = QStringLiteral("cannot write %1").arg(file.fileName());
            return false;
        }
        file.write(actual);
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("no reference file %1").arg(file.fileName());
        return false;
    }
    const QByteArray expected = file.readAll();
    if (expected == actual)
        return true;
    qsizetype at = 0;
    // Stops at the end of the shorter array, so when one is a prefix of the other the difference
    // lies at its length.
    while (at < expected.size() && at < actual.size() && expected.at(at) == actual.at(at))
        ++at;
    const qsizetype lineStart = expected.lastIndexOf('\n', at - 1) + 1;
    // With "a\nb\nc" expected and "a\nb\nx" written, `at` and `lineStart` are 4, two line ends
    // precede it, and the line is 3.
    const int line = int(expected.left(lineStart).count('\n')) + 1;
    *why = QStringLiteral("%1 differs at line %2:\n expected: %3\n actual:   %4")
               .arg(name)
               .arg(line)
               .arg(QString::fromLatin1(expected.mid(lineStart, 120).split('\n').first()),
                    QString::fromLatin1(actual.mid(lineStart, 120).split('\n').first()));
    return false;
}

} // namespace GoldenFile
