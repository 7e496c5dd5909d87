#pragma once

#include <QString>

// What the build knows about the program: its version and where an installation keeps its data.
namespace BuildInfo {

// The project version in the form the program shows it: 4.3 is "4.03E" (the minor number in two
// digits, "E" for the English edition), the same as the message text of Version Info.
QString versionText();
// The installed data folder (help page) relative to the folder of the installed programs:
// "../share/talvo-lcr".
QString dataFolderFromBin();

} // namespace BuildInfo
