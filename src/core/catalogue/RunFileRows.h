#pragma once

#include "core/instrument/MeasuredReading.h"

#include <QDateTime>
#include <QString>
#include <QVector>

// The rows of a run's result file or recovery copy as readings, read through the program's one
// result-file reader (any of its layouts), in file order and numbered from 1: what the
// catalogue takes for the rows a killed run had not yet handed it. A file keeps the clock time
// to the second only, so each row's date comes from the run's start (a clock that goes back
// is the next day) and its elapsed time is counted from that start. An unreadable file: none.
QVector<MeasuredReading> readRunFileRows(const QString &path, const QDateTime &runStart);
