/*
 * Turns the result of a circuit fit into text, and reads typed values with SI prefixes back into
 * numbers. The table lines gather circuit, weight, points, parameters and solver state from the
 * small formatting functions. The file text puts those same lines in front as # comments and adds
 * measured and fitted impedance per frequency, the fit being evaluated again from the result's
 * values. Writing goes through a save file, so the target is replaced only once the whole text is
 * written. No state is kept between calls.
 */
#include "analysis/report/FitReport.h"

#include "core/resultfile/ResultLayout.h"

#include "core/params/ValueText.h"

#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>

#include <cmath>
#include <numbers>

namespace FitReport {

QString siText(double value, const std::string &unit)
{
    return siValueText(value, QString::fromStdString(unit));
}

// Accepts a number, an optional prefix and an optional unit: with unit "ohm", "4.7k", "4.7 kohm"
// and "4.7 kΩ" all give 4700. A missing unit is taken as the wanted one; a different unit gives
// nothing, and the comparison is case-sensitive.
std::optional<double> siValue(const QString &text, const std::string &unit)
{
    // The prefix is matched ahead of the unit, so a lone "m" after the number means milli. Both
    // Unicode characters for micro are accepted, as keyboards and documents differ in which they
    // produce.
    static const QRegularExpression form(
        QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)\\s*(["
                       "TGMkmu\u00b5\u03bcnpf]?)\\s*(.*?)\\s*$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString typedUnit = match.captured(3);
    const QString wanted = QString::fromStdString(unit);
    if (!typedUnit.isEmpty() && typedUnit != wanted &&
        !(wanted == QLatin1String("ohm") && typedUnit == QStringLiteral("\u03a9")))
        return std::nullopt;
    static const QHash<QString, double> scales{{QStringLiteral("T"), 1e12},
                                               {QStringLiteral("G"), 1e9},
                                               {QStringLiteral("M"), 1e6},
                                               {QStringLiteral("k"), 1e3},
                                               {QStringLiteral("m"), 1e-3},
                                               {QStringLiteral("u"), 1e-6},
                                               {QStringLiteral("\u00b5"), 1e-6},
                                               {QStringLiteral("\u03bc"), 1e-6},
                                               {QStringLiteral("n"), 1e-9},
                                               {QStringLiteral("p"), 1e-12},
                                               {QStringLiteral("f"), 1e-15}};
    // Without a prefix the lookup falls back to a factor of 1. The product can overflow even where
    // the number alone does not, as in "1e308k", hence the finite check after it.
    const double value = match.captured(1).toDouble() * scales.value(match.captured(2), 1.0);
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

QString weightName(FitWeight weight)
{
    return weight == FitWeight::Modulus ? QStringLiteral("modulus") : QStringLiteral("unit");
}

// With modulus weighting the rmse is a fraction of |Z|, so 0.0123 reads "1.23 % of |Z|"; otherwise
// it is an absolute value in ohms.
QString rmseText(const FitResult &result, FitWeight weight)
{
    if (weight == FitWeight::Modulus)
        return QStringLiteral("%1 % of |Z|").arg(QString::number(result.rmse * 100, 'g', 4));
    return siText(result.rmse, "ohm");
}

// Fixed is tested first, so a fixed parameter is never reported as undetermined. The number is
// shown only for a determined one: a relative error of 0.0123 gives "1.23 %".
QString errorText(const FitResult &result, std::size_t k)
{
    if (result.fixed[k])
        return QStringLiteral("fixed");
    if (!result.determined[k])
        return QStringLiteral("undetermined");
    return QStringLiteral("%1 %").arg(QString::number(result.relativeError[k] * 100, 'g', 3));
}

// Starts with a space because the caller appends it directly to the source name; empty when
// nothing was left out.
QString leftOutText(const ImpedanceSweep &spectrum)
{
    QStringList parts;
    if (spectrum.overflowCount > 0)
        parts << QStringLiteral("%1 overflow").arg(spectrum.overflowCount);
    if (spectrum.emptyCount > 0)
        parts << QStringLiteral("%1 empty").arg(spectrum.emptyCount);
    if (spectrum.zeroCount > 0)
        parts << QStringLiteral("%1 with Z = 0").arg(spectrum.zeroCount);
    if (spectrum.outOfBandCount > 0)
        parts << QStringLiteral("%1 outside the band").arg(spectrum.outOfBandCount);
    return parts.isEmpty()
               ? QString()
               : QStringLiteral(" (left out: %1)").arg(parts.join(QStringLiteral(", ")));
}

QStringList tableLines(const Circuit &circuit, FitWeight weight, const ImpedanceSweep &spectrum,
                       const FitResult &result)
{
    QStringList lines;
    lines << QStringLiteral("circuit: %1").arg(QString::fromStdString(circuit.text()));
    lines << QStringLiteral("weight: %1").arg(weightName(weight));
    // Source and left-out text are substituted in one call, so a "%3" inside a file name is not
    // mistaken for a placeholder.
    lines << QStringLiteral("points: %1 from %2%3")
                 .arg(spectrum.size())
                 .arg(QString::fromStdString(spectrum.source), leftOutText(spectrum));
    // Negative widths pad on the right, which left-aligns the columns; the parameter rows below
    // must use the same widths.
    lines << QStringLiteral("%1  %2  %3").arg("name", -10).arg("value", -16).arg("std. error");
    for (int k = 0; k < circuit.parameterCount(); ++k) {
        const std::size_t i = std::size_t(k);
        lines << QStringLiteral("%1  %2  %3")
                     .arg(QString::fromStdString(circuit.parameterNames()[i]), -10)
                     .arg(siText(result.values[i], circuit.parameterUnit(k)), -16)
                     .arg(errorText(result, i));
    }
    lines << QStringLiteral("rmse: %1").arg(rmseText(result, weight));
    lines << QStringLiteral("starts: %1").arg(result.starts);
    lines << QStringLiteral("solver: %1").arg(QLatin1String(solverEndName(result.solver)));
    return lines;
}

// Frequencies come in hertz and are converted to angular frequency, 1000 Hz to about 6283 rad/s.
// The output is sized beforehand because the circuit writes through a bare pointer.
std::vector<std::complex<double>> fittedAt(const Circuit &circuit, const FitResult &result,
                                           const std::vector<double> &frequencies)
{
    std::vector<double> w;
    for (double f : frequencies)
        w.push_back(2.0 * std::numbers::pi * f);
    std::vector<std::complex<double>> z(w.size());
    circuit.spectrum(w.data(), w.size(), result.values.data(), z.data());
    return z;
}

QByteArray fitFileText(const Circuit &circuit, FitWeight weight, const ImpedanceSweep &spectrum,
                       const FitResult &result)
{
    QByteArray text;
    for (const QString &line : tableLines(circuit, weight, spectrum, result))
        text += "# " + line.toUtf8() + "\n";
    QByteArrayList captions;
    for (const std::string &caption : fitCurveCaptions())
        captions << QByteArray::fromStdString(caption);
    text += captions.join(',') + '\n';
    const std::vector<std::complex<double>> fitted = fittedAt(circuit, result, spectrum.frequency);
    const auto n = [](double v) { return QByteArray::number(v, 'g', 10); };
    // The order of these five values has to agree with the captions: frequency, measured real and
    // imaginary part, then the fitted ones. Ten significant digits are kept, with a decimal point
    // whatever the locale, so the comma stays free as separator.
    for (std::size_t i = 0; i < spectrum.size(); ++i)
        text += n(spectrum.frequency[i]) + ',' + n(spectrum.z[i].real()) + ',' +
                n(spectrum.z[i].imag()) + ',' + n(fitted[i].real()) + ',' + n(fitted[i].imag()) +
                '\n';
    return text;
}

// On failure the reason goes to error, which must not be null; on success it is left untouched.
bool writeFitFile(const QString &path, const Circuit &circuit, FitWeight weight,
                  const ImpedanceSweep &spectrum, const FitResult &result, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray text = fitFileText(circuit, weight, spectrum, result);
    // The commit is tried only after a complete write. Returning without it discards the temporary
    // file and leaves an earlier file at the path as it was.
    if (file.write(text) != text.size() || !file.commit()) {
        *error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace FitReport
