#pragma once

#include <QString>
#include <QStringList>

// The eight port entries COM1 to COM8. On Windows entry i is the device COM(i+1);
// elsewhere entry i is the i-th serial device the system lists (USB adapters first,
// then built-in ports), and an entry with no device behind it fails to open.
namespace PortCatalogue {

constexpr int EntryCount = 8;

// "COM1" ... "COM8".
QString comName(int index);
// The serial devices the system lists, in entry order (one scan of the system's ports).
QStringList listedDevices();
// The device that entry index opens; empty when there is none.
QString devicePath(int index);
// Menu texts: "COM1 (/dev/ttyUSB0)" or "COM1 (no device)"; "COM1" on Windows.
QString menuText(int index);
// The texts of all eight entries for the devices of one scan (listedDevices()).
QStringList menuTexts(const QStringList &devices);
// Device paths to offer for a path of one's own: the stable names under /dev/serial/by-id
// first, then the devices the system lists.
QStringList deviceSuggestions();
// "COM3" (case-insensitive) gives 2; anything else -1.
int indexOfComName(const QString &name);

} // namespace PortCatalogue
