#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What a test reads back from a file the program wrote.

// The file's bytes; empty when it cannot be read.
QByteArray fileBytes(const QString &path);
// The file's lines, each ended by CR LF in the file (the last line end dropped); empty when it
// cannot be read.
QStringList fileLines(const QString &path);
