/*
 * Turns a component text into a circuit with element values and works out what the simulated meter
 * reads from it. The text is tried as a preset name first, then as "circuit=values". The target
 * model is assigned only once the whole text is accepted, so a refused text leaves it as it was.
 * Parameters are derived from the circuit's impedance at the asked frequency, and a separate
 * formatter puts numbers into the reply form.
 */
#include "core/sim/DutModel.h"

#include "core/circuit/CircuitPresets.h"
#include "core/params/Catalogue.h"
#include "core/params/ImpedanceParameter.h"

#include <QStringList>

#include <cmath>
#include <numbers>

namespace {
// Conductivity cell constant (1/m) of the Delt parameter: sigma = G * constant.
constexpr double CellConstant = 100.0;

std::string joined(const std::vector<std::string> &names)
{
    std::string text;
    for (const std::string &name : names)
        text += (text.empty() ? "" : ",") + name;
    return text;
}

struct Preset {
    const char *name;
    const char *circuit;
    std::vector<double> values;
};
const std::vector<Preset> &presets()
{
    static const std::vector<Preset> table = {
        {"resistor", "R0-L0", {1000.0, 20e-9}},
        {"capacitor", "R0-L0-C0", {0.05, 5e-9, 100e-9}},
        {"inductor", "p(R0-L0,C0)", {0.5, 100e-6, 10e-12}},
        {"cell", "R0-p(R1,C1)", {10.0, 100.0, 10e-6}},
        // A ceramic resonator: series resonance near 50 kHz with a Q of about 100, parallel
        // resonance 5 % above it.
        {"resonator", "p(C0,R1-L1-C1)", {10e-9, 30.0, 10e-3, 1e-9}},
    };
    return table;
}
} // namespace

DutModel::DutModel(Circuit circuit, std::vector<double> values)
    : m_circuit(std::move(circuit)), m_values(std::move(values))
{
}

// The delegated circuit is only a placeholder without values. One of the two parse calls must
// replace it before impedance() reads m_values, so the "capacitor" preset has to stay in the
// table.
DutModel::DutModel(const QString &component) : DutModel(*Circuit::parse("R0-L0-C0", nullptr), {})
{
    if (!parse(component, this, nullptr))
        parse(QStringLiteral("capacitor"), this, nullptr);
}

bool DutModel::parse(const QString &component, DutModel *model, QString *error)
{
    const auto refuse = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    // Only the preset comparison uses the lower-cased name; the circuit text below keeps its case.
    const QString name = component.trimmed().toLower();
    for (const Preset &preset : presets()) {
        // The parse result is dereferenced unchecked and the values are not counted, so a new
        // preset needs a valid circuit text and exactly one value per parameter.
        if (name == QLatin1String(preset.name)) {
            *model = DutModel(*Circuit::parse(preset.circuit, nullptr), preset.values);
            return true;
        }
    }
    const qsizetype equals = component.indexOf(QLatin1Char('='));
    if (equals < 0)
        return refuse(QStringLiteral("\"%1\" is neither a preset (resistor, capacitor, inductor, "
                                     "cell, resonator) nor a circuit with its values, as in "
                                     "\"p(R0-L0,C0)=0.5,1e-4,5e-11\"")
                          .arg(component));
    const std::string text =
        CircuitPresets::circuitText(component.left(equals).trimmed().toStdString());
    CircuitFault fault;
    std::optional<Circuit> circuit = Circuit::parse(text, &fault);
    if (!circuit)
        return refuse(
            QStringLiteral("circuit \"%1\" %2")
                .arg(QString::fromStdString(text), QString::fromStdString(fault.message())));
    const QStringList fields = component.mid(equals + 1).split(QLatin1Char(','));
    if (fields.size() != circuit->parameterCount())
        return refuse(QStringLiteral("circuit \"%1\" takes %2 values (%3), not %4")
                          .arg(QString::fromStdString(circuit->text()))
                          .arg(circuit->parameterCount())
                          .arg(QString::fromStdString(joined(circuit->parameterNames())))
                          .arg(fields.size()));
    std::vector<double> values;
    for (const QString &field : fields) {
        bool ok = false;
        const double value = field.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(value) || value <= 0)
            return refuse(
                QStringLiteral("the value \"%1\" is not a number above 0").arg(field.trimmed()));
        values.push_back(value);
    }
    *model = DutModel(std::move(*circuit), std::move(values));
    return true;
}

bool DutModel::isValid(const QString &component, QString *error)
{
    DutModel model;
    return parse(component, &model, error);
}

QString DutModel::description() const
{
    QStringList values;
    for (double value : m_values)
        values << QString::number(value, 'g', 6);
    return QString::fromStdString(m_circuit.text()) + QLatin1Char('=') +
           values.join(QLatin1Char(','));
}

std::complex<double> DutModel::impedance(double frequencyHz) const
{
    // The floor of 1 mHz keeps zero and negative frequencies away from the circuit, where a
    // capacitor's impedance would divide by zero.
    return m_circuit.impedance(std::max(frequencyHz, 1e-3), m_values.data());
}

double DutModel::parameter(int index, double frequencyHz) const
{
    const std::complex<double> z = impedance(frequencyHz);
    // Delt is worked out here from the real part of the admittance: 1 kohm gives G = 0.001 S,
    // times 100 is 0.1.
    if (index == Catalogue::ParamDelt)
        return (1.0 / z).real() * CellConstant;
    if (index < 0 || index > Catalogue::ParamDelt)
        return 0.0;
    return impedanceParameter(index, frequencyHz, z);
}

QString instrumentValueText(double value)
{
    // From 9.99995e98 on, four decimals would round up to 1.0000E+99, so 9.9999E+98 is the largest
    // number shown. NaN compares false with 0 and gets the positive overflow text.
    if (!std::isfinite(value) || std::abs(value) >= 9.99995e98)
        return value < 0 ? QStringLiteral("-99999E+99") : QStringLiteral("99999E+99");
    if (std::abs(value) < 1e-99) // below the two-digit exponent: shown as zero
        value = 0.0;
    return QString::asprintf("%.4E", value);
}
