#pragma once

#include "core/types/ModelIndex.h"
#include "core/types/SweepMode.h"

#include <QString>
#include <QStringList>
#include <QVector>

// MinLimit and MaxLimit: the accepted range of one setting value (Hz, V or A) for a model
// and sweep mode.
struct SweepLimits {
    double min = 0;
    double max = 0;
};

// A frequency band of the auto setup's rounding: values from `from` Hz up (to the next band)
// are rounded to multiples of `step`.
struct RoundingBand {
    double from = 0;
    double step = 1;
};

// Where a model's frequency and level meet: above `frequency` Hz the level is limited to
// `voltage` V or `current` A, and above those levels the frequency to `frequency`.
struct LevelBounds {
    double frequency = 0;
    double voltage = 0;
    double current = 0;
};

// Everything that differs between the meter models, one row per model.
struct MeterModel {
    ModelIndex index = ModelIndex::Other;
    QString name;    // as people call it: "7660", "7660 variant 16", "other"
    QString idnCode; // field 1 of the "*IDN?" reply; empty for the row of unknown models
    // Field 2 of the "*IDN?" reply when it tells this model apart from another of the same
    // code; empty when any variant will do.
    QString idnVariant;

    SweepLimits frequency; // Hz
    SweepLimits voltage;   // V, in V and in CV mode
    SweepLimits current;   // A, in CC mode

    // Range help of the sweep window (two lines separated by a CR): the frequency text in V
    // or CV mode and in CC mode, the voltage text and the current text.
    QString frequencyHelp;
    QString frequencyHelpCc;
    QString voltageHelp;
    QString currentHelp;

    // The setting ceiling: whether the frequency and level limit each other, and where.
    bool levelLimitsFrequency = false;
    LevelBounds levelBounds;

    // Auto setup rounding: frequency bands in ascending order (the first from 0), the steps of
    // voltage and current.
    QVector<RoundingBand> frequencyRounding;
    double voltageStep = 0.001;
    double currentStep = 0.00001;

    bool hasDelt = false;      // measures parameter 14 (Delt)
    bool hasCvMode = true;     // has the constant-voltage level mode
    bool takesScaleOff = true; // takes ":SCALE OFF" at start-up and "SCAL OFF" before runs
    bool takesCompOff = true;  // takes "COMP OFF" at start-up and before runs
    QStringList rangeNames;    // the names of "RANG?" replies 1, 2, ...

    SweepLimits limits(SweepMode mode) const;
    // The range help text for a mode, in CC level mode or another.
    QString rangeHelp(SweepMode mode, bool constantCurrent) const;
    // The step that a generated setting value x of a mode is rounded to.
    double roundingStep(SweepMode mode, double x) const;
};

// Every model, in the order of ModelIndex (the row of unknown models last).
const QVector<MeterModel> &meterModels();

// The row of a model.
const MeterModel &meterModel(ModelIndex index);

// The "*IDN?" codes of the known models, each once, in the order of the table.
QStringList meterModelCodes();

// The model of an "*IDN?" reply's code and variant (exact, case-sensitive comparison): the row
// of that code and variant, else the row of that code for any variant, else the row of unknown
// models.
const MeterModel &meterModelOfIdn(const QString &code, const QString &variant);
