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
// No office program at the path looked at: the message, that path and how to get one.
inline QString notInstalledMessage(const QString &program)
{
    return notFoundMessage() +
           QStringLiteral(
               "\nNo office program at %1: install the Debian package "
               "libreoffice-calc (sudo apt install libreoffice-calc), or set "
               "TALVO_LCR_SOFFICE to the soffice program of another installation.")
               .arg(program);
}
// The spreadsheet program stopped answering during a run; the run itself went on.
inline QString stoppedAnsweringMessage()
{
    return name() + QStringLiteral(" stopped answering; the rows after that were not written.");
}
// This program's own part that drives the spreadsheet program (a module) cannot be loaded:
// what the loader said follows.
inline QString moduleMissingMessage(const QString &reason)
{
    return QStringLiteral("The output to ") + name() +
           QStringLiteral(" is not available (its module is missing or broken): ") + reason;
}
// The program was there but its start failed: the reason follows.
inline QString startFailedMessage(const QString &reason)
{
    return name() + QStringLiteral(" could not be started: ") + reason;
}
// Where the rows a sheet lacks can be found: the recovery file, or (empty) that the run has
// none that holds them; never a file without the rows.
inline QString recoveryText(const QString &recoveryFile)
{
    if (recoveryFile.isEmpty())
        return QStringLiteral(" The run has no recovery copy that holds them.");
    return QStringLiteral(" Every row measured is in %1").arg(recoveryFile);
}
// The program went away, or the run's workbook or sheet was closed, during a run: the rows
// from `missingFrom` on are not in the sheet.
inline QString sheetLostMessage(qint64 missingFrom, const QString &recoveryFile)
{
    return name() +
           QStringLiteral(
               " went away during the run (the office ended, or the workbook or "
               "sheet was closed): the sheet lacks the rows from data row %1 on.")
               .arg(missingFrom) +
           recoveryText(recoveryFile);
}
// The run's recovery copy cannot be kept (the reason follows); the run goes on.
inline QString recoveryLostMessage(const QString &reason)
{
    return QStringLiteral(
               "The recovery copy of this run cannot be kept: %1. The run goes on; rows that "
               "do not reach the sheet are not kept anywhere else.")
        .arg(reason);
}
// The user closed the run's workbook during the run: the rows from `missingFrom` on were not
// written to it.
inline QString workbookClosedMessage(qint64 missingFrom, const QString &recoveryFile)
{
    return QStringLiteral(
               "The workbook of the run was closed in %1 during the run: the rows "
               "from data row %2 on were not written to it.")
               .arg(name())
               .arg(missingFrom) +
           recoveryText(recoveryFile);
}
// The run's sheet has no row left for the rows from `missingFrom` on.
inline QString sheetFullMessage(const QString &sheet, qint64 missingFrom,
                                const QString &recoveryFile)
{
    return QStringLiteral(
               "The sheet \"%1\" is full (%2 holds 1,048,576 rows in a sheet): it "
               "lacks the rows from data row %3 on.")
               .arg(sheet, name())
               .arg(missingFrom) +
           recoveryText(recoveryFile);
}
// A cursor run whose cursor is on a sheet that another run of the program is writing.
inline QString cursorOnRunSheetMessage(const QString &sheet)
{
    return QStringLiteral(
               "The cursor is on the sheet \"%1\", which another run is writing: "
               "choose a cell on another sheet or workbook, or wait until that run "
               "ends.")
        .arg(sheet);
}
// --sheet cursor when no office is open for the user to see the cursor in.
inline QString cursorNeedsOpenOffice()
{
    return QStringLiteral("--sheet cursor writes at the cursor of a workbook open in ") + name() +
           QStringLiteral(
               ", and none is open: the office would be started for this run alone "
               "and nobody would see the rows. Use --sheet new --workbook-out FILE.");
}
// A chart that was asked for could not be made.
inline QString chartFailedMessage(const QString &reason)
{
    return QStringLiteral("The chart could not be made in ") + name() + QStringLiteral(": ") +
           reason;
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
