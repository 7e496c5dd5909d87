/*
 * Fits a circuit to one series and turns the outcome into the form kept with its run. The sweep is
 * copied, cut to the band, counted against the free parameters, fitted and only then checked for
 * validity, so an outcome with a failure text carries no validity finding.
 */
#include "gui/fit/SeriesFit.h"

#include "analysis/report/ValidityReport.h"

#include <algorithm>
#include <cmath>

std::size_t leastFitPoints(int freeParameters)
{
    // With every parameter fixed the product is 0; the floor of 1 still turns an empty sweep away.
    // 3 free parameters need 6 points.
    return std::size_t(std::max(1, 2 * freeParameters));
}

SeriesFitOutcome fitSeries(const SeriesToFit &series, const Circuit &circuit,
                           const FitOptions &options, double fmin, double fmax)
{
    SeriesFitOutcome outcome;
    outcome.name = series.name;
    ImpedanceSweep sweep = series.sweep;
    if (fmin > 0 || fmax > 0)
        sweep.keepBand(fmin, fmax);
    outcome.points = sweep.size();
    // On an empty sweep the iterators would point at nothing, so fmin and fmax stay 0.
    if (!sweep.frequency.empty()) {
        const auto [low, high] =
            std::minmax_element(sweep.frequency.begin(), sweep.frequency.end());
        outcome.fmin = *low;
        outcome.fmax = *high;
    }
    // An empty list means nothing is fixed; otherwise each nullopt marks a free parameter:
    // {nullopt, 5.0, nullopt} leaves 2, which need 4 points.
    const int free =
        options.fixed.empty()
            ? circuit.parameterCount()
            : int(std::count(options.fixed.begin(), options.fixed.end(), std::nullopt));
    if (sweep.size() < leastFitPoints(free)) {
        outcome.failure = QStringLiteral(
                              "%1 points in the band; %2 free parameters need at "
                              "least %3")
                              .arg(sweep.size())
                              .arg(free)
                              .arg(leastFitPoints(free));
        return outcome;
    }
    outcome.result = fitCircuit(circuit, sweep, options);
    if (outcome.result.cancelled) {
        outcome.failure = QStringLiteral("stopped");
        return outcome;
    }
    if (outcome.result.noFiniteCost) {
        outcome.failure = QStringLiteral("no start gave a finite residual");
        return outcome;
    }
    outcome.validity = checkValidity(sweep);
    return outcome;
}

KeptFit keptFit(const Circuit &circuit, const SeriesFitOutcome &outcome)
{
    KeptFit kept;
    kept.circuit = QString::fromStdString(circuit.text());
    const FitResult &result = outcome.result;
    for (std::size_t k = 0; k < result.values.size(); ++k) {
        kept.values << result.values[k];
        // The relative error is a fraction of the value: 0.02 at 50 is kept as 1.
        const bool known = !result.fixed[k] && result.determined[k];
        kept.errors << (known ? result.relativeError[k] * result.values[k] : std::nan(""));
    }
    kept.rmse = result.rmse;
    kept.validity = ValidityReport::findingName(outcome.validity.finding);
    return kept;
}
