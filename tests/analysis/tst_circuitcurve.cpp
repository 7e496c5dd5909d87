#include "analysis/CircuitCurve.h"

#include <QtTest>

#include <cmath>
#include <complex>

// The drawn curve of a circuit: an even grid in logarithms with more points where |Z| or the
// phase changes fast, so that a crystal's resonances are drawn as they are.
class TstCircuitCurve : public QObject
{
    Q_OBJECT
private slots:
    void neighboursStayClose_data();
    void neighboursStayClose();
    void crystalResonancesDrawn();
};

namespace {
Circuit parsed(const char *text)
{
    CircuitFault fault;
    const std::optional<Circuit> circuit = Circuit::parse(text, &fault);
    if (!circuit)
        qFatal("%s", fault.message().c_str());
    return *circuit;
}
} // namespace

void TstCircuitCurve::neighboursStayClose_data()
{
    QTest::addColumn<QString>("circuit");
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<double>("fmin");
    QTest::addColumn<double>("fmax");
    QTest::addColumn<int>("mostPoints"); // a smooth curve gets few points beyond the grid
    QTest::newRow("RC cell") << "R0-p(R1,C1)" << QVector<double>{10, 100, 1e-5} << 1.0 << 1e6
                             << 260;
    QTest::newRow("capacitor over 12 decades")
        << "C0" << QVector<double>{1e-9} << 1e-3 << 1e9 << 400;
    QTest::newRow("crystal") << "p(R1-L1-C1,C0)" << QVector<double>{10, 0.01, 40e-15, 5e-12} << 1e6
                             << 2e7 << CircuitCurveGrid::MaxPoints;
    QTest::newRow("one frequency")
        << "R0-p(R1,C1)" << QVector<double>{10, 100, 1e-5} << 1e3 << 1e3 << 1;
}

void TstCircuitCurve::neighboursStayClose()
{
    QFETCH(QString, circuit);
    QFETCH(QVector<double>, values);
    QFETCH(double, fmin);
    QFETCH(double, fmax);
    QFETCH(int, mostPoints);
    const CircuitCurve curve = circuitCurve(parsed(circuit.toLatin1().constData()),
                                            {values.begin(), values.end()}, fmin, fmax, 200);
    QCOMPARE(curve.z.size(), curve.frequency.size());
    QVERIFY2(int(curve.frequency.size()) <= mostPoints,
             qPrintable(QString::number(curve.frequency.size())));
    QCOMPARE(curve.frequency.front(), fmin);
    QCOMPARE(curve.frequency.back(), fmax);
    for (std::size_t i = 0; i + 1 < curve.frequency.size(); ++i) {
        const double a = curve.frequency[i];
        const double b = curve.frequency[i + 1];
        QVERIFY(b > a);
        const std::complex<double> ratio = curve.z[i + 1] / curve.z[i];
        const bool close =
            std::abs(std::log(std::abs(ratio))) <= CircuitCurveGrid::MaxLogModulusStep &&
            std::abs(std::arg(ratio)) <= CircuitCurveGrid::MaxPhaseStep;
        QVERIFY2(close || b <= a * (1 + 2 * CircuitCurveGrid::MinSpacing),
                 qPrintable(QStringLiteral("%1 Hz to %2 Hz: |Z| %3 to %4")
                                .arg(a, 0, 'g', 12)
                                .arg(b, 0, 'g', 12)
                                .arg(std::abs(curve.z[i]))
                                .arg(std::abs(curve.z[i + 1]))));
    }
}

// 10 ohm, 10 mH, 40 fF with 5 pF across: the series resonance at 7.958 MHz (|Z| down to about
// 10 ohm) and the parallel one 0.4 % above it (|Z| up to about 1.6 Mohm), both far narrower
// than a step of an even 200-point grid.
void TstCircuitCurve::crystalResonancesDrawn()
{
    const CircuitCurve curve =
        circuitCurve(parsed("p(R1-L1-C1,C0)"), {10, 0.01, 40e-15, 5e-12}, 1e6, 2e7, 200);
    double lowest = INFINITY;
    double highest = 0;
    for (const std::complex<double> &z : curve.z) {
        lowest = std::min(lowest, std::abs(z));
        highest = std::max(highest, std::abs(z));
    }
    QVERIFY2(lowest < 10.5, qPrintable(QString::number(lowest)));
    QVERIFY2(highest > 1.5e6, qPrintable(QString::number(highest)));
}

QTEST_APPLESS_MAIN(TstCircuitCurve)
#include "tst_circuitcurve.moc"
