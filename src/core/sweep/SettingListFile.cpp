/*
 * Moves a setting list between a file and the list text held by the program. read tests the path,
 * loads a bounded number of bytes and hands them to listTextFromContent, which rebuilds the lines
 * with uniform CR LF ends; write stores the text as Latin-1 bytes.
 */
#include "core/sweep/SettingListFile.h"

#include <QFile>
#include <QFileInfo>

namespace SettingListFile {

QString listTextFromContent(const QByteArray &content)
{
    QString text;
    text.reserve(content.size() + content.size() / 4);
    // A UTF-8 byte-order mark, as some editors put at the start of a saved file, is no part
    // of the first value.
    const qsizetype bomSize = content.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    qsizetype lineStart = bomSize;
    const qsizetype size = content.size();
    auto takeLine = [&](qsizetype end) {
        // Empty lines drop out here: 1, LF, LF, 2 becomes 1, CR LF, 2, CR LF.
        if (end > lineStart) {
            text += QString::fromLatin1(content.constData() + lineStart, end - lineStart);
            text += QLatin1String("\r\n");
        }
    };
    for (qsizetype i = bomSize; i < size; ++i) {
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
    // The last line may lack a line end; it still gets its CR LF.
    takeLine(size);
    return text;
}

ReadResult read(const QString &path, QString &listText, QString *reason)
{
    const auto failed = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return ReadResult::Failed;
    };
    const QFileInfo info(path);
    if (!info.exists())
        return ReadResult::Missing;
    // Tested ahead of open, because opening a FIFO can itself block.
    if (!info.isFile())
        return failed(
            QStringLiteral("it is not a regular file (a pipe, FIFO, device or "
                           "folder); a setting list is read from a file"));
    const QString tooLarge = QStringLiteral(
                                 "it is larger than %1 MiB, the largest setting list "
                                 "file read")
                                 .arg(MaxFileBytes / (1024 * 1024));
    if (info.size() > MaxFileBytes)
        return failed(tooLarge);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(file.errorString());
    // Bounded even when the file grows while it is read, or reports no size (/proc).
    const QByteArray content = file.read(MaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return failed(file.errorString());
    // The one byte asked for beyond the limit tells a file of exactly 4 MiB, which is accepted,
    // from a longer one.
    if (content.size() > MaxFileBytes)
        return failed(tooLarge);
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
    // flush stands first so that buffered bytes go out even after a short write, and an error that
    // shows up there also gives false.
    return file.flush() && written;
}

} // namespace SettingListFile
