#include "core/output/TextResultFile.h"

#include <cstdio>

bool TextResultFile::open(const QString &path, OpenMode mode)
{
    close();
    m_failed = false;
    m_error.clear();
    m_file.setFileName(path);
    // Unbuffered: every piece reaches the system as it is written, and a piece that failed
    // is not kept back to reappear in front of a later line.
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
    if (!m_file.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail();
    return true;
}

bool TextResultFile::write(const QString &piece)
{
    if (m_failed || !m_file.isOpen())
        return fail();
    // Result files are single-byte text; reply and list texts are plain ASCII.
    const QByteArray bytes = piece.toLatin1();
    if (m_file.write(bytes) != bytes.size())
        return fail();
    return true;
}

bool TextResultFile::endLine()
{
    if (!write(QStringLiteral("\r\n")))
        return false;
    if (!m_file.flush())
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
