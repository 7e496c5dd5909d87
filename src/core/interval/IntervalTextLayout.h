#pragma once

#include "core/link/LineChannel.h"
#include "core/settings/InstrumentSettings.h"

#include <QStringList>
#include <QTime>

// The comma-separated layout of an interval result file: the nine settings lines when asked
// for, the header line, then one line per measurement. Nothing is quoted; the file header
// carries no units. Lines are returned without their CR LF.
namespace IntervalTextLayout {

// Name text (eight characters) "," value text.
QString settingLine(const SettingRow &row);
// "Measurement Time", "," and each parameter name, then ",Vmoni,Imoni" with monitor.
QString headerLine(const QStringList &captions, bool monitor);
// The clock time hh:mm:ss (24-hour), "," and each of the first valueCount reply texts as
// received, then "," voltage monitor "," current monitor with monitor.
QString rowLine(const QTime &time, const ReplyFields &values, int valueCount, bool monitor,
                const ReplyFields &monitorValues);

} // namespace IntervalTextLayout
