#include "analysis/KramersKronig.h"
#include "core/circuit/Circuit.h"
#include "core/circuit/CircuitPresets.h"

#include <QtTest>

#include <cmath>
#include <cstdio>
#include <random>

namespace {
// A sweep as a meter gives it: points spread evenly in logarithms, in the order measured,
// each reading rounded to five significant digits. Noise is Gaussian noise of |Z| (relative,
// its standard deviation); drift makes the impedance grow linearly along the sweep, as a
// warming part's does.
struct Sweep {
    QString circuit; // a preset's name or a circuit
    QVector<double> values;
    int points = 61;
    double fmin = 100;
    double fmax = 5e6;
    double noise = 0;
    double drift = 0;
    bool downwards = false; // measured from fmax to fmin
    double bump = 0;        // a fault of the real part alone around 10 kHz (relative)
    unsigned seed = 29;     // of the noise
};

ImpedanceSweep measured(const Sweep &sweep)
{
    const std::optional<Circuit> circuit =
        Circuit::parse(CircuitPresets::circuitText(sweep.circuit.toStdString()), nullptr);
    if (!circuit)
        qFatal("no circuit %s", qPrintable(sweep.circuit));
    std::mt19937 random(sweep.seed);
    std::normal_distribution<double> gauss(0.0, 1.0);
    ImpedanceSweep s;
    for (int i = 0; i < sweep.points; ++i) {
        const double t = double(sweep.downwards ? sweep.points - 1 - i : i) / (sweep.points - 1);
        const double f = sweep.fmin * std::pow(sweep.fmax / sweep.fmin, t);
        std::complex<double> z = circuit->impedance(f, sweep.values.data()) *
                                 (1 + sweep.drift * i / (sweep.points - 1)) *
                                 (1 + sweep.noise * gauss(random));
        const double decadesFrom10k = std::log10(f / 1e4) / 0.2;
        z += sweep.bump * std::abs(z) * std::exp(-decadesFrom10k * decadesFrom10k);
        char re[32];
        char im[32];
        std::snprintf(re, sizeof re, "%.4e", z.real());
        std::snprintf(im, sizeof im, "%.4e", z.imag());
        s.frequency.push_back(f);
        s.z.emplace_back(std::atof(re), std::atof(im));
    }
    return s;
}

QVector<double> valuesOf(const CircuitPresets::Preset &preset)
{
    return QVector<double>(preset.values.begin(), preset.values.end());
}

bool isResonator(const QString &circuit) { return circuit == QLatin1String("resonator"); }

const char *findingName(ValidityCheck::Finding finding)
{
    switch (finding) {
        case ValidityCheck::Finding::Valid:
            return "valid";
        case ValidityCheck::Finding::Drift:
            return "drift";
        case ValidityCheck::Finding::Systematic:
            return "systematic";
        case ValidityCheck::Finding::NotTestable:
            return "not testable";
    }
    return "";
}
} // namespace

Q_DECLARE_METATYPE(Sweep)

