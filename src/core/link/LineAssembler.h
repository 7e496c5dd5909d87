#pragma once

#include "core/link/LineChannel.h"

#include <QByteArray>

// The byte rules of the link, shared by every LineChannel: LF ends the reply,
// other bytes below 32 are dropped, bytes of 32 and above (127 and above included)
// are kept as single-byte characters; in field mode ";" and "," end a field.
class LineAssembler
{
public:
    // Starts a line read into text (cleared).
    void beginLine(QString *text);
    // Starts a field read: fields[0] is cleared, later elements only when reached.
    void beginFields(ReplyFields *fields);

    // Consumes bytes from data until a LF has been consumed, the data ends or the line has
    // grown past MaxReplyLineBytes. Returns the number of bytes consumed; complete() tells
    // whether the LF was seen, overlong() whether the line was given up for its length.
    qsizetype feed(const char *data, qsizetype size);
    bool complete() const { return m_complete; }
    bool overlong() const { return m_overlong; }

    // Splits a line already read (control bytes dropped) into fields as ReadFields does.
    static void splitFields(const QString &line, ReplyFields &fields);

private:
    void append(char byte);

    QString *m_text = nullptr;
    ReplyFields *m_fields = nullptr;
    qsizetype m_field = 0;
    qsizetype m_lineBytes = 0; // bytes of the line so far, dropped control bytes included
    bool m_complete = false;
    bool m_overlong = false;
};
