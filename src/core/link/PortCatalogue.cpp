/*
 * Maps entry indexes 0 to 7 to device paths and menu texts, and COM names back to indexes. On
 * Windows the mapping is plain arithmetic; elsewhere it rests on a sorted port scan made afresh on
 * request, so an index can mean another device after one is plugged in or removed.
 */
#include "core/link/PortCatalogue.h"

#include <QDir>
#include <QRegularExpression>
#include <QSerialPortInfo>

#include <algorithm>

namespace PortCatalogue {

// USB adapters first (they carry a vendor id or a USB device name), then built-in ports,
// each group in the order of their device names.
QStringList listedDevices()
{
    QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    auto isUsb = [](const QSerialPortInfo &info) {
        const QString name = info.portName();
        return info.hasVendorIdentifier() || name.contains(QLatin1String("USB")) ||
               name.contains(QLatin1String("ACM")) || name.contains(QLatin1String("usb"));
    };
    std::stable_sort(ports.begin(), ports.end(),
                     [&](const QSerialPortInfo &a, const QSerialPortInfo &b) {
                         if (isUsb(a) != isUsb(b))
                             return isUsb(a);
                         // Paths compare as text, so /dev/ttyUSB10 comes before /dev/ttyUSB2.
                         return a.systemLocation() < b.systemLocation();
                     });
    QStringList devices;
    for (const QSerialPortInfo &info : ports)
        devices.append(info.systemLocation());
    return devices;
}

QString comName(int index) { return QStringLiteral("COM%1").arg(index + 1); }

QString devicePath(int index)
{
    if (index < 0 || index >= EntryCount)
        return {};
#ifdef Q_OS_WIN
    return comName(index);
#else
    // Past the end of the list value() gives an empty string, which entryText shows as "no
    // device".
    return listedDevices().value(index);
#endif
}

namespace {
QString entryText(int index, const QString &device)
{
#ifdef Q_OS_WIN
    Q_UNUSED(device);
    return comName(index);
#else
    return QStringLiteral("%1 (%2)").arg(comName(index),
                                         device.isEmpty() ? QStringLiteral("no device") : device);
#endif
}
} // namespace

QString menuText(int index) { return entryText(index, devicePath(index)); }

QStringList menuTexts(const QStringList &devices)
{
    // Devices past the eighth get no entry.
    QStringList texts;
    for (int i = 0; i < EntryCount; ++i)
        texts.append(entryText(i, devices.value(i)));
    return texts;
}

QStringList deviceSuggestions()
{
    QStringList paths;
#ifndef Q_OS_WIN
    const QDir byId(QStringLiteral("/dev/serial/by-id"));
    // The System filter is needed because these names link to device files; a missing directory
    // just gives no names.
    for (const QString &name : byId.entryList(QDir::System | QDir::Files, QDir::Name))
        paths.append(byId.filePath(name));
    paths.append(listedDevices());
#endif
    return paths;
}

int indexOfComName(const QString &name)
{
    // The digits 1 to 8 must stay in step with EntryCount; the anchors make "COM10" give -1
    // instead of matching as COM1.
    static const QRegularExpression pattern(QStringLiteral("^COM([1-8])$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(name);
    return match.hasMatch() ? match.captured(1).toInt() - 1 : -1;
}

} // namespace PortCatalogue
