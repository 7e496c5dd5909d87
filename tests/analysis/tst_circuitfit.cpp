#include "analysis/CircuitFit.h"
#include "analysis/ImpedanceFile.h"
#include "core/circuit/CircuitPresets.h"
#include "core/sim/DutModel.h"

#include <QtTest>

#include <atomic>
#include <cmath>
#include <future>
#include <random>

namespace {
// A sweep file as the program writes it from the simulated instrument: Rs and X in the
// instrument's reply form (five significant digits), 61 frequencies spread evenly in
// logarithms.
std::string simulatedSweep(const QString &dutSpec, double fmin, double fmax, int points = 61)
{
    const DutModel dut(dutSpec);
    std::string text = "Frequency,Rs,X\r\n";
    for (int i = 0; i < points; ++i) {
        const double f = fmin * std::pow(fmax / fmin, double(i) / (points - 1));
        text += QString::number(f, 'g', 10).toStdString() + "," +
                instrumentValueText(dut.parameter(9, f)).toStdString() + "," +
                instrumentValueText(dut.parameter(12, f)).toStdString() + "\r\n";
    }
    return text;
}

ImpedanceSweep spectrumOf(const std::string &text)
{
    ImpedanceFileFault fault;
    std::optional<ImpedanceSweep> spectrum = readImpedanceText(text, &fault);
    if (!spectrum)
        qFatal("%s", fault.message().c_str());
    return *spectrum;
}

Circuit circuitOf(const std::string &text)
{
    CircuitFault fault;
    std::optional<Circuit> circuit = Circuit::parse(CircuitPresets::circuitText(text), &fault);
    if (!circuit)
        qFatal("%s", fault.message().c_str());
    return *circuit;
}

QString valuesText(const std::vector<double> &values)
{
    QStringList texts;
    for (double v : values)
        texts << QString::number(v, 'g', 6);
    return texts.join(QLatin1Char(','));
}
} // namespace

