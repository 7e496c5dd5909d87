/*
 * Feeds checkValidity with computed spectra whose verdict is known beforehand. Each row names a
 * circuit, its element values, a drift and a limit; spectrum() turns them into a sweep of rounded
 * impedances, and cases() compares the outcome, the method, the representation, the element count
 * and the flagged points with what the row and its circuit call for. Clean rows must pass at two
 * limits, while drifting ones must fail at the tighter one.
 */
#include "analysis/KramersKronig.h"
#include "core/circuit/Circuit.h"

#include <QtTest>

#include <cmath>
#include <cstdio>

namespace {
// 61 points from 100 Hz to 5 MHz, five significant digits as a meter gives them; drift makes
// the impedance grow linearly over the sweep, as a warming part's does.
ImpedanceSweep spectrum(const char *circuitText, const std::vector<double> &values, double drift)
{
    // The text has to parse, and the values have to follow the order of the elements in it: {10,
    // 100, 1e-6} gives R0, R1 and C1.
    const std::optional<Circuit> circuit = Circuit::parse(circuitText, nullptr);
    ImpedanceSweep s;
    constexpr int Points = 61;
    for (int i = 0; i < Points; ++i) {
        // Logarithmic spacing: point 0 is 100 Hz, point 30 about 22.4 kHz and point 60 is 5 MHz,
        // nearly 13 points per decade.
        const double f = 100 * std::pow(5e6 / 100, double(i) / (Points - 1));
        const std::complex<double> z =
            circuit->impedance(f, values.data()) * (1 + drift * i / (Points - 1));
        char re[32];
        char im[32];
        // Rounding to five digits shifts a part by at most 0.005 % of itself, far below the 0.3 %
        // limit, so it cannot fail a clean spectrum by itself.
        std::snprintf(re, sizeof re, "%.4e", z.real());
        std::snprintf(im, sizeof im, "%.4e", z.imag());
        s.frequency.push_back(f);
        s.z.emplace_back(std::atof(re), std::atof(im));
    }
    return s;
}
} // namespace

// The linear Kramers-Kronig check: clean spectra of components pass in the representation
// without their resonance, drifting ones fail; a resonator is judged by the rational fit.
class tst_KramersKronig : public QObject
{
    Q_OBJECT

private slots:
    void cases_data()
    {
        QTest::addColumn<QString>("circuit");
        QTest::addColumn<QVector<double>>("values");
        QTest::addColumn<double>("drift");
        QTest::addColumn<double>("limit");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("representation");
        // The enumerators travel through the table as int, and cases() casts the result the same
        // way before comparing.
        const int valid = int(ValidityCheck::Outcome::Valid);
        const int invalid = int(ValidityCheck::Outcome::Invalid);
        const QVector<double> rc{10, 100, 1e-6};
        const QVector<double> capacitor{0.05, 5e-9, 100e-9};
        const QVector<double> inductor{0.5, 100e-6, 10e-12};
        // Limits are fractions: 0.005 appears in the row name as 0.5 %. An empty representation
        // means that cases() does not compare it.
        for (double limit : {0.005, 0.003}) {
            const QString at = QStringLiteral(" at %1 %").arg(limit * 100);
            QTest::newRow(qPrintable("R0-p(R1,C1) clean" + at))
                << "R0-p(R1,C1)" << rc << 0.0 << limit << valid << "";
            QTest::newRow(qPrintable("capacitor clean" + at))
                << "R0-L0-C0" << capacitor << 0.0 << limit << valid << "impedance";
            QTest::newRow(qPrintable("inductor clean" + at))
                << "p(R0-L0,C0)" << inductor << 0.0 << limit << valid << "admittance";
        }
        QTest::newRow("R0-p(R1,C1) 5 % drift")
            << "R0-p(R1,C1)" << rc << 0.05 << 0.003 << invalid << "";
        QTest::newRow("capacitor 5 % drift")
            << "R0-L0-C0" << capacitor << 0.05 << 0.003 << invalid << "impedance";
        QTest::newRow("inductor 5 % drift")
            << "p(R0-L0,C0)" << inductor << 0.05 << 0.003 << invalid << "admittance";
        // A resonator has complex poles both ways: the rational fit with stable poles decides.
        const QVector<double> resonator{1e-9, 100, 1e-3, 1e-9};
        // With these values the branch R1-L1-C1 resonates near 159 kHz and the loop with C0 near
        // 225 kHz. Both lie inside the sweep, so neither impedance nor admittance is free of a
        // resonance.
        for (double limit : {0.005, 0.003})
            QTest::newRow(qPrintable(QStringLiteral("resonator clean at %1 %").arg(limit * 100)))
                << "p(C0,R1-L1-C1)" << resonator << 0.0 << limit << valid << "";
        QTest::newRow("resonator 5 % drift")
            << "p(C0,R1-L1-C1)" << resonator << 0.05 << 0.003 << invalid << "";
    }
    void cases()
    {
        QFETCH(QString, circuit);
        QFETCH(QVector<double>, values);
        QFETCH(double, drift);
        QFETCH(double, limit);
        QFETCH(int, outcome);
        QFETCH(QString, representation);
        // The Latin-1 copy is a temporary; it lives until the end of this statement, so its
        // pointer stays valid during the call.
        const ImpedanceSweep s = spectrum(circuit.toLatin1().constData(),
                                          std::vector<double>(values.begin(), values.end()), drift);
        const ValidityCheck check = checkValidity(s, limit);
        qInfo("%s: %s, %d elements, largest residual %.3f %%", QTest::currentDataTag(),
              check.representation.c_str(), check.elements, check.maxResidual * 100);
        QCOMPARE(int(check.outcome), outcome);
        if (!representation.isEmpty())
            QCOMPARE(QString::fromStdString(check.representation), representation);
        // The prefix sets the resonator rows apart from the inductor, whose text starts with
        // "p(R0-L0".
        const bool resonator = circuit.startsWith(QStringLiteral("p(C0,"));
        QCOMPARE(int(check.method),
                 int(resonator ? ValidityCheck::Method::Rational : ValidityCheck::Method::Linear));
        // RC elements: 61 / 3, below the 25 of five per decade; poles: four pairs.
        QCOMPARE(check.elements, resonator ? 8 : 20);
        QCOMPARE(check.residualRe.size(), s.size());
        // A failed check must point at suspicious frequencies, and a passed one must point at
        // none.
        QCOMPARE(check.flagged.empty(), outcome == int(ValidityCheck::Outcome::Valid));
    }
};

QTEST_GUILESS_MAIN(tst_KramersKronig)
#include "tst_kramerskronig.moc"
