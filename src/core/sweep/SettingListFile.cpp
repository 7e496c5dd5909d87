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
    if (!QFileInfo::exists(path))
        return ReadResult::Missing;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReadResult::Failed;
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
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
