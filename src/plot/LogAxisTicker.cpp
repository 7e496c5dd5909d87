/*
 * Picks the ticks and labels of a logarithmic axis by trial. For a usable range, generate walks
 * the candidates from tickSets, turns each into values with ticksOf, writes them with labelOf and
 * measures them against the axis length. The first fitting candidate with enough labels ends the
 * search, so the order of tickSets decides the result; failing that, the fitting one with the most
 * ticks is used. Minor ticks are derived afterwards from the winning candidate. The helpers take
 * logarithms of the range's ends, so they rely on generate having turned away ranges that are not
 * positive.
 */
#include "plot/LogAxisTicker.h"

#include "plot/AxisLabelRoom.h"

#include <algorithm>
#include <cmath>

namespace {
// The sparsest tick set with at least this many labels is taken.
constexpr int WantedLabels = 4;
// Tick sets with more ticks than this in the range are not tried (nor drawn).
constexpr int MostTicks = 200;

// A recipe for ticks, independent of the range. Only the field belonging to kind is read, so the
// others may hold leftovers, as when tickSets reuses one object.
struct TickSet {
    enum class Kind { Decades, Mantissas, Steps };
    Kind kind = Kind::Decades;
    int decadeStep = 1;     // Decades: every decadeStep-th power of ten
    QVector<int> mantissas; // Mantissas: these multiples of each power of ten
    double step = 0;        // Steps: the multiples of step
};

// The relative tolerance keeps a tick that lies on the range's end but misses it by rounding.
bool inRange(double value, const QCPRange &range)
{
    return value >= range.lower * (1 - 1e-9) && value <= range.upper * (1 + 1e-9);
}

// The small addition keeps an exact power in its own decade when its logarithm comes out a hair
// low: 2.9999999999 gives 3. The value must be above 0.
int floorDecade(double value) { return int(std::floor(std::log10(value) + 1e-9)); }

double decade(int n) { return std::pow(10.0, n); }

// Stops soon after passing MostTicks, so an oversized result is cut short; generate recognises it
// by its size and drops it.
QVector<double> ticksOf(const TickSet &set, const QCPRange &range)
{
    QVector<double> ticks;
    const int first = floorDecade(range.lower);
    const int last = floorDecade(range.upper);
    switch (set.kind) {
        case TickSet::Kind::Decades:
            // Testing n itself, not its distance from first, ties ticks to fixed powers: a step of
            // 2 gives 0.01, 1 and 100 wherever the range starts.
            for (int n = first; n <= last && ticks.size() <= MostTicks; ++n)
                if (n % set.decadeStep == 0 && inRange(decade(n), range))
                    ticks << decade(n);
            break;
        case TickSet::Kind::Mantissas:
            for (int n = first; n <= last && ticks.size() <= MostTicks; ++n)
                for (int m : set.mantissas)
                    if (inRange(m * decade(n), range))
                        ticks << m * decade(n);
            break;
        case TickSet::Kind::Steps: {
            // Whole multiples are counted and then multiplied, so rounding errors do not add up
            // from tick to tick.
            const double from = std::ceil(range.lower / set.step - 1e-9);
            const double to = std::floor(range.upper / set.step + 1e-9);
            for (double i = from; i <= to && ticks.size() <= MostTicks; ++i)
                ticks << i * set.step;
            break;
        }
    }
    return ticks;
}

// Sparse to dense: every few decades, each decade, 1-2-5, 1-2-3-5, 1 to 9, then even steps.
QVector<TickSet> tickSets(const QCPRange &range)
{
    QVector<TickSet> sets;
    for (int k : {100, 50, 20, 10, 5, 2, 1}) {
        TickSet set;
        set.decadeStep = k;
        sets << set;
    }
    TickSet set;
    set.kind = TickSet::Kind::Mantissas;
    set.mantissas = {1, 2, 5};
    sets << set;
    set.mantissas = {1, 2, 3, 5};
    sets << set;
    set.mantissas = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    sets << set;
    set.kind = TickSet::Kind::Steps;
    // From the decade of the upper end down to one below that of the span. For 1200 to 1900 that
    // is steps of 5000 down to 10: 500 gives only 1500, while 200 gives 1200, 1400, 1600 and 1800,
    // enough if they fit.
    for (int e = floorDecade(range.upper); e >= floorDecade(range.size()) - 1; --e) {
        for (int d : {5, 2, 1}) {
            set.step = d * decade(e);
            sets << set;
        }
    }
    return sets;
}

// The minor ticks between a set's ticks: the next finer set of the same kind.
QVector<double> subTicksOf(const TickSet &set, const QVector<double> &ticks, const QCPRange &range)
{
    TickSet finer = set;
    switch (set.kind) {
        case TickSet::Kind::Decades:
            if (set.decadeStep == 1) {
                finer.kind = TickSet::Kind::Mantissas;
                finer.mantissas = {2, 3, 4, 5, 6, 7, 8, 9};
            } else {
                finer.decadeStep = 1;
            }
            break;
        case TickSet::Kind::Mantissas:
            if (set.mantissas.size() == 9)
                return {};
            finer.mantissas = {1, 2, 3, 4, 5, 6, 7, 8, 9};
            break;
        case TickSet::Kind::Steps: {
            const double digit = std::round(set.step / decade(floorDecade(set.step)));
            // Splits the step into round parts: 500 into 100s, 200 into 50s, 100 into 20s.
            finer.step = set.step / (digit == 2 ? 4 : 5);
            break;
        }
    }
    QVector<double> sub;
    for (double t : ticksOf(finer, range)) {
        // The finer set can repeat the major ticks, computed by another product, hence the
        // relative comparison.
        const bool major = std::any_of(ticks.begin(), ticks.end(), [t](double m) {
            return std::fabs(m - t) <= 1e-9 * std::fabs(m);
        });
        if (!major)
            sub << t;
    }
    return sub;
}

// Power form for a whole axis: decade ticks, or values too large or small to read plainly.
bool powerFormFor(const TickSet &set, const QVector<double> &ticks)
{
    if (set.kind == TickSet::Kind::Decades)
        return true;
    // One such tick switches every label, so an axis never mixes the two forms: with 50000 and
    // 100000 both are powers.
    return std::any_of(ticks.begin(), ticks.end(),
                       [](double t) { return std::fabs(t) >= 1e5 || std::fabs(t) < 1e-3; });
}
} // namespace

