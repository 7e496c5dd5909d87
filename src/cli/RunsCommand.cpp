/*
 * Lists, shows, exports, deletes and synchronises the runs kept in a catalogue. The action word
 * and the run's ID are taken out of the arguments before parsing, because the options offered
 * depend on the action. What can be checked without the catalogue is checked before it is opened.
 * Listing and synchronising then work on the catalogue as a whole, while the other actions first
 * look up one run. Results go to standard output, notices and faults to standard error, so output
 * can be piped.
 */
#include "cli/CatalogueOption.h"
#include "cli/CliCommon.h"
#include "cli/CliRun.h"
#include "cli/Commands.h"
#include "cli/ImpedanceInput.h"
#include "core/catalogue/CatalogueSync.h"
#include "core/catalogue/CatalogueUrl.h"
#include "core/catalogue/RunCatalogue.h"
#include "core/catalogue/RunJsonText.h"
#include "core/catalogue/RunResultFile.h"
#include "core/catalogue/RunTidyTable.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <optional>

namespace {
// The order is also that of the message for an unknown action.
const QStringList Actions = {"list", "show", "export", "delete", "sync"};
// Has to name the options below that take a value. Were --format absent, "export --format csv 12"
// would give csv as the ID instead of 12.
const QStringList ValueOptions = {"--catalogue", "--since", "--kind",
                                  "--note",      "--out",   "--format"};

// An invalid time, such as one never set, becomes an empty text and so an empty cell.
QString shownTime(const QDateTime &time)
{
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

// Each column as wide as its widest cell, two blanks apart.
QStringList alignedLines(const QList<QStringList> &table)
{
    // Widths are gathered over the whole table before a line is built. The list grows with the
    // longest row, so rows may differ in length.
    QList<qsizetype> widths;
    for (const QStringList &cells : table)
        for (qsizetype c = 0; c < cells.size(); ++c) {
            if (widths.size() <= c)
                widths << 0;
            widths[c] = std::max(widths[c], cells[c].size());
        }
    QStringList lines;
    for (const QStringList &cells : table) {
        QString line;
        // The last cell of a row is not padded. In a column whose widest cell has 4 characters,
        // "12" is filled up to 6, which leaves the two blanks after the widest.
        for (qsizetype c = 0; c < cells.size(); ++c)
            line += c + 1 == cells.size() ? cells[c] : cells[c].leftJustified(widths[c] + 2);
        // Removes the padding that would trail when the last cell is empty, as well as blanks at
        // the start of the first cell.
        lines << line.trimmed();
    }
    return lines;
}

// Compact form keeps the document on a single line.
bool printJson(const QJsonDocument &document)
{
    return Cli::printLine(QString::fromUtf8(document.toJson(QJsonDocument::Compact)));
}

// Builds the filter from the options and prints the matching runs as JSON or as a table. A value
// that cannot be understood ends the command before the catalogue is queried.
int listRuns(const QCommandLineParser &parser, RunCatalogue &catalogue)
{
    RunFilter filter;
    if (parser.isSet(QStringLiteral("since"))) {
        const QString text = parser.value(QStringLiteral("since"));
        // Gives an invalid date for other notations and for days that do not exist, such as
        // 2026-02-30, so the check below covers both.
        filter.since = QDate::fromString(text, Qt::ISODate);
        if (!filter.since.isValid()) {
            Cli::printError(
                QStringLiteral("--since takes a day as 2026-12-31, not \"%1\".").arg(text));
            return Cli::ExitInvalidInput;
        }
    }
    if (parser.isSet(QStringLiteral("kind"))) {
        // An unknown word leaves the kind empty. That would look the same as no --kind at all, so
        // it is refused here instead of listing runs of every kind.
        filter.kind = runKindFromWord(parser.value(QStringLiteral("kind")));
        if (!filter.kind) {
            Cli::printError(QStringLiteral("--kind takes sweep, interval or single, not \"%1\".")
                                .arg(parser.value(QStringLiteral("kind"))));
            return Cli::ExitInvalidInput;
        }
    }
    filter.noteText = parser.value(QStringLiteral("note"));
    const QVector<CatalogueRun> runs = catalogue.runs(filter);
    // Returns before the check for an empty list: with no matching runs JSON output is [], which a
    // reading program can still parse.
    if (parser.isSet(QStringLiteral("json"))) {
        QJsonArray list;
        for (const CatalogueRun &run : runs)
            list.append(runJsonObject(run, catalogue.readingCount(run.id)));
        printJson(QJsonDocument(list));
        return Cli::ExitOk;
    }
    // The headings are the first row, so they count towards the column widths. Their order has to
    // match the cells added below.
    QList<QStringList> table{{QStringLiteral("id"), QStringLiteral("start"), QStringLiteral("kind"),
                              QStringLiteral("points"), QStringLiteral("status"),
                              QStringLiteral("note"), QStringLiteral("destination")}};
    for (const CatalogueRun &run : runs)
        table << QStringList{QString::number(run.id),
                             shownTime(run.description.start),
                             runKindWord(run.description.kind),
                             QString::number(catalogue.readingCount(run.id)),
                             run.status,
                             run.description.note,
                             run.description.destination};
    // The table already holds its headings here, so the runs are asked and not the table. The
    // message goes to standard error and standard output stays empty.
    if (runs.isEmpty())
        Cli::printError(
            QStringLiteral("The catalogue %1 holds no such runs.").arg(catalogue.location()));
    else
        for (const QString &line : alignedLines(table))
            Cli::printLine(line);
    return Cli::ExitOk;
}

// Prints one "name: value" line for each thing known of the run, aligned in two columns.
void showRun(const CatalogueRun &run, RunCatalogue &catalogue)
{
    const RunDescription &d = run.description;
    QList<QStringList> lines;
    // Leaves out a name whose value is empty, so the calls below need no check of their own for a
    // missing note, end time or recovery copy.
    const auto add = [&lines](const QString &name, const QString &value) {
        if (!value.isEmpty())
            lines << QStringList{name + QLatin1Char(':'), value};
    };
    add(QStringLiteral("id"), QString::number(run.id));
    add(QStringLiteral("kind"), QStringLiteral("%1 (%2)").arg(runKindWord(d.kind), d.mode));
    add(QStringLiteral("start"), isoTimeText(d.start));
    add(QStringLiteral("end"), isoTimeText(run.end));
    add(QStringLiteral("status"), run.status);
    add(QStringLiteral("points"), QString::number(catalogue.readingCount(run.id)));
    add(QStringLiteral("note"), d.note);
    // Without an identity the model stands alone, with no empty brackets after it.
    add(QStringLiteral("meter"),
        d.identity.isEmpty() ? d.model : QStringLiteral("%1 (%2)").arg(d.model, d.identity));
    // Parameter and unit belong together by position. A units list that is too short gives an
    // empty text instead of a read past its end, and the name is then shown without brackets: "Cp"
    // with "F" gives "Cp (F)", without a unit "Cp".
    QStringList columns;
    for (qsizetype k = 0; k < d.parameters.size(); ++k)
        columns << (d.units.value(k).isEmpty()
                        ? d.parameters[k]
                        : QStringLiteral("%1 (%2)").arg(d.parameters[k], d.units.value(k)));
    add(QStringLiteral("parameters"), columns.join(QStringLiteral(", ")));
    // A setting without values shows only its name. With the values 100 and 1000 the text is the
    // name followed by ", 2 values: 100 1000".
    if (!d.settingName.isEmpty())
        add(QStringLiteral("setting"), d.settingValues.isEmpty()
                                           ? d.settingName
                                           : QStringLiteral("%1, %2 values: %3")
                                                 .arg(d.settingName)
                                                 .arg(d.settingValues.size())
                                                 .arg(d.settingValues.join(QLatin1Char(' '))));
    // One line for each row of the block, all under the same name; simplified() reduces runs of
    // blanks within a row to one.
    for (const QStringList &row : d.settingsBlock)
        add(QStringLiteral("settings"), row.join(QLatin1Char(' ')).simplified());
    add(QStringLiteral("destination"), d.destination);
    for (const CatalogueOutput &output : run.outputs) {
        // Path, workbook and sheet are joined with commas. The path goes in unchecked, so empty
        // entries are removed before joining, or the list could begin with a stray comma.
        QStringList where{output.path};
        if (!output.workbook.isEmpty())
            where << output.workbook;
        if (!output.sheet.isEmpty())
            where << output.sheet;
        where.removeAll(QString());
        add(QStringLiteral("output"),
            QStringLiteral("%1 %2").arg(output.kind, where.join(QStringLiteral(", "))));
    }
    add(QStringLiteral("recovery copy"), run.recoveryFile);
    add(QStringLiteral("station"), run.host);
    // A run can have several fits, one line each. The rmse is shown with four significant digits,
    // so 0.0123456 appears as 0.01235.
    for (const CatalogueFit &fit : catalogue.fits(run.id))
        add(QStringLiteral("fit"),
            QStringLiteral("%1, rmse %2, %3 (%4)")
                .arg(fit.circuit)
                .arg(fit.rmse, 0, 'g', 4)
                .arg(fit.validity.isEmpty() ? QStringLiteral("not checked") : fit.validity)
                .arg(shownTime(fit.made)));
    for (const QString &line : alignedLines(lines))
        Cli::printLine(line);
}

// Relies on runRuns having checked --out and --format. The last branch therefore means json, and a
// format newly allowed there needs a branch of its own here.
int exportRun(const QCommandLineParser &parser, const CatalogueRun &run, RunCatalogue &catalogue)
{
    const QString path = parser.value(QStringLiteral("out"));
    const QString format = parser.value(QStringLiteral("format"));
    const QVector<MeasuredReading> readings = catalogue.readings(run.id);
    QString error;
    bool written = false;
    if (format == QLatin1String("csv"))
        written = writeRunResultFile(path, run, readings, &error);
    else if (format == QLatin1String("tidy"))
        written = writeRunTidyTable(path, run, readings, &error);
    else
        written = writeRunJson(path, run, readings, &error);
    if (!written) {
        Cli::printError(error);
        return Cli::ExitFileError;
    }
    // On standard error like the other notices; the readings themselves are in the file.
    Cli::printError(QStringLiteral("Run %1: %2 readings written to %3.")
                        .arg(run.id)
                        .arg(readings.size())
                        .arg(path));
    return Cli::ExitOk;
}

// Copies runs from the catalogue on this machine to the server, which the caller has already
// opened from --catalogue.
int syncRuns(RunCatalogue &server)
{
    RunCatalogue local;
    // Opened without a location, unlike the server's catalogue, so --catalogue has no say in which
    // local one is read.
    if (!local.open()) {
        Cli::printError(local.errorString() + QLatin1Char('.'));
        return Cli::ExitFileError;
    }
    // Counted before sending and only for the message; what was really sent is taken from the
    // result.
    const qsizetype waiting = local.unsyncedRuns().size();
    Cli::printError(QStringLiteral("Sending %1 runs from %2 to %3...")
                        .arg(waiting)
                        .arg(local.location(), server.location()));
    const CatalogueSyncResult result = syncCatalogue(local, server);
    // Printed before the error is looked at, so a transfer that broke off still shows how many
    // runs and rows got across.
    Cli::printLine(
        QStringLiteral("sent: %1 runs, %2 rows").arg(result.runsSent).arg(result.rowsSent));
    if (!result.error.isEmpty()) {
        Cli::printError(result.error);
        return Cli::ExitFileError;
    }
    return Cli::ExitOk;
}
} // namespace

// runs [list|show ID|export ID|delete ID|sync]: the catalogue of runs, newest first.
int Cli::runRuns(const QStringList &arguments)
{
    // A copy, because the action and the ID are taken out of it before the rest is parsed.
    QStringList args = arguments;
    QString action = QStringLiteral("list");
    // A first argument that starts with a dash is an option and not an action, so "runs --since
    // 2026-01-01" lists just as "runs list --since 2026-01-01" does.
    if (!args.isEmpty() && !args.first().startsWith(QLatin1Char('-')))
        action = args.takeFirst();
    if (!Actions.contains(action)) {
        printError(QStringLiteral("talvo-lcr-cli runs: \"%1\" is none of %2.")
                       .arg(action, Actions.join(QStringLiteral(", "))));
        return ExitInvalidInput;
    }
    // These three need an ID. The text is only taken out here and is judged after parsing.
    const bool oneRun = action == QLatin1String("show") || action == QLatin1String("export") ||
                        action == QLatin1String("delete");
    const QString idText = oneRun ? takeFileArgument(&args, ValueOptions) : QString();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The catalogue of runs: every sweep, interval run and single acquisition with its "
        "readings. \"runs\" lists them newest first; \"runs show ID\" shows one; \"runs export "
        "ID --out FILE\" writes its readings; \"runs delete ID\" removes it; \"runs sync\" sends "
        "the runs kept locally while the server of --catalogue was away."));
    addCatalogueOption(parser);
    // Options are added only for the actions that use them, so the parser does not know --json
    // under delete or --kind under show.
    if (action == QLatin1String("list") || action == QLatin1String("show"))
        parser.addOption(QCommandLineOption(QStringLiteral("json"),
                                            QStringLiteral("Print JSON instead of the table.")));
    if (action == QLatin1String("list")) {
        parser.addOption(QCommandLineOption(QStringLiteral("since"),
                                            QStringLiteral("Runs begun on or after DAY."),
                                            QStringLiteral("YYYY-MM-DD")));
        parser.addOption(QCommandLineOption(QStringLiteral("kind"),
                                            QStringLiteral("Runs of one kind only."),
                                            QStringLiteral("sweep|interval|single")));
        parser.addOption(
            QCommandLineOption(QStringLiteral("note"),
                               QStringLiteral("Runs whose note holds TEXT (any case)."),
                               QStringLiteral("TEXT")));
    }
    if (action == QLatin1String("export")) {
        parser.addOption(QCommandLineOption(QStringLiteral("out"),
                                            QStringLiteral("The file to write (replaced)."),
                                            QStringLiteral("FILE")));
        // The default makes value() return csv when the option is absent, so the check below needs
        // no case for that.
        parser.addOption(QCommandLineOption(
            QStringLiteral("format"),
            QStringLiteral("csv: the program's own result file; tidy: one header with units, ISO "
                           "times, overflow empty (pandas.read_csv reads it as it is); json: the "
                           "run's settings and readings."),
            QStringLiteral("csv|tidy|json"), QStringLiteral("csv")));
    }
    // Used as the command's name in parsing and in the messages: "runs" for the list, otherwise
    // for example "runs show".
    const QString command =
        action == QLatin1String("list") ? QStringLiteral("runs") : QStringLiteral("runs ") + action;
    // Parsing comes before the ID is checked, so a request for help ends here and does not
    // complain about a missing ID.
    if (const int code = parseArguments(parser, command, args); code >= 0)
        return code;

    qint64 id = 0;
    if (oneRun) {
        // Anything not above 0 counts as no ID. The message distinguishes an ID left out from a
        // text that is none, such as "abc".
        id = runIdFromText(idText);
        if (id <= 0) {
            printError(
                idText.isEmpty()
                    ? QStringLiteral("talvo-lcr-cli %1: name the run by its ID.").arg(command)
                    : QStringLiteral("talvo-lcr-cli %1: \"%2\" is no run ID (a whole "
                                     "number above 0, as \"runs\" lists them).")
                          .arg(command, idText));
            return ExitInvalidInput;
        }
    }
    // The export's options are settled before the catalogue is opened, so a mistyped format costs
    // no connection to a server.
    if (action == QLatin1String("export")) {
        if (!parser.isSet(QStringLiteral("out")) ||
            !outputNameGiven(parser, QStringLiteral("out"))) {
            printError(QStringLiteral("talvo-lcr-cli runs export: --out FILE is required."));
            return ExitInvalidInput;
        }
        const QString format = parser.value(QStringLiteral("format"));
        if (!QStringList{"csv", "tidy", "json"}.contains(format)) {
            printError(QStringLiteral("--format takes csv, tidy or json, not \"%1\".").arg(format));
            return ExitInvalidInput;
        }
        if (!outputPathUsable(parser, QStringLiteral("out")))
            return ExitFileError;
    }
    // Runs are sent to the place --catalogue names, so a location that is no server cannot be the
    // target.
    if (action == QLatin1String("sync") &&
        !isServerLocation(parser.value(QStringLiteral("catalogue")))) {
        printError(
            QStringLiteral("talvo-lcr-cli runs sync: name the lab's server with --catalogue "
                           "postgresql://host/db."));
        return ExitInvalidInput;
    }

    RunCatalogue catalogue;
    if (const int code = openCatalogue(parser, catalogue); code >= 0)
        return code;
    // Both actions work without an ID, which is still 0 here, so they have to return before the
    // lookup below.
    if (action == QLatin1String("list"))
        return listRuns(parser, catalogue);
    if (action == QLatin1String("sync"))
        return syncRuns(catalogue);

    // Shared by show, export and delete. An ID of the right form that is not in the catalogue ends
    // as invalid input, not as a file error.
    const std::optional<CatalogueRun> run = catalogue.run(id);
    if (!run) {
        printError(
            QStringLiteral("The catalogue %1 holds no run %2.").arg(catalogue.location()).arg(id));
        return ExitInvalidInput;
    }
    if (action == QLatin1String("show")) {
        if (parser.isSet(QStringLiteral("json"))) {
            // The same object as in the JSON list, extended by the fits, which the list does not
            // carry.
            QJsonObject object = runJsonObject(*run, catalogue.readingCount(id));
            QJsonArray fits;
            for (const CatalogueFit &fit : catalogue.fits(id)) {
                QJsonObject item;
                item.insert(QStringLiteral("circuit"), fit.circuit);
                // Values and errors become two arrays in the order of the fit, so an entry and its
                // error are matched by position.
                QJsonArray values;
                QJsonArray errors;
                for (double v : fit.values)
                    values.append(v);
                for (double e : fit.errors)
                    errors.append(e);
                item.insert(QStringLiteral("values"), values);
                item.insert(QStringLiteral("errors"), errors);
                item.insert(QStringLiteral("rmse"), fit.rmse);
                item.insert(QStringLiteral("validity"), fit.validity);
                item.insert(QStringLiteral("made"), isoTimeText(fit.made));
                fits.append(item);
            }
            // Inserted even when there are no fits, so a reader finds an empty array and not a
            // missing key.
            object.insert(QStringLiteral("fits"), fits);
            printJson(QJsonDocument(object));
        } else {
            showRun(*run, catalogue);
        }
        return ExitOk;
    }
    if (action == QLatin1String("export"))
        return exportRun(parser, *run, catalogue);

    // Only delete is left at this point, since the other actions have returned. A run marked as
    // running is refused, because its record is still in use by the measurement; an action added
    // to the list above must return before this line.
    if (run->status == RunStatus::Running) {
        printError(QStringLiteral("Run %1 is still running; delete it once it has ended.").arg(id));
        return ExitInvalidInput;
    }
    // A failure reports the catalogue's own error and ends with ExitFileError, so a script can
    // tell it from a refused request.
    if (!catalogue.deleteRun(id)) {
        printError(catalogue.errorString());
        return ExitFileError;
    }
    printError(QStringLiteral("Run %1 deleted.").arg(id));
    return ExitOk;
}
