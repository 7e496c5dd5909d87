#include "core/sim/DutModel.h"

#include <cmath>
#include <numbers>

namespace {
// Conductivity cell constant (1/m) of the Delt parameter: sigma = G * constant.
constexpr double CellConstant = 100.0;

std::complex<double> parallel(std::complex<double> a, std::complex<double> b)
{
    return a * b / (a + b);
}
} // namespace

DutModel::DutModel(const QString &preset)
{
    const QString name = preset.toLower();
    if (name == QLatin1String("resistor"))
        m_kind = Kind::Resistor;
    else if (name == QLatin1String("inductor"))
        m_kind = Kind::Inductor;
    else if (name == QLatin1String("cell"))
        m_kind = Kind::Cell;
    else
        m_kind = Kind::Capacitor;
}

bool DutModel::isPreset(const QString &preset)
{
    const QString name = preset.toLower();
    return name == QLatin1String("resistor") || name == QLatin1String("capacitor") ||
           name == QLatin1String("inductor") || name == QLatin1String("cell");
}

std::complex<double> DutModel::impedance(double frequencyHz) const
{
    const double w = 2.0 * std::numbers::pi * std::max(frequencyHz, 1e-3);
    const std::complex<double> j(0.0, 1.0);
    switch (m_kind) {
        case Kind::Resistor:
            return 1000.0 + j * w * 20e-9;
        case Kind::Capacitor:
            return 0.05 + j * w * 5e-9 + 1.0 / (j * w * 100e-9);
        case Kind::Inductor:
            return parallel(0.5 + j * w * 100e-6, 1.0 / (j * w * 10e-12));
        case Kind::Cell:
            return 10.0 + parallel(100.0, 1.0 / (j * w * 10e-6));
    }
    return {};
}

double DutModel::parameter(int index, double frequencyHz) const
{
    const double w = 2.0 * std::numbers::pi * std::max(frequencyHz, 1e-3);
    const std::complex<double> z = impedance(frequencyHz);
    const std::complex<double> y = 1.0 / z;
    const double r = z.real();
    const double x = z.imag();
    const double g = y.real();
    const double b = y.imag();
    switch (index) {
        case 0:
            return std::abs(z); // Z
        case 1:
            return std::abs(y); // Y
        case 2:
            return std::arg(z) * 180.0 / std::numbers::pi; // deg
        case 3:
            return -1.0 / (w * x); // Cs
        case 4:
            return b / w; // Cp
        case 5:
            return r / std::abs(x); // D
        case 6:
            return x / w; // Ls
        case 7:
            return -1.0 / (w * b); // Lp
        case 8:
            return std::abs(x) / r; // Q
        case 9:
            return r; // Rs
        case 10:
            return g; // G
        case 11:
            return 1.0 / g; // Rp
        case 12:
            return x; // X
        case 13:
            return b; // B
        case 14:
            return g * CellConstant; // Delt
        default:
            return 0.0;
    }
}

QString instrumentValueText(double value)
{
    if (!std::isfinite(value) || std::abs(value) >= 9.99995e98)
        return value < 0 ? QStringLiteral("-99999E+99") : QStringLiteral("99999E+99");
    if (std::abs(value) < 1e-99) // below the two-digit exponent: shown as zero
        value = 0.0;
    return QString::asprintf("%.4E", value);
}
