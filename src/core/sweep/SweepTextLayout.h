#pragma once

#include "core/settings/InstrumentSettings.h"

#include <QString>
#include <QStringList>
#include <QTime>

// The texts of a sweep result file: lines of fields separated by ",", nothing quoted.
namespace SweepTextLayout {

// A settings line: the name text (eight characters), "," and the value text.
QString settingsLine(const SettingRow &row);

// The header line: "Measurement Time," with the time column, the setting name, "," and each
// parameter caption (no unit), and ",Vmoni,Imoni" with the monitor values.
QString headerLine(const QString &settingName, const QStringList &captions, bool timeColumn,
                   bool monitor);

// The clock time of a row, hh:mm:ss (24-hour).
QString timeText(const QTime &time);

} // namespace SweepTextLayout
