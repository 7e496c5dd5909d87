/*
 * Builds an impedance spectrum from the rows of one sweep pass. The captions select two value
 * columns, and each row of the pass then either adds a frequency and its Z or raises one of the
 * counts of rows left out.
 */
#include "gui/app/RunImpedance.h"

#include "analysis/ImpedancePair.h"
#include "core/params/NumberText.h"

#include <cmath>

std::optional<ImpedanceSweep> runImpedance(const QStringList &captions,
                                           const QVector<MeasuredReading> &rows, int pass)
{
    std::vector<std::string> names;
    for (const QString &caption : captions)
        names.push_back(caption.toStdString());
    const std::optional<ImpedancePair> pair = findImpedancePair(names);
    if (!pair)
        return std::nullopt;
    // Rows of passes 1, 1, 2, 2 give pass 2. Without rows the result is a spectrum with its source
    // but no points, not nullopt.
    if (pass == 0 && !rows.isEmpty())
        pass = rows.last().pass;
    ImpedanceSweep spectrum;
    spectrum.source = pair->source();
    for (const MeasuredReading &row : rows) {
        if (row.pass != pass)
            continue;
        bool ok = false;
        const double frequency = leadingNumber(row.settingValue, &ok);
        const MeasuredValue none;
        // A row too short to hold the column yields the blank value, which is counted as empty
        // below.
        const MeasuredValue &a =
            pair->firstIndex < row.values.size() ? row.values.at(pair->firstIndex) : none;
        const MeasuredValue &b =
            pair->secondIndex < row.values.size() ? row.values.at(pair->secondIndex) : none;
        if (a.text.trimmed().isEmpty() || b.text.trimmed().isEmpty()) {
            ++spectrum.emptyCount;
            continue;
        }
        // Read as a result file is read: a value after the instrument's header counts too.
        const double va = replyValue(a);
        const double vb = replyValue(b);
        const bool okA = !std::isnan(va);
        const bool okB = !std::isnan(vb);
        const std::complex<double> z =
            ok && okA && okB ? pair->impedance(va, vb, frequency) : std::complex<double>(NAN, NAN);
        // An unreadable frequency or value has made Z NaN, so it is counted here along with
        // overflows and frequencies of zero or less.
        if (!ok || frequency <= 0 || isOverflowReading(va) || isOverflowReading(vb) ||
            !std::isfinite(z.real()) || !std::isfinite(z.imag())) {
            ++spectrum.overflowCount;
            continue;
        }
        if (z == std::complex<double>(0, 0)) { // as the spectrum reader leaves it out
            ++spectrum.zeroCount;
            continue;
        }
        // Both lists grow together, so one index names the same point in each.
        spectrum.frequency.push_back(frequency);
        spectrum.z.push_back(z);
    }
    return spectrum;
}
