#pragma once

#include "core/instrument/RunObserver.h"
#include "core/types/AdaptiveStep.h"
#include "core/types/ModelIndex.h"

#include <QString>
#include <QVector>

#include <functional>
#include <optional>
#include <set>

// The frequencies of an adaptive frequency sweep, for the sweep run: a chooser picks each one
// from the rows so far; here each is kept on the model's rounding steps inside its limits,
// none is measured twice and no more than the budget are measured.
class AdaptiveSweep
{
public:
    // After each row: its frequency and numbers in, the next frequency or the end out.
    using Chooser = std::function<AdaptiveStep(double hz, const QVector<double> &numbers)>;

    AdaptiveSweep(ModelIndex model, int budget, AdaptiveStep first, Chooser chooser);

    // The frequency the instrument is set to for a wanted one: on its step, inside its limits.
    static double settableFrequency(ModelIndex model, double hz);

    // The setting value to measure after the row just measured (nullptr before the first);
    // nothing once the sweep has ended (end() says why).
    std::optional<QString> nextValue(const MeasuredReading *measured);

    int budget() const { return m_budget; }
    int measuredCount() const { return int(m_measured.size()); }
    // Running while it goes on or when the run ended it (a stop, a failure).
    AdaptiveEnd end() const { return m_end; }

    // Why it ended, in words: "tolerance met", "budget spent", "stopped" ...
    static QString endText(AdaptiveEnd end);

private:
    ModelIndex m_model;
    int m_budget;
    AdaptiveStep m_next;
    Chooser m_chooser;
    std::set<double> m_measured;
    AdaptiveEnd m_end = AdaptiveEnd::Running;
};
