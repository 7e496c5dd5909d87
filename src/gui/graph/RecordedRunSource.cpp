/*
 * Turns a catalogued run into a graph source with a legend name and a result table, and recomputes
 * the curve of a fit kept with it for the frequencies of a given sweep. The functions share no
 * state and work from their arguments alone.
 */
#include "gui/graph/RecordedRunSource.h"

#include "analysis/CircuitCurve.h"

#include <algorithm>

namespace {
// A note longer than this is cut in the legend (the Runs window shows it whole).
constexpr int LegendNoteChars = 32;
// Points of a stored fit's curve, as the fit dialog draws them.
constexpr int StoredCurvePoints = 200;
} // namespace

QString recordedRunName(const CatalogueRun &run)
{
    const QString id = QStringLiteral("run %1").arg(run.id);
    // simplified() folds line breaks and runs of spaces into single spaces, so a note of blanks
    // counts as empty and the name stays on one line.
    const QString note = run.description.note.simplified();
    if (note.isEmpty())
        return id;
    // The cut leaves 29 characters plus three dots, 32 in all; a note of exactly 32 is kept whole.
    return id + QStringLiteral(": ") +
           (note.size() > LegendNoteChars ? note.left(LegendNoteChars - 3) + QStringLiteral("...")
                                          : note);
}

GraphSource recordedRunSource(const CatalogueRun &run, const QVector<MeasuredReading> &readings)
{
    GraphSource source;
    source.name = recordedRunName(run);
    source.catalogueRun = run.id;
    ResultTable table;
    table.kind = run.description.kind == RunKind::Sweep ? ResultTable::Kind::Sweep
                                                        : ResultTable::Kind::Interval;
    // A mode word that does not read falls back to Frequency instead of failing.
    table.sweepMode =
        sweepModeOfWord(run.description.mode.toStdString()).value_or(SweepMode::Frequency);
    table.captions = run.description.parameters;
    table.rows = readings;
    for (const MeasuredReading &reading : readings)
        table.passes = std::max(table.passes, reading.pass);
    source.table = table;
    return source;
}

std::optional<StoredFitCurve> storedFitCurve(const CatalogueFit &fit, const ImpedanceSweep &sweep)
{
    CircuitFault fault;
    const std::optional<Circuit> circuit = Circuit::parse(fit.circuit.toStdString(), &fault);
    // The empty sweep must be refused here, since the band's ends are dereferenced below.
    if (!circuit || circuit->parameterCount() != fit.values.size() || sweep.size() == 0)
        return std::nullopt;
    // The frequencies may be in any order, as both ends are searched for.
    const auto [low, high] = std::minmax_element(sweep.frequency.begin(), sweep.frequency.end());
    const CircuitCurve curve =
        circuitCurve(*circuit, std::vector<double>(fit.values.begin(), fit.values.end()), *low,
                     *high, StoredCurvePoints);
    return StoredFitCurve{{curve.frequency.begin(), curve.frequency.end()},
                          {curve.z.begin(), curve.z.end()}};
}
