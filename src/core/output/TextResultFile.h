#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

// A comma-separated result file. Each line goes to the system with its CR LF in one write
// call as soon as it is complete, so a crash, a kill or a pulled cable loses nothing that was
// measured and never leaves half a line; a write cut short (a full disk, the file-size limit)
// is taken back, so the file ends with its last whole line. Lines end with CR LF whatever the
// platform. After the first failure every call returns false and the error string says why
// (until clearError).
class TextResultFile
{
public:
    enum class OpenMode { Replace, Append };

    bool open(const QString &path, OpenMode mode);
    // Writes to the process's standard output (the command-line tool).
    bool openStdout();
    bool isOpen() const { return m_file.isOpen(); }
    // One complete line: text and CR LF in one write.
    bool writeLine(const QString &line);
    // Bytes that end with their own line end, in one write, taken back when cut short.
    bool writeBytes(const QByteArray &bytes);
    // One line of fields, each as csvField writes it (the one quoting rule of result files).
    bool writeFields(const QStringList &fields);
    void close();
    bool failed() const { return m_failed; }
    // Forgets a failure so that the next line is tried again (the file stays open).
    void clearError()
    {
        m_failed = false;
        m_error.clear();
    }
    QString errorString() const { return m_error; }
    QString path() const { return m_file.fileName(); }

private:
    bool fail();
    bool fail(const QString &reason);

    QFile m_file;
    bool m_failed = false;
    QString m_error;
};
