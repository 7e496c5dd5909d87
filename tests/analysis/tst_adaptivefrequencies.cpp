#include "analysis/AdaptiveFrequencies.h"
#include "core/circuit/Circuit.h"

#include <QtTest>

#include <cmath>
#include <random>
#include <set>

namespace {

struct Outcome {
    std::vector<double> frequencies; // in measurement order
    AdaptiveEnd end = AdaptiveEnd::Running;
};

// The chooser driven over a circuit's true curve (Z and phase in degrees, as the meter replies),
// with a relative scatter of `noise` on both, until it ends or the budget is spent.
Outcome sweep(const char *circuitText, std::vector<double> values, double fmin, double fmax,
              int budget, double tolerance, double noise = 0,
              std::function<double(double)> round = {})
{
    const Circuit circuit = *Circuit::parse(circuitText, nullptr);
    if (!round)
        round = [](double hz) { return std::round(hz); };
    AdaptiveFrequencies chooser({fmin, fmax, tolerance}, *findImpedancePair({"Z", "deg"}), round);
    std::mt19937 random(7);
    std::normal_distribution<double> scatter(0, noise);
    Outcome outcome;
    AdaptiveStep step = chooser.first(budget);
    while (step.end == AdaptiveEnd::Running && int(outcome.frequencies.size()) < budget) {
        outcome.frequencies.push_back(step.frequency);
        const std::complex<double> z = circuit.impedance(step.frequency, values.data());
        step = chooser.next(step.frequency, {std::abs(z) * (1 + scatter(random)),
                                             std::arg(z) * 180 / M_PI + scatter(random) * 57.3});
    }
    outcome.end = step.end == AdaptiveEnd::Running ? AdaptiveEnd::BudgetSpent : step.end;
    return outcome;
}

bool near(const std::vector<double> &frequencies, double hz, double within)
{
    for (double f : frequencies)
        if (std::abs(f - hz) <= within)
            return true;
    return false;
}

// The largest error of straight lines in log frequency between the measured points against
// the circuit's curve: |Z| in dB and the phase in degrees.
std::pair<double, double> errorBetweenPoints(const char *circuitText, std::vector<double> values,
                                             std::vector<double> frequencies)
{
    const Circuit circuit = *Circuit::parse(circuitText, nullptr);
    const auto dbAndDegrees = [&](double logF) {
        const std::complex<double> z = circuit.impedance(std::exp(logF), values.data());
        return std::pair{20 * std::log10(std::abs(z)), std::arg(z) * 180 / M_PI};
    };
    std::sort(frequencies.begin(), frequencies.end());
    double db = 0, degrees = 0;
    for (std::size_t i = 0; i + 1 < frequencies.size(); ++i) {
        const double a = std::log(frequencies[i]);
        const double b = std::log(frequencies[i + 1]);
        const auto [dbA, degA] = dbAndDegrees(a);
        const auto [dbB, degB] = dbAndDegrees(b);
        for (int k = 1; k < 100; ++k) {
            const double t = k / 100.0;
            const auto [dbT, degT] = dbAndDegrees(a + t * (b - a));
            db = std::max(db, std::abs(dbA + t * (dbB - dbA) - dbT));
            degrees = std::max(degrees, std::abs(degA + t * (degB - degA) - degT));
        }
    }
    return {db, degrees};
}

} // namespace

class TstAdaptiveFrequencies : public QObject
{
    Q_OBJECT

private slots:
    // A crystal's two resonances (fs and fp 5 % apart, 50 Hz wide) lie between the points
    // of a coarse grid; the chooser finds both within a few of their widths.
    void findsBothResonancesOfACrystal()
    {
        const Outcome o = sweep("p(C0,R1-L1-C1)", {10e-9, 3, 10e-3, 1e-9}, 1000, 1e6, 40, 0.005);
        const double fs = 1 / (2 * M_PI * std::sqrt(10e-3 * 1e-9));
        const double fp = fs * std::sqrt(1 + 1e-9 / 10e-9);
        QVERIFY(near(o.frequencies, fs, 100));
        QVERIFY(near(o.frequencies, fp, 100));
    }

    // A coil whose self-resonance lies just above the band: the steep rise at the band's edge
    // does not take the points the phase's turn far below it needs (a log sweep of three times
    // the points is 7 dB and 0.38 degrees off).
    void resonanceAboveTheBandLeavesPointsForTheRest()
    {
        const std::vector<double> coil{0.5, 100e-6, 10e-12};
        const Outcome o = sweep("p(R0-L0,C0)", coil, 100, 5e6, 40, 0.005);
        const auto [db, degrees] = errorBetweenPoints("p(R0-L0,C0)", coil, o.frequencies);
        QVERIFY2(degrees < 0.38, qPrintable(QString::number(degrees)));
        QVERIFY2(db < 1, qPrintable(QString::number(db)));
    }

    // Frequencies on the rounding steps, none twice, inside the band; a band with fewer steps
    // than the budget ends when every one is measured.
    void stepsOnceEachInsideTheBand()
    {
        const auto thousands = [](double hz) { return std::round(hz / 1000) * 1000; };
        const Outcome o =
            sweep("p(C0,R1-L1-C1)", {10e-9, 3, 10e-3, 1e-9}, 40000, 60000, 100, 1e-6, 0, thousands);
        QCOMPARE(o.end, AdaptiveEnd::NoFrequencyLeft);
        const std::set<double> unique(o.frequencies.begin(), o.frequencies.end());
        QCOMPARE(unique.size(), o.frequencies.size());
        QCOMPARE(o.frequencies.size(), std::size_t(21));
        for (double f : o.frequencies) {
            QCOMPARE(f, thousands(f));
            QVERIFY(f >= 40000 && f <= 60000);
        }
    }

    // A smooth curve meets the tolerance well before the budget; a tolerance below the
    // readings' scatter ends at the noise instead of spending the budget on it.
    void toleranceAndNoise()
    {
        const Outcome smooth = sweep("R0-p(R1,C1)", {10, 100, 1e-6}, 100, 1e6, 400, 0.005);
        QCOMPARE(smooth.end, AdaptiveEnd::ToleranceMet);
        QVERIFY(smooth.frequencies.size() < 60);
        const Outcome noisy = sweep("R0-p(R1,C1)", {10, 100, 1e-6}, 100, 1e6, 400, 1e-4, 1e-3);
        QCOMPARE(noisy.end, AdaptiveEnd::NoiseLevel);
        QVERIFY(noisy.frequencies.size() < 400);
    }

    // Readings without an impedance (an overflow, a missing field) are measured once and left
    // out of the curve; the sweep goes on.
    void readingsWithoutImpedance()
    {
        AdaptiveFrequencies chooser({100, 1e5, 0.005}, *findImpedancePair({"Z", "deg"}),
                                    [](double hz) { return std::round(hz); });
        AdaptiveStep step = chooser.first(30);
        std::set<double> asked;
        for (int i = 0; i < 30 && step.end == AdaptiveEnd::Running; ++i) {
            QVERIFY(asked.insert(step.frequency).second);
            const double z = i % 3 == 1 ? 9.9999e103 : 1000.0;
            step = chooser.next(step.frequency, {z, i % 3 == 2 ? NAN : 0.0});
        }
        QVERIFY(asked.size() >= 7);
    }
};

QTEST_GUILESS_MAIN(TstAdaptiveFrequencies)
#include "tst_adaptivefrequencies.moc"
