#pragma once

#include "analysis/CircuitFit.h"
#include "analysis/ImpedanceSweep.h"
#include "analysis/KramersKronig.h"
#include "core/circuit/Circuit.h"

#include <QMetaType>
#include <QString>
#include <QVector>

// One series of the Measurement Graph handed to a fit: its legend name, its spectrum and the
// file it was read from (empty for the run and for a run of the catalogue).
struct SeriesToFit {
    QString name;
    ImpedanceSweep sweep;
    QString file;
};

// The fit of one series, as a row of the dialog's table of results: the fit and the
// Kramers-Kronig check of the points fitted, or why the series could not be fitted.
struct SeriesFitOutcome {
    QString name;
    QString failure; // empty when fitted
    std::size_t points = 0;
    double fmin = 0; // the band of the points fitted
    double fmax = 0;
    FitResult result;
    ValidityCheck validity;

    bool fitted() const { return failure.isEmpty(); }
};

// Fits `circuit` to one series over [fmin, fmax] (either 0: no limit), and checks the
// points fitted for validity. Runs on any thread; options.cancel stops it.
SeriesFitOutcome fitSeries(const SeriesToFit &series, const Circuit &circuit,
                           const FitOptions &options, double fmin, double fmax);

// A fit as the catalogue keeps it with its run: the circuit as written, the values and their
// standard errors (NaN for fixed parameters and those the data cannot determine), the rmse and
// the validity check's finding ("valid", "drift", "systematic", "not testable").
struct KeptFit {
    QString circuit;
    QVector<double> values;
    QVector<double> errors;
    double rmse = 0;
    QString validity;
};
KeptFit keptFit(const Circuit &circuit, const SeriesFitOutcome &outcome);

// The least points a fit of `freeParameters` needs: two residuals a point, one a parameter.
std::size_t leastFitPoints(int freeParameters);

Q_DECLARE_METATYPE(SeriesFitOutcome)
