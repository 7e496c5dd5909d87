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
// The device that entry index opens; empty when there is none.
QString devicePath(int index);
// Menu texts: "COM1" or "COM1 (/dev/ttyUSB0)".
QString menuText(int index);
// "COM3" (case-insensitive) gives 2; anything else -1.
int indexOfComName(const QString &name);

} // namespace PortCatalogue
