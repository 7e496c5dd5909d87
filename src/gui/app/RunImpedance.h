#pragma once

#include "analysis/ImpedanceSweep.h"
#include "core/instrument/MeasuredReading.h"

#include <QStringList>
#include <QVector>

#include <optional>

// The impedance spectrum of a frequency sweep's rows, through analysis' table of parameter
// pairs (the one the files are read with): the frequency from each row's setting value, Z from
// the first pair among the captions (a value after the instrument's header is read too).
// Overflow replies and values that are no number leave
// their row out, counted. Only the rows of `pass` are taken (0: the last pass in the rows).
// nullopt when the captions hold no pair.
std::optional<ImpedanceSweep> runImpedance(const QStringList &captions,
                                           const QVector<MeasuredReading> &rows, int pass = 0);
