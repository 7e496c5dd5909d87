#pragma once

#include "analysis/ImpedanceSweep.h"
#include "core/results/ResultFileText.h"

#include <QColor>
#include <QString>

#include <optional>

// One series of the Measurement Graph: the run in progress (or the last run), or a file opened
// beside it, a result file of this program or a three-column impedance file.
struct GraphSource {
    QString name; // the legend's name: "Run", or the file's name
    QString path; // empty for the run
    QColor colour;
    bool visible = true;
    bool isRun = false;
    qint64 catalogueRun = 0; // a run of the catalogue (the live run too, once begun there); 0: none
    std::optional<ResultTable> table;       // a result file (or the run's rows)
    std::optional<ImpedanceSweep> spectrum; // a three-column impedance file

    // The impedance spectrum: a three-column file's, or that of a frequency sweep whose
    // parameters give Z (its last pass); nullopt otherwise.
    std::optional<ImpedanceSweep> impedance() const;
    // Why impedance() gives none, for the status line.
    QString noImpedanceReason() const;
};

// Reads a file the operator opened: a sweep or interval result file of this program, else a
// three-column impedance file. nullopt with the reason (the line named) when it is neither.
std::optional<GraphSource> readGraphSource(const QString &path, QString *error);
