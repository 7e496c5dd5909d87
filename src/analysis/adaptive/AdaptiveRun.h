#pragma once

#include "analysis/AdaptiveFrequencies.h"
#include "core/sweep/AdaptiveSweep.h"

#include <QStringList>

#include <memory>

// The band of an adaptive sweep: from Auto Setup's "Adaptive" or from `sweep --adaptive`.
struct AdaptiveBand {
    double fmin = 0;
    double fmax = 0;
    int budget = 0;                // at most this many points
    double tolerancePercent = 0.5; // of |Z|, the phase alike
};

// One adaptive run's frequencies: the chooser over the impedance of the captions' pair and the
// sweep that keeps the frequencies settable. Made on the caller's thread, used on the
// instrument thread while the run lasts; the windows and the command-line tool make it alike.
class AdaptiveRun
{
public:
    // Nothing when the captions hold no pair that gives the impedance.
    static std::shared_ptr<AdaptiveRun> make(ModelIndex model, const AdaptiveBand &band,
                                             const QStringList &captions);

    AdaptiveSweep &sweep() { return *m_sweep; }
    // The first frequency, as the list shows it.
    QString firstValue() { return m_sweep->nextValue(nullptr).value_or(QString()); }

private:
    std::unique_ptr<AdaptiveFrequencies> m_frequencies;
    std::unique_ptr<AdaptiveSweep> m_sweep;
};
