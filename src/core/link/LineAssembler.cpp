/*
 * Turns raw bytes into one line of text or a list of fields. A begin call chooses the target and
 * resets the state; feed() may then be called repeatedly, as a reply can arrive in pieces. The
 * target is held by pointer and must outlive the feeding.
 */
#include "core/link/LineAssembler.h"

void LineAssembler::beginLine(QString *text)
{
    m_text = text;
    m_fields = nullptr;
    m_complete = false;
    m_overlong = false;
    m_lineBytes = 0;
    m_text->clear();
}

void LineAssembler::beginFields(ReplyFields *fields)
{
    m_text = nullptr;
    m_fields = fields;
    m_field = 0;
    m_complete = false;
    m_overlong = false;
    m_lineBytes = 0;
    // append() writes to element 0 without a check, so that element has to exist.
    if (m_fields->isEmpty())
        m_fields->append(QString());
    else
        (*m_fields)[0].clear();
}

qsizetype LineAssembler::feed(const char *data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        if (byte == '\n') {
            m_complete = true;
            return i + 1;
        }
        // The LF is tested first and not counted, so a line of exactly MaxReplyLineBytes is still
        // accepted.
        if (++m_lineBytes > MaxReplyLineBytes) {
            m_overlong = true;
            return i;
        }
        if (byte >= 32)
            append(static_cast<char>(byte));
    }
    return size;
}

void LineAssembler::append(char byte)
{
    const QChar ch(static_cast<unsigned char>(byte)); // single-byte code page: Latin-1
    if (m_text) {
        m_text->append(ch);
        return;
    }
    // A separator opens the next field at once: "1,,2" gives "1", an empty text and "2".
    if (byte == ';' || byte == ',') {
        ++m_field;
        // A reply with more fields than the caller's array grows it, so nothing is lost.
        if (m_field >= m_fields->size())
            m_fields->append(QString());
        else
            (*m_fields)[m_field].clear();
        return;
    }
    (*m_fields)[m_field].append(ch);
}

void LineAssembler::splitFields(const QString &line, ReplyFields &fields)
{
    LineAssembler assembler;
    assembler.beginFields(&fields);
    const QByteArray bytes = line.toLatin1();
    assembler.feed(bytes.constData(), bytes.size());
}
