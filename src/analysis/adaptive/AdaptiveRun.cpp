/*
 * Builds a run in dependency order: the captions yield the impedance pair, the chooser works on
 * that pair, and the sweep asks the chooser for its next frequency through a callback.
 */
#include "analysis/adaptive/AdaptiveRun.h"

std::shared_ptr<AdaptiveRun> AdaptiveRun::make(ModelIndex model, const AdaptiveBand &band,
                                               const QStringList &captions)
{
    std::vector<std::string> names;
    for (const QString &caption : captions)
        names.push_back(caption.toStdString());
    const std::optional<ImpedancePair> pair = findImpedancePair(names);
    if (!pair)
        return nullptr;
    auto run = std::make_shared<AdaptiveRun>();
    run->m_frequencies = std::make_unique<AdaptiveFrequencies>(
        AdaptiveFrequencies::Band{band.fmin, band.fmax, band.tolerancePercent / 100}, *pair,
        [model](double hz) { return AdaptiveSweep::settableFrequency(model, hz); });
    AdaptiveFrequencies &frequencies = *run->m_frequencies;
    // The callback holds a reference into the run's own chooser. That stays valid because
    // m_frequencies is declared before m_sweep, so the sweep is destroyed first.
    run->m_sweep = std::make_unique<AdaptiveSweep>(
        model, band.budget, frequencies.first(band.budget),
        [&frequencies](double hz, const QVector<double> &numbers) {
            return frequencies.next(hz, std::vector<double>(numbers.begin(), numbers.end()));
        });
    return run;
}