QString LogAxisTicker::labelOf(double value, const QLocale &locale, bool powerForm)
{
    QLocale plain = locale;
    plain.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    // The fewest significant digits that give the value back.
    int digits = 1;
    while (digits < 15 && std::fabs(QString::number(value, 'e', digits - 1).toDouble() - value) >
                              1e-9 * std::fabs(value))
        ++digits;
    if (powerForm) {
        // The exponent without leading zeros ("1e+6"): QCustomPlot keeps the drawings of label
        // texts, and a linear axis's "1e+06" is drawn 1·10⁶ where a decade tick reads 10⁶.
        const QString scientific = QString::number(value, 'e', digits - 1);
        // QString::number ignores the locale, so the split at 'e' is reliable; the locale's
        // decimal sign returns with plain.
        const qsizetype e = scientific.indexOf(QLatin1Char('e'));
        const int exponent = scientific.mid(e + 1).toInt();
        return plain.toString(scientific.left(e).toDouble(), 'f', digits - 1) +
               plain.exponential() + (exponent < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
               QString::number(std::abs(exponent));
    }
    // Decimals follow from digits and exponent: 0.025 has 2 digits and exponent -2, so 3 decimals;
    // 1500 has 2 and 3, so none. The value must not be 0 here.
    const int exponent = floorDecade(std::fabs(QString::number(value, 'e', digits - 1).toDouble()));
    return plain.toString(value, 'f', std::max(0, digits - 1 - exponent));
}

void LogAxisTicker::generate(const QCPRange &range, const QLocale &locale, QChar formatChar,
                             int precision, QVector<double> &ticks, QVector<double> *subTicks,
                             QVector<QString> *tickLabels)
{
    // Written as negations so that NaN limits also take this way out.
    if (!(range.lower > 0) || !(range.upper > range.lower) || !std::isfinite(range.upper)) {
        QCPAxisTickerLog().generate(range, locale, formatChar, precision, ticks, subTicks,
                                    tickLabels);
        return;
    }
    const double logSpan = std::log(range.upper / range.lower);
    const auto fits = [&](const QVector<double> &at, const QVector<QString> &labels) {
        return labelsHaveRoom(m_axis, at, labels, [logSpan](double a, double b, double length) {
            // Distance on the axis goes by ratio: on 10 to 1000, the stretch from 10 to 100 is
            // half the length.
            return length * std::log(b / a) / logSpan;
        });
    };

    TickSet chosen;
    QVector<double> chosenTicks;
    QVector<QString> chosenLabels;
    for (const TickSet &set : tickSets(range)) {
        const QVector<double> at = ticksOf(set, range);
        if (at.isEmpty() || at.size() > MostTicks)
            continue;
        QVector<QString> labels;
        const bool power = powerFormFor(set, at);
        for (double t : at)
            labels << labelOf(t, locale, power);
        // A misfit does not end the search, since a later set can have fewer ticks in this range.
        if (!fits(at, labels))
            continue;
        // Strictly more, so that on a tie the earlier set stays.
        if (at.size() > chosenTicks.size()) {
            chosen = set;
            chosenTicks = at;
            chosenLabels = labels;
        }
        if (at.size() >= WantedLabels)
            break;
    }
    ticks = chosenTicks;
    // When nothing fitted, chosen is still the default set, whose minor ticks would belong to no
    // major ones.
    if (subTicks)
        *subTicks = chosenTicks.isEmpty() ? QVector<double>() : subTicksOf(chosen, ticks, range);
    if (tickLabels)
        *tickLabels = chosenLabels;
}
