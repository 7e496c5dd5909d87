#pragma once

#include <QString>

// SweepMode: what a sweep varies. The mode number is also the digit of the per-mode keys of
// the store and the index of the Measure menu entry that opens the sweep window.
enum SweepMode : int {
    FrequencySweep = 0, // "FREQ " value
    VoltageSweepV = 1,  // "LEV V", then "LEV:VOLT " value
    VoltageSweepCV = 2, // "LEV CV", then "LEV:CVOLT " value
    CurrentSweepCC = 3, // "LEV CC", then "LEV:CCURR " value
};

inline bool isSweepMode(int mode) { return mode >= FrequencySweep && mode <= CurrentSweepCC; }

// ModeCaptions: the sweep window's caption ("Frequency Characteristics", ...).
QString sweepModeCaption(int mode);
// SettingNames: heads the setting column of files and sheets ("Frequency", "Voltage", "Current").
QString sweepSettingName(int mode);
// SheetBaseNames: names the worksheets a run creates.
QString sweepSheetBaseName(int mode);
// The horizontal axis title of a sweep's charts: the setting name and its unit
// ("Frequency(Hz)", "Voltage(V)", "Current(A)").
QString sweepAxisTitle(int mode);
