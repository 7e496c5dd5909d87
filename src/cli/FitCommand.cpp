#include "analysis/CircuitFit.h"
#include "analysis/ImpedanceFile.h"
#include "cli/CliCommon.h"
#include "cli/Commands.h"
#include "core/circuit/CircuitPresets.h"
#include "plot/FitPicture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

#include <cmath>
#include <numbers>
#include <optional>

namespace {
// A spectrum file larger than this is no sweep of this program nor an exchanged spectrum.
constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;
constexpr int PictureWidth = 1200;
constexpr int PictureHeight = 700;
constexpr int LinePoints = 400;

// The options that take a value; the one argument that is none of them and no option is FILE.
const QStringList ValueOptions = {"--circuit", "--guess", "--fix", "--weight",
                                  "--fmin",    "--fmax",  "--out", "--plot"};

// Takes FILE out of the arguments (wherever it stands among the options).
QString takeFileArgument(QStringList *args)
{
    for (int i = 0; i < args->size(); ++i) {
        const QString &arg = args->at(i);
        if (ValueOptions.contains(arg)) {
            ++i;
            continue;
        }
        if (arg == QLatin1String("--"))
            return i + 1 < args->size() ? args->takeAt(i + 1) : QString();
        if (!arg.startsWith(QLatin1Char('-')))
            return args->takeAt(i);
    }
    return {};
}

// A circuit value as typed: a decimal number with an optional exponent (1e-11, 0.5, 47E3),
// above 0.
std::optional<double> valueFromText(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral("^\\+?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    const double value = text.toDouble();
    if (!std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

// 12.345 k with the unit; five significant digits.
QString siText(double value, const std::string &unit)
{
    if (unit.empty())
        return QString::number(value, 'g', 5);
    static const struct {
        double scale;
        const char *prefix;
    } prefixes[] = {{1e12, "T"}, {1e9, "G"},  {1e6, "M"},  {1e3, "k"},   {1, ""},
                    {1e-3, "m"}, {1e-6, "u"}, {1e-9, "n"}, {1e-12, "p"}, {1e-15, "f"}};
    for (const auto &p : prefixes) {
        if (std::abs(value) >= p.scale * 0.99999 || p.scale == 1e-15) {
            // Rounded to five significant digits first, so that 99.9999 shows as 100.00.
            const double scaled = QString::number(value / p.scale, 'g', 5).toDouble();
            const int digits = scaled >= 100 ? 2 : scaled >= 10 ? 3 : 4;
            return QStringLiteral("%1 %2%3").arg(QString::number(scaled, 'f', digits),
                                                 QLatin1String(p.prefix),
                                                 QString::fromStdString(unit));
        }
    }
    return QString::number(value, 'g', 5);
}

QString weightName(FitWeight weight)
{
    return weight == FitWeight::Modulus ? QStringLiteral("modulus") : QStringLiteral("unit");
}

QString leftOutText(const ImpedanceSpectrum &spectrum)
{
    QStringList parts;
    if (spectrum.overflowCount > 0)
        parts << QStringLiteral("%1 overflow").arg(spectrum.overflowCount);
    if (spectrum.emptyCount > 0)
        parts << QStringLiteral("%1 empty").arg(spectrum.emptyCount);
    if (spectrum.outOfBandCount > 0)
        parts << QStringLiteral("%1 outside the band").arg(spectrum.outOfBandCount);
    return parts.isEmpty() ? QString() : QStringLiteral(" (left out: %1)").arg(parts.join(", "));
}

QString rmseText(const FitResult &result, FitWeight weight)
{
    if (weight == FitWeight::Modulus)
        return QStringLiteral("%1 % of |Z|").arg(QString::number(result.rmse * 100, 'g', 4));
    return siText(result.rmse, "ohm");
}

QString errorText(const FitResult &result, std::size_t k)
{
    if (result.fixed[k])
        return QStringLiteral("fixed");
    if (!result.determined[k])
        return QStringLiteral("undetermined");
    return QStringLiteral("%1 %").arg(QString::number(result.relativeError[k] * 100, 'g', 3));
}

QJsonValue jsonNumber(double value)
{
    return std::isfinite(value) ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

QByteArray jsonText(const Circuit &circuit, FitWeight weight, const ImpedanceSpectrum &spectrum,
                    const FitResult &result)
{
    QJsonArray parameters;
    for (int k = 0; k < circuit.parameterCount(); ++k) {
        const std::size_t i = std::size_t(k);
        QJsonObject p;
        p.insert(QStringLiteral("name"), QString::fromStdString(circuit.parameterNames()[i]));
        p.insert(QStringLiteral("value"), jsonNumber(result.values[i]));
        p.insert(QStringLiteral("unit"), QString::fromStdString(circuit.parameterUnit(k)));
        p.insert(QStringLiteral("stderr"), jsonNumber(result.relativeError[i] * result.values[i]));
        p.insert(QStringLiteral("fixed"), bool(result.fixed[i]));
        p.insert(QStringLiteral("determined"), bool(result.determined[i]));
        parameters.append(p);
    }
    QJsonObject root;
    root.insert(QStringLiteral("circuit"), QString::fromStdString(circuit.text()));
    root.insert(QStringLiteral("weight"), weightName(weight));
    root.insert(QStringLiteral("points"), qint64(spectrum.size()));
    root.insert(QStringLiteral("rmse"), jsonNumber(result.rmse));
    root.insert(QStringLiteral("starts"), result.starts);
    root.insert(QStringLiteral("parameters"), parameters);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

QStringList tableLines(const Circuit &circuit, FitWeight weight, const ImpedanceSpectrum &spectrum,
                       const FitResult &result)
{
    QStringList lines;
    lines << QStringLiteral("circuit: %1").arg(QString::fromStdString(circuit.text()));
    lines << QStringLiteral("weight: %1").arg(weightName(weight));
    lines << QStringLiteral("points: %1 from %2%3")
                 .arg(spectrum.size())
                 .arg(QString::fromStdString(spectrum.source), leftOutText(spectrum));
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
    return lines;
}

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

// --out: the parameter table as "#" lines, then the measured and fitted curves.
bool writeCurves(const QString &path, const Circuit &circuit, FitWeight weight,
                 const ImpedanceSpectrum &spectrum, const FitResult &result)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        Cli::printError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
        return false;
    }
    QByteArray text;
    for (const QString &line : tableLines(circuit, weight, spectrum, result))
        text += "# " + line.toUtf8() + "\n";
    text += "Frequency,Re Z,Im Z,Re Z fit,Im Z fit\n";
    const std::vector<std::complex<double>> fitted = fittedAt(circuit, result, spectrum.frequency);
    const auto n = [](double v) { return QByteArray::number(v, 'g', 10); };
    for (std::size_t i = 0; i < spectrum.size(); ++i)
        text += n(spectrum.frequency[i]) + ',' + n(spectrum.z[i].real()) + ',' +
                n(spectrum.z[i].imag()) + ',' + n(fitted[i].real()) + ',' + n(fitted[i].imag()) +
                '\n';
    if (file.write(text) != text.size() || !file.commit()) {
        Cli::printError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

bool writePicture(const QString &path, const Circuit &circuit, const ImpedanceSpectrum &spectrum,
                  const FitResult &result)
{
    FitCurves curves;
    curves.title = QStringLiteral("%1, rmse %2")
                       .arg(QString::fromStdString(circuit.text()))
                       .arg(QString::number(result.rmse, 'g', 3));
    double fmin = HUGE_VAL;
    double fmax = 0;
    for (std::size_t i = 0; i < spectrum.size(); ++i) {
        curves.frequency << spectrum.frequency[i];
        curves.measured << spectrum.z[i];
        fmin = std::min(fmin, spectrum.frequency[i]);
        fmax = std::max(fmax, spectrum.frequency[i]);
    }
    std::vector<double> line;
    for (int i = 0; i < LinePoints; ++i)
        line.push_back(fmin * std::pow(fmax / fmin, double(i) / (LinePoints - 1)));
    curves.lineFrequency = QVector<double>(line.begin(), line.end());
    for (const std::complex<double> &z : fittedAt(circuit, result, line))
        curves.fitted << z;
    QString error;
    if (!saveFitPicture(path, curves, PictureWidth, PictureHeight, &error)) {
        Cli::printError(error);
        return false;
    }
    return true;
}
} // namespace

// fit FILE --circuit PRESET|TEXT: fits an equivalent circuit to the impedance spectrum of a
// frequency sweep file (or a three-column file) and prints its parameters.
int Cli::runFit(const QStringList &arguments)
{
    QStringList args = arguments;
    const QString path = takeFileArgument(&args);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Fits an equivalent circuit to the impedance spectrum in FILE: a frequency "
                       "sweep file of this program whose parameters give the complex impedance, "
                       "or three columns (frequency, Re Z, Im Z). Without --guess the fit searches "
                       "from many starts derived from the data and keeps the best."));
    parser.addOption(QCommandLineOption(
        QStringLiteral("circuit"),
        QStringLiteral("A preset (%1) or a circuit: elements R, C, L, CPE, W, Wo, Ws with a "
                       "number (R0, CPE1), \"-\" in series, p(a,b,...) in parallel.")
            .arg(QString::fromStdString(CircuitPresets::namesList())),
        QStringLiteral("PRESET|TEXT")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("guess"),
        QStringLiteral("Starting values of every parameter in order (1e-9,...): one local fit "
                       "from there instead of the search."),
        QStringLiteral("V,...")));
    parser.addOption(QCommandLineOption(QStringLiteral("fix"),
                                        QStringLiteral("Parameters kept at a value (R0=0.05,...)."),
                                        QStringLiteral("NAME=VALUE,...")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("weight"),
        QStringLiteral("Residuals divided by the measured |Z| (modulus, the default) or not "
                       "(unit)."),
        QStringLiteral("modulus|unit"), QStringLiteral("modulus")));
    parser.addOption(QCommandLineOption(QStringLiteral("fmin"),
                                        QStringLiteral("Leave out points below HZ."),
                                        QStringLiteral("HZ")));
    parser.addOption(QCommandLineOption(QStringLiteral("fmax"),
                                        QStringLiteral("Leave out points above HZ."),
                                        QStringLiteral("HZ")));
    parser.addOption(QCommandLineOption(QStringLiteral("json"),
                                        QStringLiteral("Print the result as one JSON object.")));
    parser.addOption(
        QCommandLineOption(QStringLiteral("out"),
                           QStringLiteral(
                               "Write the parameters and the measured and fitted curves to FILE."),
                           QStringLiteral("FILE")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("plot"),
        QStringLiteral("Draw the measured points and the fitted line into FILE (.png or .svg)."),
        QStringLiteral("FILE")));
    if (const int code = parseArguments(parser, QStringLiteral("fit"), args); code >= 0)
        return code;

    // Every option is checked before the file is read.
    if (path.isEmpty()) {
        printError(QStringLiteral("talvo-lcr-cli fit: name the spectrum FILE."));
        return ExitInvalidInput;
    }
    if (!parser.isSet(QStringLiteral("circuit"))) {
        printError(QStringLiteral("talvo-lcr-cli fit: --circuit is required (a preset: %1).")
                       .arg(QString::fromStdString(CircuitPresets::namesList())));
        return ExitInvalidInput;
    }
    const std::string circuitText =
        CircuitPresets::circuitText(parser.value(QStringLiteral("circuit")).toStdString());
    CircuitFault fault;
    const std::optional<Circuit> circuit = Circuit::parse(circuitText, &fault);
    if (!circuit) {
        printError(
            QStringLiteral("--circuit \"%1\" %2")
                .arg(QString::fromStdString(circuitText), QString::fromStdString(fault.message())));
        return ExitInvalidInput;
    }
    FitOptions options;
    const QString weight = parser.value(QStringLiteral("weight"));
    if (weight == QLatin1String("unit")) {
        options.weight = FitWeight::Unit;
    } else if (weight != QLatin1String("modulus")) {
        printError(QStringLiteral("--weight takes modulus or unit, not \"%1\".").arg(weight));
        return ExitInvalidInput;
    }
    options.fixed.assign(std::size_t(circuit->parameterCount()), std::nullopt);
    if (parser.isSet(QStringLiteral("fix"))) {
        for (const QString &item : parser.value(QStringLiteral("fix")).split(QLatin1Char(','))) {
            const QString name = item.section(QLatin1Char('='), 0, 0).trimmed();
            const int k = circuit->parameterIndex(name.toStdString());
            const std::optional<double> value =
                valueFromText(item.section(QLatin1Char('='), 1).trimmed());
            if (k < 0 || !value || !item.contains(QLatin1Char('='))) {
                printError(QStringLiteral("--fix takes NAME=VALUE,... with a parameter of the "
                                          "circuit (%1) and a value above 0, not \"%2\".")
                               .arg(QString::fromStdString(circuit->text()), item));
                return ExitInvalidInput;
            }
            options.fixed[std::size_t(k)] = value;
        }
    }
    if (parser.isSet(QStringLiteral("guess"))) {
        const QStringList texts = parser.value(QStringLiteral("guess")).split(QLatin1Char(','));
        QStringList names;
        for (const std::string &name : circuit->parameterNames())
            names << QString::fromStdString(name);
        if (texts.size() != circuit->parameterCount()) {
            printError(QStringLiteral("--guess takes %1 values (%2), not %3.")
                           .arg(circuit->parameterCount())
                           .arg(names.join(QLatin1Char(',')))
                           .arg(texts.size()));
            return ExitInvalidInput;
        }
        for (const QString &text : texts) {
            const std::optional<double> value = valueFromText(text.trimmed());
            if (!value) {
                printError(QStringLiteral("--guess takes numbers above 0 (0.5, 1e-9), not \"%1\".")
                               .arg(text));
                return ExitInvalidInput;
            }
            options.guess.push_back(*value);
        }
    }
    double band[2] = {0, 0};
    const QString bandNames[2] = {QStringLiteral("fmin"), QStringLiteral("fmax")};
    for (int b = 0; b < 2; ++b) {
        if (!parser.isSet(bandNames[b]))
            continue;
        QString text;
        if (!numberOption(parser, bandNames[b], NumberKind::Decimal, &text))
            return ExitInvalidInput;
        band[b] = text.toDouble();
        if (!(band[b] > 0)) {
            printError(QStringLiteral("--%1 takes a frequency above 0, not \"%2\".")
                           .arg(bandNames[b], text));
            return ExitInvalidInput;
        }
    }
    if (band[0] > 0 && band[1] > 0 && band[0] > band[1]) {
        printError(QStringLiteral("--fmin must not be above --fmax."));
        return ExitInvalidInput;
    }
    for (const QString &name : {QStringLiteral("plot")}) {
        if (parser.isSet(name) && !QRegularExpression(QStringLiteral("\\.(png|svg)$"),
                                                      QRegularExpression::CaseInsensitiveOption)
                                       .match(parser.value(name))
                                       .hasMatch()) {
            printError(QStringLiteral("--plot takes a file name ending in .png or .svg."));
            return ExitInvalidInput;
        }
    }

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        printError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
        return ExitFileError;
    }
    if (file.size() > MaxFileBytes) {
        printError(QStringLiteral("%1 is larger than %2 MiB; no spectrum file is.")
                       .arg(path)
                       .arg(MaxFileBytes / (1024 * 1024)));
        return ExitInvalidInput;
    }
    const QByteArray bytes = file.read(MaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        printError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
        return ExitFileError;
    }
    ImpedanceFileFault readFault;
    std::optional<ImpedanceSpectrum> spectrum =
        readImpedanceText(std::string_view(bytes.constData(), std::size_t(bytes.size())),
                          &readFault);
    if (!spectrum) {
        printError(QStringLiteral("%1: %2").arg(path, QString::fromStdString(readFault.message())));
        return ExitInvalidInput;
    }
    spectrum->keepBand(band[0], band[1]);
    int free = 0;
    for (const std::optional<double> &fixed : options.fixed)
        free += fixed ? 0 : 1;
    if (spectrum->size() < std::size_t(2 * free) || spectrum->size() == 0) {
        printError(QStringLiteral("%1 holds %2 usable points%3; fitting %4 free parameters needs "
                                  "at least %5.")
                       .arg(path)
                       .arg(spectrum->size())
                       .arg(leftOutText(*spectrum))
                       .arg(free)
                       .arg(std::max(1, 2 * free)));
        return ExitInvalidInput;
    }

    const FitResult result = fitCircuit(*circuit, *spectrum, options);
    if (parser.isSet(QStringLiteral("json"))) {
        printLine(QString::fromUtf8(jsonText(*circuit, options.weight, *spectrum, result)));
    } else {
        for (const QString &line : tableLines(*circuit, options.weight, *spectrum, result))
            printLine(line);
    }
    if (parser.isSet(QStringLiteral("out")) &&
        !writeCurves(parser.value(QStringLiteral("out")), *circuit, options.weight, *spectrum,
                     result))
        return ExitFileError;
    if (parser.isSet(QStringLiteral("plot")) &&
        !writePicture(parser.value(QStringLiteral("plot")), *circuit, *spectrum, result))
        return ExitFileError;
    return ExitOk;
}
