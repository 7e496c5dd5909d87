#pragma once

#include "core/store/SettingKey.h"

#include <QList>

// Every key of the settings store, one row each. Per-mode rows take the sweep mode n
// (0 frequency, 1 voltage V mode, 2 voltage CV mode, 3 current CC mode) appended as digits;
// several of their texts end with a blank and some do not, and both forms are exact.
// The main window's placement ("Form Main") is read and written by ConfigStore's own code,
// because its defaults come from the screen size.
namespace SettingKeys {

inline constexpr const char *Configuration = "Configuration";
inline constexpr const char *Version = "Version";

using K = SettingKind;

inline constexpr SettingKey VersionNumber{Version, "Number", false, K::Double, 0};

inline constexpr SettingKey ComPort{Configuration, "Comm", false, K::Int16, 0};
// A device path chosen in place of the eight port entries.
inline constexpr SettingKey ComDevice{Configuration, "Comm Device", false, K::Text, 0};
// Our own: the catalogue of runs, empty for the SQLite file in the data folder, or a lab
// server's postgresql:// address (a password in it only while this file is private).
inline constexpr SettingKey Catalogue{Configuration, "Catalogue", false, K::Text, 0};
inline constexpr SettingKey MeasItem{Configuration, "Meas Item", false, K::Int16, 5};
inline constexpr SettingKey ParameterCount{Configuration, "Parameter Count", false, K::Int16, 2};

// Sweep options per mode. The default list file depends on the program's folder and the mode,
// so ConfigStore supplies it.
inline constexpr SettingKey ScanMeasMethod{Configuration, "ScanMeas Method ", true, K::Int16, 1};
inline constexpr SettingKey ScanMeasFile{Configuration, "ScanMeas File ", true, K::Text, 0};
inline constexpr SettingKey ScanMeasInterval{Configuration, "ScanMeas Interval ", true, K::Single,
                                             0};
inline constexpr SettingKey ScanMeasMonitor{Configuration, "ScanMeas Monitor ", true, K::Int16, 0};
inline constexpr SettingKey ScanMeasContinuous{Configuration, "ScanMeas Continuous", true, K::Int16,
                                               0};
inline constexpr SettingKey ScanMeasContinuousCount{Configuration, "ScanMeas Continuous Count",
                                                    true, K::Int16, 1};
inline constexpr SettingKey ScanMeasContinuousInterval{Configuration,
                                                       "ScanMeas Continuous Interval", true,
                                                       K::Int16, 0};
// The sweep's send-settings choice shares its stem with the interval window's key.
inline constexpr SettingKey ScanOutputSetup{Configuration, "TimeMeas Output Setup", true, K::Int16,
                                            1};
// Our own: the note the operator gives a run of the mode, kept for its next run.
inline constexpr SettingKey ScanMeasNote{Configuration, "ScanMeas Note ", true, K::Text, 0};

// Interval measurement.
inline constexpr SettingKey TimeMeasMethod{Configuration, "TimeMeas Method", false, K::Int16, 1};
inline constexpr SettingKey TimeMeasCount{Configuration, "TimeMeas Count", false, K::Int16, 0};
inline constexpr SettingKey TimeMeasInterval{Configuration, "TimeMeas Interval", false, K::Single,
                                             0};
inline constexpr SettingKey TimeMeasMonitor{Configuration, "TimeMeas Monitor", false, K::Int16, 0};
inline constexpr SettingKey TimeMeasOutputSetup{Configuration, "TimeMeas Output Setup", false,
                                                K::Int16, 1};
inline constexpr SettingKey TimeMeasNote{Configuration, "TimeMeas Note", false, K::Text, 0};

// Single acquisition.
inline constexpr SettingKey SingleMeasMethod{Configuration, "SingleMeas Method", false, K::Int16,
                                             1};
inline constexpr SettingKey SingleMeasFile{Configuration, "SingleMeas File", false, K::Text, 0};
inline constexpr SettingKey SingleMeasTrigger{Configuration, "SingleMeas Trigger", false, K::Int16,
                                              0};
inline constexpr SettingKey SingleMeasMonitor{Configuration, "SingleMeas Monitor", false, K::Int16,
                                              0};
inline constexpr SettingKey SingleMeasNote{Configuration, "SingleMeas Note", false, K::Text, 0};

// Graph. The axis inversion key begins with a blank and spells "asis": kept exactly so existing
// stores still match.
// Our own: the value window's trend strips shown (1) or not (0).
inline constexpr SettingKey ValueTrend{Configuration, "Value Trend", false, K::Int16, 0};
inline constexpr SettingKey GraphOnOff{Configuration, "Graph OnOff", false, K::Int16, 0};
inline constexpr SettingKey GraphXAxisLog{Configuration, "Graph X axis Log", false, K::Int16, 0};
inline constexpr SettingKey GraphYAxisLog{Configuration, "Graph Y axis Log", false, K::Int16, 0};
inline constexpr SettingKey GraphY2AxisLog{Configuration, "Graph Y2 axis Log", false, K::Int16, 0};
inline constexpr SettingKey GraphCcplot{Configuration, "Graph Ccplot", false, K::Int16, 0};
inline constexpr SettingKey GraphYAxisInv{Configuration, " Graph Y asis Inv", false, K::Int16, 1};
inline constexpr SettingKey GraphParaAxis[] = {
    {Configuration, "Graph Para1 Axis", false, K::Int16, 0},
    {Configuration, "Graph Para2 Axis", false, K::Int16, 0},
    {Configuration, "Graph Para3 Axis", false, K::Int16, 0},
    {Configuration, "Graph Para4 Axis", false, K::Int16, 0},
};

// Auto setup inputs, one group of four per sweep mode (the current sweep is spelled "CCVolt").
struct SweepAutoKeys {
    SettingKey start;
    SettingKey end;
    SettingKey num;
    SettingKey mode;
};
inline constexpr SweepAutoKeys SweepAuto[] = {
    {{Configuration, "Sweep Freq Start", false, K::Double, -1},
     {Configuration, "Sweep Freq End", false, K::Double, -1},
     {Configuration, "Sweep Freq Num", false, K::Int32, 1},
     {Configuration, "Sweep Freq Mode", false, K::Int16, 0}},
    {{Configuration, "Sweep VVolt Start", false, K::Double, -1},
     {Configuration, "Sweep VVolt End", false, K::Double, -1},
     {Configuration, "Sweep VVolt Num", false, K::Int32, 1},
     {Configuration, "Sweep VVolt Mode", false, K::Int16, 0}},
    {{Configuration, "Sweep CVVolt Start", false, K::Double, -1},
     {Configuration, "Sweep CVVolt End", false, K::Double, -1},
     {Configuration, "Sweep CVVolt Num", false, K::Int32, 1},
     {Configuration, "Sweep CVVolt Mode", false, K::Int16, 0}},
    {{Configuration, "Sweep CCVolt Start", false, K::Double, -1},
     {Configuration, "Sweep CCVolt End", false, K::Double, -1},
     {Configuration, "Sweep CCVolt Num", false, K::Int32, 1},
     {Configuration, "Sweep CCVolt Mode", false, K::Int16, 0}},
};

} // namespace SettingKeys

// Every row above, for code that walks the whole vocabulary (the version entry included).
QList<const SettingKey *> allSettingKeys();
