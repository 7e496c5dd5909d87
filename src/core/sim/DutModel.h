#pragma once

#include "core/circuit/Circuit.h"

#include <QString>

#include <complex>
#include <vector>

// The component under test of the simulated instrument: a circuit with its values, evaluated
// at the test frequency, and the fifteen measurement parameters derived from it.
class DutModel
{
public:
    // component: a preset, "resistor" (1 kohm with a little lead inductance: R0-L0), "capacitor"
    // (100 nF with series resistance and inductance: R0-L0-C0), "inductor" (100 uH with
    // winding resistance and capacitance: p(R0-L0,C0)), "cell" (10 ohm in series with
    // 100 ohm parallel 10 uF: R0-p(R1,C1), a semicircle in the Cole-Cole plot), "resonator"
    // (a ceramic resonator: p(C0,R1-L1-C1), series resonance near 50 kHz, Q about 100); or a
    // circuit (text or preset name of the fit) with its values in parameter order,
    // "p(R0-L0,C0)=0.5,1e-4,5e-11". A component text that is neither gives the capacitor.
    explicit DutModel(const QString &component = QStringLiteral("capacitor"));

    // Whether component is a preset or a circuit with values; false with the reason otherwise.
    static bool isValid(const QString &component, QString *error = nullptr);

    // "R0-L0-C0=0.05,5e-09,1e-07"
    QString description() const;

    std::complex<double> impedance(double frequencyHz) const;
    // Parameter index 0 (Z) to 14 (Delt) as the instrument reports it at frequencyHz.
    double parameter(int index, double frequencyHz) const;

private:
    static bool parse(const QString &component, DutModel *model, QString *error);
    DutModel(Circuit circuit, std::vector<double> values);

    Circuit m_circuit;
    std::vector<double> m_values;
};

// A value in the instrument's reply form: one digit, ".", four digits, "E", sign, two digits
// (1.2345E+04); "99999E+99" or "-99999E+99" for a value too large to show (or not finite).
QString instrumentValueText(double value);
