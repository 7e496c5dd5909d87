#include "core/sweep/SettingListFile.h"

#include <QFile>
#include <QFileInfo>

namespace SettingListFile {

QString listTextFromContent(const QByteArray &content)
{
    QString text;
    text.reserve(content.size() + content.size() / 4);
    qsizetype lineStart = 0;
    const qsizetype size = content.size();
    auto takeLine = [&](qsizetype end) {
        if (end > lineStart) {
            text += QString::fromLatin1(content.constData() + lineStart, end - lineStart);
            text += QLatin1String("\r\n");
        }
    };
    for (qsizetype i = 0; i < size; ++i) {
        const char c = content.at(i);
        if (c == '\r') {
            takeLine(i);
            if (i + 1 < size && content.at(i + 1) == '\n')
                ++i;
            lineStart = i + 1;
        } else if (c == '\n') {
            takeLine(i);
            lineStart = i + 1;
        }
    }
    takeLine(size);
    return text;
}

ReadResult read(const QString &path, QString &listText)
{
    const QFileInfo info(path);
    if (!info.exists())
        return ReadResult::Missing;
    if (!info.isFile() || info.size() > MaxFileBytes)
        return ReadResult::Failed;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReadResult::Failed;
    // Bounded even when the file grows while it is read, or reports no size (/proc).
    const QByteArray content = file.read(MaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError || content.size() > MaxFileBytes)
        return ReadResult::Failed;
    listText = listTextFromContent(content);
    return ReadResult::Loaded;
}

bool write(const QString &path, const QString &listText)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = listText.toLatin1();
    const bool written = file.write(bytes) == bytes.size();
    return file.flush() && written;
}

} // namespace SettingListFile
