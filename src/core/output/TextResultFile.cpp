#include "core/output/TextResultFile.h"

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
    if (m_failed || !m_file.isOpen())
        return fail();
    // Result files are single-byte text; reply and list texts are plain ASCII.
    const QByteArray bytes = line.toLatin1() + "\r\n";
    if (m_file.write(bytes) != bytes.size())
        return fail();
    return true;
}

void TextResultFile::close()
{
    if (m_file.isOpen()) {
        m_file.flush();
        m_file.close();
    }
}

bool TextResultFile::fail()
{
    if (!m_failed) {
        m_failed = true;
        m_error = m_file.errorString();
    }
    return false;
}