// The validity check: clean and noisy spectra of every preset pass, sparse sweeps pass, noise
// is reported as noise, a drift along the sweep is found as drift.
class tst_KramersKronig : public QObject
{
    Q_OBJECT

private slots:
    void cases_data()
    {
        QTest::addColumn<Sweep>("sweep");
        QTest::addColumn<QString>("finding");
        for (const CircuitPresets::Preset &preset : CircuitPresets::all()) {
            const Sweep clean{preset.name, valuesOf(preset)};
            const auto row = [&](const char *what, double noise, double drift,
                                 const char *finding) {
                Sweep sweep = clean;
                sweep.noise = noise;
                sweep.drift = drift;
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(preset.name, what)))
                    << sweep << finding;
            };
            row("clean", 0, 0, "valid");
            row("0.1 % noise", 0.001, 0, "valid");
            row("1 % noise", 0.01, 0, "valid");
            row("1 % drift", 0, 0.01, "drift");
            row("5 % drift, 0.1 % noise", 0.001, 0.05, "drift");
            if (isResonator(preset.name))
                row("5 % drift", 0, 0.05, "drift");
        }
        // Sparse sweeps over three decades, and the sweeps that failed with a fixed grid.
        for (int points : {11, 15, 21, 31}) {
            QTest::newRow(qPrintable(QStringLiteral("R0-p(R1,C1) %1 points").arg(points)))
                << Sweep{"R0-p(R1,C1)", {10, 1000, 1e-7}, points, 100, 1e5} << "valid";
            QTest::newRow(qPrintable(QStringLiteral("relaxation %1 points").arg(points)))
                << Sweep{"relaxation", {10, 1000, 1e-6, 0.8}, points, 100, 1e5} << "valid";
        }
        // The drift follows the order of measurement, whatever the order of the frequencies.
        Sweep downwards{"relaxation", {10, 1000, 1e-6, 0.8}};
        downwards.downwards = true;
        downwards.drift = 0.01;
        QTest::newRow("relaxation 1 % drift measured downwards") << downwards << "drift";
        Sweep shrinking{"relaxation", {10, 1000, 1e-6, 0.8}};
        shrinking.drift = -0.1;
        QTest::newRow("relaxation shrinking by 10 %") << shrinking << "drift";
        // A fault no drift explains: a systematic residual, found where it is.
        Sweep bump{"randles", {10, 100, 50, 10e-6}};
        bump.bump = 0.01;
        bump.noise = 0.001;
        QTest::newRow("randles with a bump at 10 kHz") << bump << "systematic";
        QTest::newRow("cell 21 points")
            << Sweep{"R0-p(R1,C1)", {10, 100, 10e-6}, 21, 100, 1e5} << "valid";
        QTest::newRow("R-RC 25 points to 1 MHz")
            << Sweep{"R0-p(R1,C1)", {10, 1000, 1e-7}, 25, 100, 1e6} << "valid";
    }
    void cases()
    {
        QFETCH(Sweep, sweep);
        QFETCH(QString, finding);
        const ImpedanceSweep s = measured(sweep);
        const ValidityCheck check = checkValidity(s);
        qInfo("| %s | %s | %s %d | %.3f | %.3f | %.3f | %.2f |", QTest::currentDataTag(),
              findingName(check.finding), check.representation.c_str(), check.elements,
              check.maxResidual * 100, check.noise * 100, check.systematic * 100,
              check.drift * 100);
        QCOMPARE(findingName(check.finding), finding);
        QCOMPARE(check.residualRe.size(), s.size());
        QCOMPARE(check.flagged.empty(), !check.invalid());
        const bool resonator = isResonator(sweep.circuit);
        if (sweep.noise == 0.01) {
            QVERIFY2(check.noise > 0.007 && check.noise < 0.014,
                     qPrintable(QString::number(check.noise)));
            if (!resonator)
                QCOMPARE(int(check.method), int(ValidityCheck::Method::Linear));
        }
        if (sweep.bump > 0) {
            QVERIFY(!check.flagged.empty());
            QVERIFY2(check.flagged.front() > 2e3 && check.flagged.back() < 5e4,
                     qPrintable(QStringLiteral("%1 to %2")
                                    .arg(check.flagged.front())
                                    .arg(check.flagged.back())));
        }
        if (check.finding == ValidityCheck::Finding::Drift) {
            // The change along the sweep, within a twentieth of it.
            QVERIFY2(std::abs(check.drift / sweep.drift - 1) < 0.05,
                     qPrintable(QString::number(check.drift)));
        }
    }

    // Not one lucky draw of the noise: on twenty others every preset with 1 % noise passes
    // with the noise reported within 0.7 to 1.4 %, and with a 5 % drift and 0.1 % noise fails
    // as drift.
    void noiseAndDriftOnOtherDraws()
    {
        for (const CircuitPresets::Preset &preset : CircuitPresets::all()) {
            for (unsigned seed = 1; seed <= 20; ++seed) {
                Sweep noisy{preset.name, valuesOf(preset)};
                noisy.noise = 0.01;
                noisy.seed = seed;
                const ValidityCheck check = checkValidity(measured(noisy));
                QVERIFY2(check.finding == ValidityCheck::Finding::Valid && check.noise > 0.007 &&
                             check.noise < 0.014,
                         qPrintable(QStringLiteral("%1, draw %2: %3, noise %4 %")
                                        .arg(preset.name)
                                        .arg(seed)
                                        .arg(findingName(check.finding))
                                        .arg(check.noise * 100)));
                Sweep drifting = noisy;
                drifting.noise = 0.001;
                drifting.drift = 0.05;
                QCOMPARE(findingName(checkValidity(measured(drifting)).finding), "drift");
            }
        }
    }

    // Spectra no fit can be made of are not testable and say why, with a residual per point.
    void notTestable()
    {
        ImpedanceSweep s = measured(Sweep{"randles", {10, 100, 50, 10e-6}, 21});
        s.z[7] = 0;
        ValidityCheck check = checkValidity(s);
        QCOMPARE(findingName(check.finding), "not testable");
        QCOMPARE(check.why, std::string("a reading gives Z = 0 or no finite value"));
        QCOMPARE(check.residualRe.size(), s.size());
        s.z.resize(2);
        s.frequency.resize(2);
        check = checkValidity(s);
        QCOMPARE(findingName(check.finding), "not testable");
        QCOMPARE(check.residualIm.size(), s.size());
    }
};

QTEST_GUILESS_MAIN(tst_KramersKronig)
#include "tst_kramerskronig.moc"
