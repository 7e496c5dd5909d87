#pragma once

#include <QString>

#include <complex>

// The component under test of the simulated instrument: an impedance model evaluated at the
// test frequency, and the fifteen measurement parameters derived from it.
class DutModel
{
public:
    // preset: "resistor" (1 kohm with a little lead inductance), "capacitor" (100 nF with
    // series resistance and inductance), "inductor" (100 uH with winding resistance and
    // winding capacitance), "cell" (10 ohm in series with 100 ohm parallel 10 uF: a semicircle
    // in the Cole-Cole plot). Unknown names give the capacitor.
    explicit DutModel(const QString &preset = QStringLiteral("capacitor"));

    std::complex<double> impedance(double frequencyHz) const;
    // Parameter index 0 (Z) to 14 (Delt) as the instrument reports it at frequencyHz.
    double parameter(int index, double frequencyHz) const;

    static bool isPreset(const QString &preset);

private:
    enum class Kind { Resistor, Capacitor, Inductor, Cell };
    Kind m_kind = Kind::Capacitor;
};

// A value in the instrument's reply form: one digit, ".", four digits, "E", sign, two digits
// (1.2345E+04); "99999E+99" or "-99999E+99" for a value too large to show (or not finite).
QString instrumentValueText(double value);
