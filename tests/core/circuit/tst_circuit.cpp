/*
 * Parses circuit texts and compares the parameter names, the normalised text or the fault message
 * with exact strings, then compares computed impedances with formulas written out here. The names
 * from parameterNames stand in the order of the text, and the flat array of values given to
 * impedance and spectrum follows the same order. The later tests go through DutModel, which takes
 * a preset name or a circuit with its values after an equals sign. A function ending in _data
 * fills the table that its namesake runs through row by row, and the tests share no state.
 */
#include "core/circuit/Circuit.h"
#include "core/circuit/CircuitPresets.h"
#include "core/sim/DutModel.h"

#include <QtTest>

#include <complex>
#include <numbers>

// The circuit language: what parses and with which parameters, what is refused and why, and
// the impedance and derivatives of a parsed circuit.
class tst_Circuit : public QObject
{
    Q_OBJECT

private slots:
    // The second column holds the parameter names joined by commas, the third the text that the
    // parsed circuit gives back.
    void goodCircuits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<QString>("normalised");
        QTest::newRow("one element") << "R0"
                                     << "R0"
                                     << "R0";
        QTest::newRow("series") << "R0-L0-C0"
                                << "R0,L0,C0"
                                << "R0-L0-C0";
        QTest::newRow("parallel") << "p(R1,C1)"
                                  << "R1,C1"
                                  << "p(R1,C1)";
        QTest::newRow("three branches") << "p(R0-L0,C0,R1)"
                                        << "R0,L0,C0,R1"
                                        << "p(R0-L0,C0,R1)";
        // CPE, Wo and Ws take two values each, named with _0 and _1, while R takes one and has no
        // suffix: 2 + 3 * 2 = 8 names.
        QTest::newRow("two-parameter elements") << "R0-p(R1,CPE1)-Wo2-Ws3"
                                                << "R0,R1,CPE1_0,CPE1_1,Wo2_0,Wo2_1,Ws3_0,Ws3_1"
                                                << "R0-p(R1,CPE1)-Wo2-Ws3";
        QTest::newRow("warburg") << "R0-p(R1-W1,C1)"
                                 << "R0,R1,W1,C1"
                                 << "R0-p(R1-W1,C1)";
        QTest::newRow("nested") << "p(R0,p(C1,R2-p(L3,R4)))"
                                << "R0,C1,R2,L3,R4"
                                << "p(R0,p(C1,R2-p(L3,R4)))";
        // Blanks may stand around elements, dashes, commas and brackets, and are gone from the
        // normalised text.
        QTest::newRow("blanks") << "  R0 - p( R1 , C1 ) "
                                << "R0,R1,C1"
                                << "R0-p(R1,C1)";
        // The number is kept as written: C007 does not become C7.
        QTest::newRow("many digits") << "R10-C007"
                                     << "R10,C007"
                                     << "R10-C007";
        // A name is the element together with its number, so R1, C1 and L1 do not clash, while
        // badCircuits has R0 twice refused.
        QTest::newRow("same number, other element") << "R1-C1-L1"
                                                    << "R1,C1,L1"
                                                    << "R1-C1-L1";
    }
    void goodCircuits()
    {
        QFETCH(QString, text);
        QFETCH(QString, parameters);
        QFETCH(QString, normalised);
        CircuitFault fault;
        const std::optional<Circuit> circuit = Circuit::parse(text.toStdString(), &fault);
        QVERIFY2(circuit, fault.message().c_str());
        QStringList names;
        for (const std::string &name : circuit->parameterNames())
            names << QString::fromStdString(name);
        QCOMPARE(names.join(QLatin1Char(',')), parameters);
        QCOMPARE(QString::fromStdString(circuit->text()), normalised);
    }

    // Positions count characters from 1 and point at the part complained of: in R0-X1 the X is the
    // fourth character.
    void badCircuits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << ""
                               << "at position 1: the circuit is empty";
        QTest::newRow("blanks only") << "   "
                                     << "at position 1: the circuit is empty";
        QTest::newRow("unknown element")
            << "R0-X1"
            << "at position 4: unknown element \"X1\" (the elements are R, C, L, CPE, W, Wo, Ws)";
        QTest::newRow("lower case") << "r0"
                                    << "at position 1: unknown element \"r0\" (the elements "
                                       "are R, C, L, CPE, W, Wo, Ws)";
        QTest::newRow("no number") << "R0-C"
                                   << "at position 4: element \"C\" needs a number, as in C0";
        QTest::newRow("repeated name") << "R0-p(R0,C1)"
                                       << "at position 6: repeated name \"R0\"";
        // The position is that of the bracket, 5, and not of the p before it; the fault for a
        // single branch points at the p.
        QTest::newRow("unclosed bracket")
            << "R0-p(R1,C1"
            << "at position 5: unbalanced bracket: \"(\" is not closed by \")\"";
        QTest::newRow("extra bracket") << "p(R1,C1))"
                                       << "at position 9: unbalanced bracket: \")\" without \"p(\"";
        QTest::newRow("bracket without p") << "R0-(R1,C1)"
                                           << "at position 4: \"(\" must follow p, as in p(R1,C1)";
        // What is missing at the end is reported one past the last character: the text has three,
        // the position is 4.
        QTest::newRow("trailing dash") << "R0-"
                                       << "at position 4: an element or p( is missing at the end";
        QTest::newRow("double dash") << "R0--C0"
                                     << "at position 4: an element or p( is missing before \"-\"";
        QTest::newRow("empty branch") << "p(R1,)"
                                      << "at position 6: an element or p( is missing before \")\"";
        QTest::newRow("one branch")
            << "p(R1)"
            << "at position 1: p(...) needs at least two branches, as in p(R1,C1)";
        QTest::newRow("stray character") << "R0+C0"
                                         << "at position 3: unexpected \"+\"";
        // A character that cannot be shown is given by its code instead of in quotes.
        QTest::newRow("control character")
            << QString("R0\x01") << "at position 3: unexpected character 1";
        // p(R0,p(R1,p(...))): the 33rd p( starts after 10 * "p(Rn," and 22 * "p(Rnn,".
        QString deep;
        // Numbers below 10 make pieces of 5 characters, the others 6, so 10 * 5 + 22 * 6 = 182
        // characters stand before the 33rd p( and it starts at 183.
        for (int i = 0; i < 40; ++i)
            deep += QStringLiteral("p(R%1,").arg(i);
        // The 40 closing brackets match the opening ones, which leaves the depth as the one fault.
        QTest::newRow("too deep") << deep + "C0" + QString(")").repeated(40)
                                  << "at position 183: p( nested deeper than 32 levels";
    }
    void badCircuits()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        CircuitFault fault;
        QVERIFY(!Circuit::parse(text.toStdString(), &fault));
        QCOMPARE(QString::fromStdString(fault.message()), message);
    }

    // The formulas of every element, and the circuit's derivatives against differences.
    void impedanceAndDerivatives()
    {
        using Complex = std::complex<double>;
        const Complex j(0, 1);
        const double f = 1234.5;
        const double w = 2 * std::numbers::pi * f;
        const std::optional<Circuit> circuit =
            Circuit::parse("R0-p(C1,L1)-CPE2-W3-p(Wo4,Ws5)", nullptr);
        QVERIFY(circuit);
        // In the order of the text: R0, C1, L1, two for CPE2, W3, two for Wo4, two for Ws5. The
        // indices in the formulas below depend on it.
        std::vector<double> p = {5, 1e-6, 1e-3, 2e-5, 0.8, 30, 100, 1e-3, 50, 2e-4};
        // The second value of Wo4 and of Ws5 is a time constant in seconds, multiplied by jw under
        // the root.
        const Complex sqrtWo = std::sqrt(j * w * p[7]);
        const Complex sqrtWs = std::sqrt(j * w * p[9]);
        // The two differ in where tanh stands: towards low frequencies wo grows without bound,
        // while ws tends to p[8].
        const Complex wo = p[6] / std::tanh(sqrtWo) / sqrtWo;
        const Complex ws = p[8] * std::tanh(sqrtWs) / sqrtWs;
        // Parts in series add up, and branches of p( add up as admittances: for C1 beside L1 these
        // are jwC and 1/(jwL). The second value of the CPE is the exponent of jw.
        const Complex expected = p[0] + 1.0 / (j * w * p[1] + 1.0 / (j * w * p[2])) +
                                 1.0 / (p[3] * std::pow(j * w, p[4])) +
                                 p[5] * (1.0 - j) / std::sqrt(w) + 1.0 / (1.0 / wo + 1.0 / ws);
        const Complex z = circuit->impedance(f, p.data());
        QVERIFY2(std::abs(z - expected) < 1e-9 * std::abs(expected),
                 qPrintable(QStringLiteral("%1 %2").arg(z.real()).arg(expected.real())));

        std::vector<Complex> dz(p.size());
        Complex z0;
        // spectrum takes the angular frequency w, where impedance takes f in hertz. It fills z0
        // and one derivative per parameter into dz, which must have room for all of them.
        circuit->spectrum(&w, 1, p.data(), &z0, dz.data());
        for (std::size_t k = 0; k < p.size(); ++k) {
            std::vector<double> q = p;
            // The step is a millionth of the value, as the values run from 1e-6 to 100: a fixed
            // step would swamp the small ones or vanish in the large ones. A value of 0 would make
            // h zero and the quotient undefined.
            const double h = p[k] * 1e-6;
            q[k] += h;
            const Complex numeric = (circuit->impedance(f, q.data()) - z0) / h;
            // The relative part allows for the error of a one-sided difference; the small constant
            // keeps the bound above 0 when a derivative is 0.
            QVERIFY2(std::abs(numeric - dz[k]) < 1e-4 * std::abs(dz[k]) + 1e-12,
                     qPrintable(QStringLiteral("parameter %1").arg(k)));
        }
    }

    void presetsParse()
    {
        for (const CircuitPresets::Preset &preset : CircuitPresets::all())
            QVERIFY2(Circuit::parse(preset.circuit, nullptr), preset.name);
        // A preset's name is replaced by its circuit, and a text that is no preset name comes back
        // as it is.
        QCOMPARE(CircuitPresets::circuitText("randles"), std::string("R0-p(R1-W1,C1)"));
        QCOMPARE(CircuitPresets::circuitText("R0-C0"), std::string("R0-C0"));
    }

    // The simulated component: a preset, a circuit with values, or the reason it is neither.
    void simulatedComponent_data()
    {
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("error"); // empty: valid
        QTest::newRow("preset") << "cell"
                                << "";
        QTest::newRow("circuit") << "p(R0-L0,C0)=0.5,1e-4,5e-11"
                                 << "";
        // The name of a fit preset can stand for the circuit text, here with four values; without
        // values the name alone would not do.
        QTest::newRow("fit preset with values") << "relaxation=10,1000,1e-6,0.8"
                                                << "";
        QTest::newRow("no values")
            << "diode"
            << "\"diode\" is neither a preset (resistor, capacitor, inductor, "
               "cell, resonator) nor a circuit with its values, as in "
               "\"p(R0-L0,C0)=0.5,1e-4,5e-11\"";
        // The message lists the parameter names, so the user sees which values are expected and in
        // which order.
        QTest::newRow("too few values") << "R0-C0=1"
                                        << "circuit \"R0-C0\" takes 2 values (R0,C0), not 1";
        QTest::newRow("zero value") << "R0-C0=1,0"
                                    << "the value \"0\" is not a number above 0";
        QTest::newRow("bad circuit") << "R0-X0=1,2"
                                     << "circuit \"R0-X0\" at position 4: unknown element \"X0\" "
                                        "(the elements are R, C, L, CPE, W, Wo, Ws)";
    }
    void simulatedComponent()
    {
        QFETCH(QString, component);
        QFETCH(QString, error);
        QString reason;
        // A valid component must leave the reason empty too, which the second comparison checks
        // with the same column.
        QCOMPARE(DutModel::isValid(component, &reason), error.isEmpty());
        QCOMPARE(reason, error);
    }

    // The four components of the simulated instrument keep their values as circuits.
    void simulatedPresetsKeepTheirValues()
    {
        const double f = 1000;
        const double w = 2 * std::numbers::pi * f;
        const std::complex<double> j(0, 1);
        // The bound is relative to b, the expected value, since the impedances compared differ by
        // orders of magnitude.
        const auto close = [](std::complex<double> a, std::complex<double> b) {
            return std::abs(a - b) <= 1e-12 * std::abs(b);
        };
        QVERIFY(close(DutModel(QStringLiteral("resistor")).impedance(f), 1000.0 + j * w * 20e-9));
        QVERIFY(close(DutModel(QStringLiteral("capacitor")).impedance(f),
                      0.05 + j * w * 5e-9 + 1.0 / (j * w * 100e-9)));
        // The winding, 0.5 ohm and 100 uH in series, lies in parallel with 10 pF, combined as
        // product over sum.
        const std::complex<double> winding = 0.5 + j * w * 100e-6;
        const std::complex<double> capacitance = 1.0 / (j * w * 10e-12);
        QVERIFY(close(DutModel(QStringLiteral("inductor")).impedance(f),
                      winding * capacitance / (winding + capacitance)));
        const std::complex<double> c = 1.0 / (j * w * 10e-6);
        QVERIFY(
            close(DutModel(QStringLiteral("cell")).impedance(f), 10.0 + 100.0 * c / (100.0 + c)));
        // The same component written as a circuit: 1e-4 H is 100 uH and 1e-11 F is 10 pF, so both
        // ways must give one impedance.
        QVERIFY(close(DutModel(QStringLiteral("p(R0-L0,C0)=0.5,1e-4,1e-11")).impedance(f),
                      DutModel(QStringLiteral("inductor")).impedance(f)));
    }
};

QTEST_GUILESS_MAIN(tst_Circuit)
#include "tst_circuit.moc"
