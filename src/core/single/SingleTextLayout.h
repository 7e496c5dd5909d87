#pragma once

#include "core/link/LineChannel.h"

#include <QStringList>

// The comma-separated layout of a single acquisition file: at the first acquisition of each
// opening a header of the parameter names, then one line per acquisition with the reply texts
// as received. No time column, no units. Lines are returned without their CR LF.
namespace SingleTextLayout {

// The parameter names separated by ",", then ",Vmoni,Imoni" with monitor.
QString headerLine(const QStringList &captions, bool monitor);
// The first valueCount reply texts separated by ",", then "," voltage monitor ","
// current monitor with monitor.
QString rowLine(const ReplyFields &values, int valueCount, bool monitor,
                const ReplyFields &monitorValues);

} // namespace SingleTextLayout
