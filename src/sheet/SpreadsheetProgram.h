#pragma once

#include <QString>

// The spreadsheet program this build drives, named in one place: every caption and message
// that names the program is built from it, so another backend shows its own name.
namespace SpreadsheetProgram {

inline constexpr auto Name = "LibreOffice Calc";

inline QString name() { return QString::fromLatin1(Name); }
// "LibreOffice Calc was not found on this system."
inline QString notFoundMessage()
{
    return name() + QStringLiteral(" was not found on this system.");
}
// The spreadsheet program stopped answering during a run; the run itself went on.
inline QString stoppedAnsweringMessage()
{
    return name() + QStringLiteral(" stopped answering; the rows after that were not written.");
}
// Captions of the destinations in the measurement windows and the notes that name them.
inline QString newSheetNote() { return QStringLiteral("(Create New Sheet)"); }
inline QString cursorNote() { return QStringLiteral("(Send to cursor position on Sheet)"); }
inline QString onlyWithNewSheet()
{
    return QStringLiteral("Only with ") + name() + QStringLiteral(" (Create New Sheet)");
}
inline QString sendToNewSheet()
{
    return QStringLiteral("Send to ") + name() + QStringLiteral(" (Create New Sheet)");
}
inline QString startingMessage()
{
    return QStringLiteral("Starting ") + name() + QStringLiteral("...");
}

} // namespace SpreadsheetProgram
