#pragma once

#include "analysis/ImpedanceSweep.h"
#include "gui/graph/GraphSource.h"
#include "plot/PlotSeries.h"
#include "plot/PlotSetup.h"

#include <QStringList>

#include <complex>

// The series each view of the Measurement Graph draws from a source, apart from the run's own
// series in the Graph Settings view (PlotCanvas draws those as the run goes).
namespace GraphViews {

// The unit of a parameter in file headers ("ohm" for Z), empty when unknown.
QString unitOf(const QString &caption);

// How a series is drawn: measured points with markers, or a circuit's curve (a line without).
enum class Style { Points, Curve };

// The axes of the Graph Settings view without a run (from the view's setup).
PlotFrame settingsFrame(const PlotSetup &view);
// A file in the Graph Settings view: each chosen parameter it has, with its pass and axis.
// A three-column file gives the chosen parameters from Z. `lacking` names what it cannot
// show; x values of interval files are divided by timeScale.
QVector<PlotSeries> settingsSeries(const GraphSource &source, const PlotSetup &view,
                                   double timeScale, QString *lacking);
// The chosen parameters of an impedance spectrum (a three-column file, a circuit's curve) in
// the Graph Settings view of a frequency sweep; none when the view is of another sweep.
QVector<PlotSeries> settingsSeriesOfImpedance(const QString &name, const QColor &colour,
                                              const std::vector<double> &frequency,
                                              const std::vector<std::complex<double>> &z,
                                              const PlotSetup &view, Style style,
                                              QStringList *lacking);

// Re Z against -Im Z with equal units on both axes, as the Cole-Cole chart draws it.
PlotFrame complexPlaneFrame();
QVector<PlotSeries> complexPlaneSeries(const QString &name, const QColor &colour,
                                       const std::vector<double> &frequency,
                                       const std::vector<std::complex<double>> &z, Style style);

// |Z| (logarithmic) and phase (secondary axis) against the logarithmic frequency.
PlotFrame bodeFrame();
QVector<PlotSeries> bodeSeries(const QString &name, const QColor &colour,
                               const std::vector<double> &frequency,
                               const std::vector<std::complex<double>> &z, Style style);

} // namespace GraphViews
