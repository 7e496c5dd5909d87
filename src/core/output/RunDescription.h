#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

// What a run is, known before its first reading: handed with the run's header to the outputs
// that keep a run whole (the catalogue) rather than only its rows.
enum class RunKind {
    Sweep,
    Interval,
    Single, // the single acquisitions of one opening of the single window, or one `measure`
};

struct RunDescription {
    RunKind kind = RunKind::Sweep;
    QString mode;                       // sweep: "frequency", "voltage", "cv", "current"; interval:
                                        // "fixed"; single: "single"
    QString identity;                   // the meter's identification reply as received
    QString model;                      // the model name of that reply
    QStringList parameters;             // parameter words of the value columns, in order
    QStringList units;                  // the unit of each of those columns ("" for none)
    QString settingName;                // the swept quantity's column; empty: none
    bool timeColumn = false;            // the result file starts each row with the clock time
    bool monitor = false;               // the run reads the voltage and current monitor values
    QStringList settingValues;          // the setting list of a sweep
    QVector<QStringList> settingsBlock; // name and value of each setting row
    QString destination;                // the destination's word ("file", "new-sheet", "cursor")
    QString note;                       // the operator's note for the run; may be empty
    QDateTime start;                    // when the run began (local time)
};
