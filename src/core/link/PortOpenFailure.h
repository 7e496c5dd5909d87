#pragma once

#include <QSerialPort>
#include <QString>

// Why a port could not be opened, for the line of advice shown after "Exiting - COM port cannot
// be opened." (window program and command-line tool alike).
enum class PortOpenFailure {
    None,
    NoDevice,   // no device behind the entry, or no such path
    Permission, // the user may not read and write the device
    Busy,       // another program has the device open (its lock or exclusive use)
    Other,
};

namespace PortOpenAdvice {

// The lines of advice: %1 the device, %2 its group.
inline constexpr auto PermissionText =
    "You may not use %1: add yourself to its group \"%2\" (sudo usermod -aG %2 $USER), "
    "then log out and log in again.";
// A device whose group is root's admits no ordinary user through its group.
inline constexpr auto RootGroupText =
    "You may not use %1: its group is \"root\", which admits no other user; give it a group of "
    "yours with a udev rule, or run the program with sudo.";
inline constexpr auto PermissionTextElsewhere = "You may not use %1: ask for access to it.";
inline constexpr auto BusyText =
    "%1 is busy: another program has it open. Close that program, or choose another port.";

// Sorts a failed open of path: the serial port reports both a refused permission and a device
// in use as a permission error, so the device file's access rights tell them apart.
PortOpenFailure classify(QSerialPort::SerialPortError error, const QString &path);

// One line saying what to do, naming the device and, for a permission failure, its group;
// empty when there is no advice to give.
QString adviceFor(PortOpenFailure failure, const QString &path);

// The group that owns the device file (symbolic links followed); "dialout", the usual group of
// serial ports, when the device is not there to ask.
QString deviceGroup(const QString &path);

} // namespace PortOpenAdvice
