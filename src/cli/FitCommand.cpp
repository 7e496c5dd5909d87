/*
 * Runs the fit command from the argument list to the exit code. runFit takes the data names out of
 * the arguments, checks the options and output paths, and reads the data sets one after another
 * into DataSet records, which carry a result or an error through the later steps. One data set is
 * fitted on the calling thread with messages; several go to a group of threads that fill the
 * records in place. All fits share the same circuit and options, including the stop flag that the
 * stop handler sets. Results are printed before the requested output files are written.
 */
#include "analysis/CircuitFit.h"
#include "analysis/KramersKronig.h"
#include "analysis/report/FitReport.h"
#include "analysis/report/FitTable.h"
#include "analysis/report/ValidityReport.h"
#include "cli/CliCommon.h"
#include "cli/CliRun.h"
#include "cli/Commands.h"
#include "cli/ImpedanceInput.h"
#include "core/catalogue/RunCatalogue.h"
#include "core/circuit/CircuitPresets.h"
#include "plot/PictureModule.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <optional>
#include <thread>
#include <vector>

namespace {
constexpr int PictureWidth = 1200;
constexpr int PictureHeight = 700;
// The number of frequencies at which the fitted curve is computed for the picture, independent of
// how many points were measured.
constexpr int LinePoints = 400;

// The options that take a value; the one argument that is none of them and no option is FILE.
const QStringList ValueOptions = {"--circuit", "--guess", "--fix",  "--weight", "--fmin",
                                  "--fmax",    "--out",   "--plot", "--table",  "--catalogue"};

// A circuit value as typed: a decimal number with an optional exponent (1e-11, 0.5, 47E3),
// above 0.
std::optional<double> valueFromText(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral("^\\+?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    const double value = text.toDouble();
    // A text of the right form can still be out of range: 1e999 overflows to infinity and 1e-999
    // underflows to 0, and both are refused here together with a plain 0.
    if (!std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

// JSON has no notation for infinity or NaN, so such a number becomes null and the document stays
// readable for any parser.
QJsonValue jsonNumber(double value)
{
    return std::isfinite(value) ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

QJsonObject jsonObject(const Circuit &circuit, FitWeight weight, const ImpedanceSweep &spectrum,
                       const FitResult &result, const ValidityCheck &validity)
{
    // The result's vectors run parallel to the circuit's parameters, so one index serves the name,
    // value, error and both flags.
    QJsonArray parameters;
    for (int k = 0; k < circuit.parameterCount(); ++k) {
        const std::size_t i = std::size_t(k);
        QJsonObject p;
        p.insert(QStringLiteral("name"), QString::fromStdString(circuit.parameterNames()[i]));
        p.insert(QStringLiteral("value"), jsonNumber(result.values[i]));
        p.insert(QStringLiteral("unit"), QString::fromStdString(circuit.parameterUnit(k)));
        // The fit holds the error as a fraction of the value: 0.05 is written as 5.
        p.insert(QStringLiteral("stderr_percent"), jsonNumber(result.relativeError[i] * 100));
        p.insert(QStringLiteral("fixed"), bool(result.fixed[i]));
        p.insert(QStringLiteral("determined"), bool(result.determined[i]));
        parameters.append(p);
    }
    QJsonObject root;
    root.insert(QStringLiteral("circuit"), QString::fromStdString(circuit.text()));
    root.insert(QStringLiteral("weight"), FitReport::weightName(weight));
    root.insert(QStringLiteral("points"), qint64(spectrum.size()));
    // With modulus weight the residuals are relative to |Z|; with unit weight they are in ohm.
    if (weight == FitWeight::Modulus)
        root.insert(QStringLiteral("rmse_percent"), jsonNumber(result.rmse * 100));
    else
        root.insert(QStringLiteral("rmse_ohm"), jsonNumber(result.rmse));
    root.insert(QStringLiteral("starts"), result.starts);
    root.insert(QStringLiteral("solver"), QLatin1String(solverEndName(result.solver)));
    root.insert(QStringLiteral("parameters"), parameters);
    QJsonObject check;
    // Three outcomes share this key: true, false, and null when the spectrum could not be tested,
    // so that a reader does not take an untestable spectrum for a failed one. The finding below
    // names the outcome in words.
    check.insert(QStringLiteral("valid"),
                 validity.finding == ValidityCheck::Finding::NotTestable
                     ? QJsonValue(QJsonValue::Null)
                     : QJsonValue(validity.finding == ValidityCheck::Finding::Valid));
    check.insert(QStringLiteral("finding"), ValidityReport::findingName(validity.finding));
    check.insert(QStringLiteral("max_residual_percent"), jsonNumber(validity.maxResidual * 100));
    check.insert(QStringLiteral("noise_percent"), jsonNumber(validity.noise * 100));
    check.insert(QStringLiteral("systematic_percent"), jsonNumber(validity.systematic * 100));
    check.insert(QStringLiteral("representation"), QString::fromStdString(validity.representation));
    root.insert(QStringLiteral("validity"), check);
    return root;
}

// --out: the parameter table as "#" lines, then the measured and fitted curves.
bool writeCurves(const QString &path, const Circuit &circuit, FitWeight weight,
                 const ImpedanceSweep &spectrum, const FitResult &result)
{
    QString error;
    if (!FitReport::writeFitFile(path, circuit, weight, spectrum, result, &error)) {
        Cli::printError(error);
        return false;
    }
    return true;
}

// Needs at least one point, because the frequency range of the line comes from the measured
// points; readDataSet has already turned away an empty spectrum. A failure is printed here, so the
// caller only chooses the exit code.
bool writePicture(const QString &path, const Circuit &circuit, FitWeight weight,
                  const ImpedanceSweep &spectrum, const FitResult &result)
{
    FitCurves curves;
    curves.title = QStringLiteral("%1, rmse %2")
                       .arg(QString::fromStdString(circuit.text()))
                       .arg(FitReport::rmseText(result, weight));
    // These starting values lose against any ordinary positive frequency, so the first point sets
    // both ends. The minimum and maximum are searched for because the points need not be sorted.
    double fmin = HUGE_VAL;
    double fmax = 0;
    for (std::size_t i = 0; i < spectrum.size(); ++i) {
        curves.frequency << spectrum.frequency[i];
        curves.measured << spectrum.z[i];
        fmin = std::min(fmin, spectrum.frequency[i]);
        fmax = std::max(fmax, spectrum.frequency[i]);
    }
    std::vector<double> line;
    // Equal ratios between neighbours give even spacing on a logarithmic axis. From 100 Hz to 100
    // kHz, i = 0 gives 100, i = 133 gives 1000 and i = 399 gives 100000. Dividing by LinePoints -
    // 1 makes the last point land on fmax, and the conversion of i to double keeps the quotient
    // from being cut to 0. With a single frequency the ratio is 1 and the points coincide.
    for (int i = 0; i < LinePoints; ++i)
        line.push_back(fmin * std::pow(fmax / fmin, double(i) / (LinePoints - 1)));
    curves.lineFrequency = QVector<double>(line.begin(), line.end());
    // The fitted impedances are computed at the line's frequencies, not at the measured ones, so
    // the curve stays smooth between sparse points.
    for (const std::complex<double> &z : FitReport::fittedAt(circuit, result, line))
        curves.fitted << z;
    QString error;
    if (!PictureModule::drawer()->saveFitPicture(path, curves, PictureWidth, PictureHeight,
                                                 &error)) {
        Cli::printError(error);
        return false;
    }
    return true;
}

// One data set of a fit: read and checked in the order of the arguments, then fitted.
struct DataSet {
    QString name;
    // Filled only when reading and the point count both succeeded. It stays filled when the fit
    // itself fails later, so test ok() rather than this field before using the result.
    std::optional<ImpedanceSweep> spectrum;
    ValidityCheck validity;
    FitResult result;
    QString error;
    // Starts as success and is changed by the first step that fails, which sets the error text
    // along with it. Later steps pass over a set that is no longer ok.
    int exitCode = Cli::ExitOk;
    bool ok() const { return exitCode == Cli::ExitOk; }
};

// Reads one data set and checks that it has enough points, without fitting it. A failure is stored
// in the returned set instead of being printed, so that with several data sets the others still
// run and this one keeps its row.
DataSet readDataSet(const QString &name, const FitOptions &options, double fmin, double fmax,
                    RunCatalogue *catalogue)
{
    DataSet set;
    set.name = name;
    Cli::SpectrumInput input = Cli::loadSpectrum(name, fmin, fmax, catalogue);
    if (!input.spectrum) {
        set.error = input.error;
        set.exitCode = input.exitCode;
        return set;
    }
    const ImpedanceSweep &spectrum = *input.spectrum;
    // Counts the parameters without a fixed value. It relies on options.fixed having one entry for
    // each parameter of the circuit, which runFit arranges before it reads any data.
    int free = 0;
    for (const std::optional<double> &fixed : options.fixed)
        free += fixed ? 0 : 1;
    // Two points are required for each free parameter: a circuit of five parameters with two fixed
    // leaves three free and needs 6 points. With every parameter fixed the product is 0, so the
    // second test still demands one point, and the message says "at least 1" through its max. The
    // count is taken after the frequency band was applied, so a narrow band can cause this
    // failure.
    if (spectrum.size() < std::size_t(2 * free) || spectrum.size() == 0) {
        set.error = QStringLiteral(
                        "%1 holds %2 usable points%3; fitting %4 free parameters needs "
                        "at least %5.")
                        .arg(name)
                        .arg(spectrum.size())
                        .arg(FitReport::leftOutText(spectrum))
                        .arg(free)
                        .arg(std::max(1, 2 * free));
        set.exitCode = Cli::ExitInvalidInput;
        return set;
    }
    // The move comes last because the local reference used in the check and its message points
    // into input.
    set.spectrum = std::move(input.spectrum);
    return set;
}

// The validity check and the fit of a data set that was read; tell: the warning and the
// progress line on standard error (a single data set).
void fitDataSet(DataSet &set, const Circuit &circuit, const FitOptions &options, bool tell)
{
    // The data are checked first: a spectrum that fails gives values that look sound and are
    // not, so the fit says so (and still runs).
    set.validity = checkValidity(*set.spectrum);
    if (tell && set.validity.invalid())
        Cli::printError(QStringLiteral("Warning: the spectrum fails the Kramers-Kronig check: %1; "
                                       "the values may not be trustworthy (see talvo-lcr-cli "
                                       "validate).")
                            .arg(ValidityReport::faultText(set.validity, 0)));
    // Progress goes through printError like the warning, which keeps standard output for the
    // result alone, so that --json can be piped.
    if (tell)
        Cli::printError(QStringLiteral("Fitting %1 to %2 points %3...")
                            .arg(QString::fromStdString(circuit.text()))
                            .arg(set.spectrum->size())
                            .arg(options.guess.empty()
                                     ? QStringLiteral("from many starts")
                                     : QStringLiteral("from the starting values")));
    // The fit runs even after a failed check; the finding stays in set.validity and is reported
    // beside the values.
    set.result = fitCircuit(circuit, *set.spectrum, options);
    // Cancellation is tested first, so a stopped fit is reported as stopped and not as a fault of
    // the input values.
    if (set.result.cancelled) {
        set.error = QStringLiteral("Fit stopped.");
        set.exitCode = Cli::ExitStopped;
    } else if (set.result.noFiniteCost) {
        set.error = QStringLiteral(
                        "The fit found no values for which %1 gives a finite residual: "
                        "its impedance overflows at every start (check the values of "
                        "--fix and --guess).")
                        .arg(QString::fromStdString(circuit.text()));
        set.exitCode = Cli::ExitInvalidInput;
    }
}

// Several data sets, as many at a time as there are cores (each fit spreads its starts over
// a few more); the results stay in the order of the arguments.
void fitDataSets(std::vector<DataSet> &sets, const Circuit &circuit, const FitOptions &options)
{
    // The shared counter hands out the work. With three sets and two threads, the threads take 0
    // and 1, whichever finishes first takes 2, and the next numbers drawn, 3 and 4, end both
    // loops.
    std::atomic<std::size_t> next{0};
    // No lock is needed around the sets: each index is drawn by one thread only, and the vector
    // does not change size while the threads run.
    const auto work = [&] {
        for (std::size_t i = next++; i < sets.size(); i = next++) {
            // A set that could not be read has no spectrum to fit and keeps its error. The last
            // argument is false so that messages from several threads do not mix on standard
            // error.
            if (sets[i].ok())
                fitDataSet(sets[i], circuit, options, false);
        }
    };
    // hardware_concurrency may return 0 when the number is unknown, which becomes one thread; 8
    // cores with 3 sets give three threads. The clamp needs a lower bound no greater than the
    // upper one, so sets must not be empty.
    const std::size_t workers =
        std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, sets.size());
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < workers; ++t)
        threads.emplace_back(work);
    // Joining is required before returning: the threads use next and the caller's objects by
    // reference, and destroying a thread that was not joined ends the program.
    for (std::thread &thread : threads)
        thread.join();
}

std::vector<FitTable::Row> tableRows(const std::vector<DataSet> &sets)
{
    std::vector<FitTable::Row> rows;
    for (const DataSet &set : sets) {
        FitTable::Row row;
        row.data = set.name;
        // A failed set passes on only its name and error; its spectrum may be absent and its
        // result was not completed.
        if (set.ok()) {
            row.result = set.result;
            row.points = set.spectrum->size();
            row.finding = set.validity.finding;
        }
        row.error = set.error;
        rows.push_back(row);
    }
    return rows;
}

// Serves both a single data set and several, since tableRows makes one row for each set in either
// case.
bool writeTable(const QString &path, const Circuit &circuit, FitWeight weight,
                const std::vector<DataSet> &sets)
{
    QString error;
    if (!FitTable::writeCsv(path, circuit, weight, tableRows(sets), &error)) {
        Cli::printError(error);
        return false;
    }
    return true;
}
} // namespace

// fit FILE|run:ID ... --circuit PRESET|TEXT: fits an equivalent circuit to the impedance
// spectrum of each frequency sweep file (or three-column file, or run of the catalogue) and
// prints its parameters: the full table for one data set, a row per data set for several.
int Cli::runFit(const QStringList &arguments)
{
    QStringList args = arguments;
    // This removes the data names from args, so the parser below sees the options alone. It needs
    // ValueOptions to tell the value of an option from a file name: an option that takes a
    // separate value and is missing there would have its value read as FILE.
    const QStringList paths = takeFileArguments(&args, ValueOptions);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Fits an equivalent circuit to the impedance spectrum in FILE: a frequency "
                       "sweep file of this program whose parameters give the complex impedance, "
                       "or three columns (frequency, Re Z, Im Z), or run:ID, a sweep of the "
                       "catalogue of runs. Without --guess the fit searches "
                       "from many starts derived from the data and keeps the best. With several "
                       "files, each is fitted (on all cores) and printed as one row of a table; "
                       "one that fails is reported in its row."));
    parser.addOption(
        QCommandLineOption(QStringLiteral("circuit"),
                           QStringLiteral("A preset (%1) or a circuit: %2.")
                               .arg(QString::fromStdString(CircuitPresets::namesList()),
                                    QString::fromStdString(Circuit::syntaxSummary())),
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
    addBandOptions(parser);
    addRunInputOption(parser);
    parser.addOption(QCommandLineOption(QStringLiteral("json"),
                                        QStringLiteral("Print the result as one JSON object (a "
                                                       "list of them for several data sets).")));
    parser.addOption(
        QCommandLineOption(QStringLiteral("out"),
                           QStringLiteral(
                               "Write the parameters and the measured and fitted curves to FILE."),
                           QStringLiteral("FILE")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("plot"),
        QStringLiteral("Draw the measured points and the fitted line into FILE (.png or .svg)."),
        QStringLiteral("FILE")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("table"),
        QStringLiteral("Write the table of the data sets (a row each) to FILE, comma-separated."),
        QStringLiteral("FILE")));
    // A code of 0 or more ends the command with that exit code; a negative one means to go on.
    if (const int code = parseArguments(parser, QStringLiteral("fit"), args); code >= 0)
        return code;

    // Every option is checked before the file is read.
    if (paths.isEmpty()) {
        printError(QStringLiteral("talvo-lcr-cli fit: name the spectrum FILE."));
        return ExitInvalidInput;
    }
    // Decides the rest of the run: which options are allowed, whether the fit is threaded, and
    // which form the output takes.
    const bool single = paths.size() == 1;
    if (!single && (parser.isSet(QStringLiteral("out")) || parser.isSet(QStringLiteral("plot")))) {
        printError(
            QStringLiteral("--out and --plot take one data set; for several, --table "
                           "writes the table of their results."));
        return ExitInvalidInput;
    }
    if (!parser.isSet(QStringLiteral("circuit"))) {
        printError(QStringLiteral("talvo-lcr-cli fit: --circuit is required (a preset: %1).")
                       .arg(QString::fromStdString(CircuitPresets::namesList())));
        return ExitInvalidInput;
    }
    // A preset name is replaced by its circuit text first, because Circuit::parse works on the
    // text. An error message below therefore quotes that text.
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
    // One empty entry for each parameter means that all are free. The size must be set before
    // --fix is read, since that writes by parameter index.
    options.fixed.assign(std::size_t(circuit->parameterCount()), std::nullopt);
    if (parser.isSet(QStringLiteral("fix"))) {
        for (const QString &item : parser.value(QStringLiteral("fix")).split(QLatin1Char(','))) {
            // The item R0=0.05 splits at its first equals sign into R0 and 0.05, with spaces
            // around either part dropped. Everything after that sign counts as the value, so
            // R0=1=2 gives 1=2, which is no number and is refused.
            const QString name = item.section(QLatin1Char('='), 0, 0).trimmed();
            const int k = circuit->parameterIndex(name.toStdString());
            const std::optional<double> value =
                valueFromText(item.section(QLatin1Char('='), 1).trimmed());
            // An unknown name, a bad value or an empty item, as left by a trailing comma, stops
            // the command; no item is skipped silently.
            if (k < 0 || !value || !item.contains(QLatin1Char('='))) {
                printError(QStringLiteral("--fix takes NAME=VALUE,... with a parameter of the "
                                          "circuit (%1) and a value above 0, not \"%2\".")
                               .arg(QString::fromStdString(circuit->text()), item));
                return ExitInvalidInput;
            }
            // When a name is given twice, the later value replaces the earlier one.
            options.fixed[std::size_t(k)] = value;
        }
    }
    if (parser.isSet(QStringLiteral("guess"))) {
        const QStringList texts = parser.value(QStringLiteral("guess")).split(QLatin1Char(','));
        QStringList names;
        for (const std::string &name : circuit->parameterNames())
            names << QString::fromStdString(name);
        // The values are matched to parameters by position alone, so the count must agree exactly,
        // and parameters held by --fix need a value here too. The message lists the names in the
        // expected order.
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
            // A filled guess makes this a local fit; left empty, it asks for the search from many
            // starts.
            options.guess.push_back(*value);
        }
    }
    // A limit of 0 stands for an option that was not given.
    double fmin = 0;
    double fmax = 0;
    if (!bandFromOptions(parser, &fmin, &fmax))
        return ExitInvalidInput;
    for (const QString &name : {QStringLiteral("plot")}) {
        // The ending is checked without regard to case, so spectrum.PNG passes, and before the
        // fit, so that a wrong name does not cost the time of the whole search.
        if (parser.isSet(name) && !QRegularExpression(QStringLiteral("\\.(png|svg)$"),
                                                      QRegularExpression::CaseInsensitiveOption)
                                       .match(parser.value(name))
                                       .hasMatch()) {
            printError(QStringLiteral("--plot takes a file name ending in .png or .svg."));
            return ExitInvalidInput;
        }
    }

    // The files it is to write are checked before the files are read and fitted.
    for (const QString &option :
         {QStringLiteral("out"), QStringLiteral("plot"), QStringLiteral("table")}) {
        if (!outputPathUsable(parser, option))
            return ExitFileError;
    }
    // The data sets are read here, on the thread that opened the catalogue.
    RunCatalogue catalogue;
    // Does nothing and returns a negative code when no argument names a run, so plain files need
    // no catalogue.
    if (const int code = openCatalogueForRuns(paths, parser, catalogue); code >= 0)
        return code;
    std::vector<DataSet> sets;
    // A failed read still adds its set, which keeps the sets in step with the arguments for the
    // table and the exit code.
    for (const QString &path : paths)
        sets.push_back(readDataSet(path, options, fmin, fmax, &catalogue));
    // A single data set has no table row to report its error in, so the command ends before any
    // fit starts.
    if (single && !sets.front().ok()) {
        printError(sets.front().error);
        return sets.front().exitCode;
    }

    // A stop signal ends the search between iterations; the values so far are no result.
    std::atomic<bool> stop{false};
    options.cancel = &stop;
    // The handler and the options both refer to the local flag, which all fits share, so one
    // signal stops them all.
    setStopHandler([&stop] { stop = true; });
    if (single) {
        fitDataSet(sets.front(), *circuit, options, true);
    } else {
        printError(QStringLiteral("Fitting %1 to %2 data sets...")
                       .arg(QString::fromStdString(circuit->text()))
                       .arg(sets.size()));
        fitDataSets(sets, *circuit, options);
    }
    // The handler must be removed before this function returns, because it holds a reference to
    // the local flag.
    setStopHandler({});
    // One stopped fit discards the whole run, including sets already finished; nothing is printed
    // as a result and no output file is written.
    if (std::any_of(sets.begin(), sets.end(),
                    [](const DataSet &set) { return set.exitCode == ExitStopped; })) {
        printError(QStringLiteral("Fit stopped."));
        return ExitStopped;
    }
    const QString table = parser.value(QStringLiteral("table"));

    if (!single) {
        // Every data set has its row; the exit code is that of the first one that failed.
        int exitCode = ExitOk;
        QJsonArray list;
        for (const DataSet &set : sets) {
            // Only the first failure is kept: with a good set, then invalid input, then a file
            // error, the exit code is that for invalid input.
            if (exitCode == ExitOk)
                exitCode = set.exitCode;
            QJsonObject item;
            if (set.ok()) {
                item =
                    jsonObject(*circuit, options.weight, *set.spectrum, set.result, set.validity);
            } else {
                // A failed set gives an object with the error and its code in place of the fit's
                // fields; the data name added below is common to both kinds and tells a reader
                // which set it is.
                item.insert(QStringLiteral("error"), set.error);
                item.insert(QStringLiteral("exit_code"), set.exitCode);
            }
            item.insert(QStringLiteral("data"), set.name);
            list.append(item);
        }
        if (parser.isSet(QStringLiteral("json"))) {
            printLine(QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
        } else {
            for (const QString &line :
                 FitTable::textLines(*circuit, options.weight, tableRows(sets)))
                printLine(line);
        }
        // A table that cannot be written takes precedence over the failure code collected from the
        // data sets.
        if (!table.isEmpty() && !writeTable(table, *circuit, options.weight, sets))
            return ExitFileError;
        return exitCode;
    }

    const DataSet &set = sets.front();
    // Reading was checked earlier and a stop was handled above, so what can still fail here is the
    // fit itself, when it finds no finite residual.
    if (!set.ok()) {
        printError(set.error);
        return set.exitCode;
    }
    const ImpedanceSweep *spectrum = &*set.spectrum;
    const ValidityCheck &validity = set.validity;
    const FitResult &result = set.result;
    // The result is printed before the files are written, so it is not lost when one of them
    // fails. The files follow in the order table, curves, picture, and the first failure skips the
    // rest.
    if (parser.isSet(QStringLiteral("json"))) {
        printLine(QString::fromUtf8(
            QJsonDocument(jsonObject(*circuit, options.weight, *spectrum, result, validity))
                .toJson(QJsonDocument::Compact)));
    } else {
        for (const QString &line :
             FitReport::tableLines(*circuit, options.weight, *spectrum, result))
            printLine(line);
    }
    if (!table.isEmpty() && !writeTable(table, *circuit, options.weight, sets))
        return ExitFileError;
    if (parser.isSet(QStringLiteral("out")) &&
        !writeCurves(parser.value(QStringLiteral("out")), *circuit, options.weight, *spectrum,
                     result))
        return ExitFileError;
    if (parser.isSet(QStringLiteral("plot")) &&
        !writePicture(parser.value(QStringLiteral("plot")), *circuit, options.weight, *spectrum,
                      result))
        return ExitFileError;
    return ExitOk;
}
