#pragma once

#include <QFile>
#include <QString>

// A comma-separated result file. Pieces of a line are written as soon as they are known and
// go to the system at once; lines end with CR LF whatever the platform. So a crash or a pulled
// cable loses nothing that was measured. After the first failure every call returns false and
// the error string says why (until clearError).
class TextResultFile
{
public:
    enum class OpenMode { Replace, Append };

    bool open(const QString &path, OpenMode mode);
    // Takes over an already opened device (standard output of the command-line tool).
    bool openStdout();
    bool isOpen() const { return m_file.isOpen(); }
    bool write(const QString &piece);
    bool endLine();
    bool writeLine(const QString &line) { return write(line) && endLine(); }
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

    QFile m_file;
    bool m_failed = false;
    QString m_error;
};
