#pragma once

#include <QByteArray>
#include <QString>

// Setting list files: one setting value per line, single-byte text, lines ended by CR LF.
namespace SettingListFile {

// The list text of a file's content: every line that is not empty, as it stands (blanks
// neither trimmed nor checked), followed by CR LF. A line ends at a CR, a CR LF pair or a
// LF alone, so files written on any platform read as the lines they show. A UTF-8 byte-order
// mark at the start is skipped.
QString listTextFromContent(const QByteArray &content);

enum class ReadResult { Loaded, Missing, Failed };

// Largest list file read: the largest valid list (32,760 values) takes well under a tenth of
// it, so any list the program accepts fits with room to spare.
inline constexpr qint64 MaxFileBytes = 4 * 1024 * 1024;

// ReadDataFromFile's file part: Missing when no file exists at path (not an error), Failed
// when it cannot be read, is not a regular file (a FIFO, a device such as /dev/zero: reading
// those could block or never end) or is larger than MaxFileBytes; listText is set only when
// Loaded. reason, when given, is set to why a read Failed.
ReadResult read(const QString &path, QString &listText, QString *reason = nullptr);

// WriteDataToFile's file part: the list text exactly as held, no line end added; replaces
// any content. False when the file cannot be written.
bool write(const QString &path, const QString &listText);

} // namespace SettingListFile
