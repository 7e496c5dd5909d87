/*
 * Feeds a sweep run its frequencies one by one, each after the first decided from the rows
 * measured so far. A measured row is passed to the chooser, whose answer waits in m_next until it
 * is made settable, compared with the frequencies already measured and turned into setting text.
 * An end, whether the chooser's or one found here, stays in m_end, and later calls then return
 * nothing.
 */
#include "core/sweep/AdaptiveSweep.h"

#include "core/params/NumberText.h"
#include "core/sweep/AutoSetup.h"
#include "core/sweep/SweepLimits.h"

#include <algorithm>
#include <cmath>
#include <utility>

AdaptiveSweep::AdaptiveSweep(ModelIndex model, int budget, AdaptiveStep first, Chooser chooser)
    : m_model(model), m_budget(budget), m_next(first), m_chooser(std::move(chooser))
{
}

double AdaptiveSweep::settableFrequency(ModelIndex model, double hz)
{
    const SweepLimits limits = sweepLimits(model, SweepMode::Frequency);
    const auto inside = [&](double x) { return std::clamp(x, limits.min, limits.max); };
    // A step rounded past a limit goes back inside it.
    return inside(AutoSetup::roundSetting(inside(hz), SweepMode::Frequency, model));
}

std::optional<QString> AdaptiveSweep::nextValue(const MeasuredReading *measured)
{
    if (m_end != AdaptiveEnd::Running)
        return std::nullopt;
    if (measured) {
        bool ok = false;
        const double hz = leadingNumber(measured->settingValue, &ok);
        m_measured.insert(hz);
        // The budget is tested before the chooser is asked, so with a budget of 10 the tenth
        // frequency ends the sweep whatever the chooser would say about it.
        if (measuredCount() >= m_budget) {
            m_end = AdaptiveEnd::BudgetSpent;
            return std::nullopt;
        }
        QVector<double> numbers;
        for (const MeasuredValue &value : measured->values)
            numbers << replyValue(value);
        m_next = m_chooser(hz, numbers);
    }
    if (m_next.end != AdaptiveEnd::Running) {
        m_end = m_next.end;
        return std::nullopt;
    }
    // The repeat test uses the rounded value, because two different wanted frequencies can fall on
    // the same step.
    const double hz = settableFrequency(m_model, m_next.frequency);
    // A chooser that repeats itself has nothing new to ask.
    if (!std::isfinite(hz) || m_measured.count(hz)) {
        m_end = AdaptiveEnd::NoFrequencyLeft;
        return std::nullopt;
    }
    return generalNumberText(hz);
}

QString AdaptiveSweep::endText(AdaptiveEnd end)
{
    switch (end) {
        case AdaptiveEnd::ToleranceMet:
            return QStringLiteral("tolerance met");
        case AdaptiveEnd::NoiseLevel:
            return QStringLiteral(
                "tolerance below the scatter of the readings, stopped at "
                "the noise level");
        case AdaptiveEnd::NoFrequencyLeft:
            return QStringLiteral("every settable frequency in the band measured");
        case AdaptiveEnd::BudgetSpent:
            return QStringLiteral("budget spent");
        // Running gets here when the run ended the sweep from outside, which leaves m_end
        // untouched.
        case AdaptiveEnd::Running:
        case AdaptiveEnd::Stopped:
            break;
    }
    return QStringLiteral("stopped");
}