// The fit: every preset recovered from a simulated sweep without a guess, fixed parameters,
// parameters the data cannot determine, and the search against many random starts.
class tst_CircuitFit : public QObject
{
    Q_OBJECT

private slots:
    void presetsRecovered_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QVector<double>>("values");
        QTest::addColumn<double>("fmin");
        QTest::addColumn<double>("fmax");
        QTest::newRow("capacitor")
            << "capacitor" << QVector<double>{0.05, 5e-9, 100e-9} << 100.0 << 1e7;
        QTest::newRow("leaky-capacitor")
            << "leaky-capacitor" << QVector<double>{0.05, 5e-9, 100e-9, 1e5} << 1.0 << 1e7;
        QTest::newRow("inductor") << "inductor" << QVector<double>{0.5, 100e-6, 10e-12} << 10.0
                                  << 2e7;
        QTest::newRow("lossy-inductor")
            << "lossy-inductor" << QVector<double>{0.5, 100e-6, 10e-12, 1e5} << 10.0 << 2e7;
        QTest::newRow("resonator")
            << "resonator" << QVector<double>{1e-9, 100, 1e-3, 1e-9} << 1e4 << 1e6;
        QTest::newRow("relaxation")
            << "relaxation" << QVector<double>{10, 1000, 1e-6, 0.8} << 1.0 << 1e6;
        QTest::newRow("randles") << "randles" << QVector<double>{10, 100, 50, 10e-6} << 0.1 << 1e5;
        QTest::newRow("havriliak-negami")
            << "havriliak-negami" << QVector<double>{10, 1000, 1e-4, 0.8, 0.6} << 0.1 << 1e7;
    }
    void presetsRecovered()
    {
        QFETCH(QString, preset);
        QFETCH(QVector<double>, values);
        QFETCH(double, fmin);
        QFETCH(double, fmax);
        const std::vector<double> known(values.begin(), values.end());
        const ImpedanceSweep spectrum =
            spectrumOf(simulatedSweep(preset + "=" + valuesText(known), fmin, fmax));
        const FitResult result = fitCircuit(circuitOf(preset.toStdString()), spectrum, {});
        for (std::size_t k = 0; k < known.size(); ++k) {
            QVERIFY2(std::abs(result.values[k] / known[k] - 1) < 0.005,
                     qPrintable(valuesText(result.values)));
            QVERIFY(result.determined[k]);
            QVERIFY(result.relativeError[k] < 0.005);
        }
        QVERIFY(result.rmse < 1e-4);
        QVERIFY(result.starts > 1);
        QCOMPARE(result.solver, FitSolverEnd::Converged);
    }

    void fixedParametersStayFixed()
    {
        const ImpedanceSweep spectrum =
            spectrumOf(simulatedSweep(QStringLiteral("capacitor"), 100, 1e7));
        const Circuit circuit = circuitOf("capacitor");
        FitOptions options;
        options.fixed = {std::nullopt, 5e-9, std::nullopt}; // L0 at its true value
        FitResult result = fitCircuit(circuit, spectrum, options);
        QCOMPARE(result.values[1], 5e-9);
        QVERIFY(result.fixed[1] && !result.fixed[0] && !result.fixed[2]);
        QVERIFY(std::isnan(result.relativeError[1]));
        QCOMPARE(result.freeCount, 2);
        QVERIFY(std::abs(result.values[0] / 0.05 - 1) < 0.005);
        QVERIFY(std::abs(result.values[2] / 100e-9 - 1) < 0.005);

        // A wrong fixed value stays as given, and the fit is the worse for it.
        options.fixed = {0.5, std::nullopt, std::nullopt};
        const double good = result.rmse;
        result = fitCircuit(circuit, spectrum, options);
        QCOMPARE(result.values[0], 0.5);
        QVERIFY(result.rmse > 10 * good);

        // A guess gives one local fit from there.
        options.fixed.clear();
        options.guess = {0.1, 1e-8, 2e-7};
        result = fitCircuit(circuit, spectrum, options);
        QCOMPARE(result.starts, 1);
        QVERIFY(std::abs(result.values[2] / 100e-9 - 1) < 0.005);

        // A fixed value that makes the impedance overflow everywhere leaves no optimum, from the
        // search as from a guess, and nothing fixed.
        options.guess.clear();
        options.fixed = {1e155, std::nullopt, std::nullopt};
        QVERIFY(fitCircuit(circuit, spectrum, options).noFiniteCost);
        options.guess = {1e155, 1e-8, 2e-7};
        QVERIFY(fitCircuit(circuit, spectrum, options).noFiniteCost);
        options.fixed = {1e155, 1e-8, 2e-7};
        QVERIFY(fitCircuit(circuit, spectrum, options).noFiniteCost);
        QVERIFY(!result.noFiniteCost);
    }

    // A parallel resistance far above anything the band can see is not given a precise number.
    void undeterminedParameterMarked()
    {
        const ImpedanceSweep spectrum =
            spectrumOf(simulatedSweep(QStringLiteral("R0-C0=10,1e-6"), 100, 1e5));
        const FitResult result = fitCircuit(circuitOf("R0-p(R1,C0)"), spectrum, {});
        QVERIFY(result.determined[0]);
        QVERIFY(!result.determined[1]);
        QVERIFY(std::isnan(result.relativeError[1]));
        QVERIFY(result.determined[2]);
        QVERIFY(std::abs(result.values[2] / 1e-6 - 1) < 0.005);
    }

    // Two arcs, a constant-phase element and a lead inductance: seven parameters. The search
    // without a guess must end at least as low as the best of many local fits from random
    // starts spread over three decades each way.
    void searchFindsTheGlobalOptimum()
    {
        const std::vector<double> known = {2, 100, 1e-6, 1000, 1e-7, 0.85, 2e-7};
        const QString circuitText = QStringLiteral("R0-p(R1,C1)-p(R2,CPE2)-L0");
        const ImpedanceSweep spectrum =
            spectrumOf(simulatedSweep(circuitText + "=" + valuesText(known), 1, 1e7, 121));
        const Circuit circuit = circuitOf(circuitText.toStdString());
        const FitResult search = fitCircuit(circuit, spectrum, {});

        std::mt19937 random(7);
        std::uniform_real_distribution<double> decades(-3, 3);
        std::uniform_real_distribution<double> alpha(0.3, 1.0);
        double bestRandom = HUGE_VAL;
        int reached = 0;
        constexpr int RandomStarts = 200;
        for (int n = 0; n < RandomStarts; ++n) {
            FitOptions options;
            for (std::size_t k = 0; k < known.size(); ++k)
                options.guess.push_back(k == 5 ? alpha(random)
                                               : known[k] * std::pow(10.0, decades(random)));
            const FitResult local = fitCircuit(circuit, spectrum, options);
            bestRandom = std::min(bestRandom, local.cost);
            if (local.cost <= search.cost * 1.001)
                ++reached;
        }
        qInfo("random starts that reached the search's optimum: %d of %d", reached, RandomStarts);
        QVERIFY2(search.cost <= bestRandom * (1 + 1e-6),
                 qPrintable(
                     QStringLiteral("search %1, best random %2").arg(search.cost).arg(bestRandom)));
        for (std::size_t k = 0; k < known.size(); ++k)
            QVERIFY2(std::abs(search.values[k] / known[k] - 1) < 0.005,
                     qPrintable(valuesText(search.values)));
    }

    // A cancel ends the fit between iterations and starts: set before, it returns without a
    // result; set during a search that would take minutes (a hundred thousand starts), it
    // returns soon after, marked cancelled.
    void cancelEndsTheFit()
    {
        const ImpedanceSweep spectrum =
            spectrumOf(simulatedSweep("p(R0-L0,C0,R1)=0.5,1e-4,1e-11,1e5", 10, 2e7));
        const Circuit circuit = circuitOf("lossy-inductor");
        std::atomic<bool> cancel{true};
        FitOptions options;
        options.cancel = &cancel;
        QVERIFY(fitCircuit(circuit, spectrum, options).cancelled);

        cancel = false;
        options.starts = 100000;
        std::future<FitResult> running =
            std::async(std::launch::async, [&] { return fitCircuit(circuit, spectrum, options); });
        QVERIFY(running.wait_for(std::chrono::milliseconds(300)) == std::future_status::timeout);
        cancel = true;
        // Without the cancel this would run for minutes and the suite would time out.
        const FitResult result = running.get();
        QVERIFY(result.cancelled);
        QCOMPARE(result.solver, FitSolverEnd::Stopped);

        cancel = false;
        options.starts = 0;
        QVERIFY(!fitCircuit(circuit, spectrum, options).cancelled);
    }
};

QTEST_GUILESS_MAIN(tst_CircuitFit)
#include "tst_circuitfit.moc"
