#pragma once

#include "core/catalogue/CatalogueRecords.h"
#include "core/instrument/MeasuredReading.h"
#include "gui/graph/GraphSource.h"

#include <QVector>

#include <complex>
#include <optional>

// A run of the catalogue in the Measurement Graph, beside the live run and the files: its
// readings as the rows its run reported, named "run ID" (with its note) in the legend.
GraphSource recordedRunSource(const CatalogueRun &run, const QVector<MeasuredReading> &readings);

// The legend's name of a catalogue run: "run 12", or "run 12: C12 after bake".
QString recordedRunName(const CatalogueRun &run);

// A fit kept with a run, drawn again over the run's spectrum: the curve of its circuit and
// values over the spectrum's band. nullopt when the circuit no longer reads or does not match
// its values.
struct StoredFitCurve {
    QVector<double> frequency;
    QVector<std::complex<double>> z;
};
std::optional<StoredFitCurve> storedFitCurve(const CatalogueFit &fit, const ImpedanceSweep &sweep);
