#pragma once

#include "core/types/SweepMode.h"

#include <QString>

// ModeCaptions: the sweep window's caption ("Frequency Characteristics", ...).
QString sweepModeCaption(SweepMode mode);
// SettingNames: heads the setting column of files and sheets ("Frequency", "Voltage", "Current").
QString sweepSettingName(SweepMode mode);
// SheetBaseNames: names the worksheets a run creates.
QString sweepSheetBaseName(SweepMode mode);
// The horizontal axis title of a sweep's charts: the setting name and its unit
// ("Frequency(Hz)", "Voltage(V)", "Current(A)").
QString sweepAxisTitle(SweepMode mode);
