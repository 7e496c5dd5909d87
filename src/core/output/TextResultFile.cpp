#include "core/output/TextResultFile.h"

#include "core/output/CsvField.h"

#include <cerrno>
#include <cstring>

#include <cstdio>

bool TextResultFile::open(const QString &path, OpenMode mode)
{
    close();
    m_failed = false;
    m_error.clear();
    m_file.setFileName(path);
    // Unbuffered: every line reaches the system as it is written, and a line that failed is
    // not kept back to reappear in front of a later one.
    const QIODevice::OpenMode flags =
        QIODevice::Unbuffered | QIODevice::WriteOnly |
        (mode == OpenMode::Append ? QIODevice::Append : QIODevice::Truncate);
    if (!m_file.open(flags))
        return fail();
    return true;
}

bool TextResultFile::openStdout()
{
    close();
    m_failed = false;
    m_error.clear();
    // By its descriptor, not through the C library's buffered stream: each line is then one
    // write call of its own, as for a file.
    if (!m_file.open(1, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail();
    return true;
}

bool TextResultFile::writeLine(const QString &line)
{
    // Result files are single-byte text; reply and list texts are plain ASCII.
    return writeBytes(line.toLatin1() + "\r\n");
}

bool TextResultFile::writeBytes(const QByteArray &bytes)
{
    if (m_failed || !m_file.isOpen())
        return fail();
    // Where the file ends before the line, to take back a line written in part.
    const qint64 before = m_file.isSequential() ? -1 : m_file.size();
    errno = 0;
    if (m_file.write(bytes) == bytes.size())
        return true;
    const int error = errno;
    // A write cut short reports no error of its own: the system's reason says why.
    const QString reason = m_file.error() != QFileDevice::NoError || error == 0
                               ? m_file.errorString()
                               : QString::fromLocal8Bit(std::strerror(error));
    fail(reason);
    if (before >= 0 && m_file.size() != before)
        m_file.resize(before);
    return false;
}

bool TextResultFile::writeFields(const QStringList &fields) { return writeLine(csvLine(fields)); }

void TextResultFile::close()
{
    if (m_file.isOpen()) {
        m_file.flush();
        m_file.close();
    }
}

bool TextResultFile::fail() { return fail(m_file.errorString()); }

bool TextResultFile::fail(const QString &reason)
{
    if (!m_failed) {
        m_failed = true;
        m_error = reason;
    }
    return false;
}
