/*
 * Finds which catalogue of runs a command uses and either sets up the recording of runs in it or
 * opens it for the caller. Both ways share one choice, in which the command line goes before the
 * stored setting. They return -1 when the command may go on and otherwise the exit code it should
 * end with, after printing the reason.
 */
#include "cli/CatalogueOption.h"

#include "cli/CliCommon.h"
#include "core/catalogue/CatalogueUrl.h"
#include "core/catalogue/RunCatalogue.h"
#include "core/catalogue/RunCataloguing.h"
#include "core/store/ConfigStore.h"

#include <QRegularExpression>

namespace Cli {

void addCatalogueOption(QCommandLineParser &parser)
{
    parser.addOption(
        QCommandLineOption(QStringLiteral("catalogue"),
                           QStringLiteral(
                               "The catalogue of runs: an SQLite file or a lab's server, "
                               "postgresql://[user@]host[:port]/db (default: the local file %1).")
                               .arg(RunCatalogue::defaultPath()),
                           QStringLiteral("LOCATION")));
}

namespace {
// The catalogue the command line or else the settings name; false after printing why it may
// not be used.
bool chosenCatalogue(const QCommandLineParser &parser, CatalogueChoice *choice)
{
    // The test is whether the option was given, not whether its value is usable: a bad location
    // ends in an error and does not fall back on the setting.
    if (parser.isSet(QStringLiteral("catalogue"))) {
        *choice = catalogueFromCommandLine(parser.value(QStringLiteral("catalogue")));
        if (choice->problem.isEmpty())
            return true;
        printError(QStringLiteral("--catalogue %1: %2.")
                       .arg(parser.value(QStringLiteral("catalogue")), choice->problem));
        return false;
    }
    const ConfigStore store;
    *choice = catalogueFromSetting(store.getCatalogue(), store.fileName());
    if (choice->problem.isEmpty())
        return true;
    printError(QStringLiteral("The \"Catalogue\" setting: %1.").arg(choice->problem));
    return false;
}
} // namespace

// The object is created only when the choice succeeds, and it belongs to the caller. Its later
// messages are printed through the callback and do not alter the code returned here.
int catalogueRuns(const QCommandLineParser &parser, std::unique_ptr<RunCataloguing> *cataloguing)
{
    CatalogueChoice choice;
    if (!chosenCatalogue(parser, &choice))
        return ExitInvalidInput;
    *cataloguing =
        std::make_unique<RunCataloguing>(choice.location, choice.password,
                                         [](const QString &message) { printError(message); });
    return -1;
}

int openCatalogue(const QCommandLineParser &parser, RunCatalogue &catalogue)
{
    CatalogueChoice choice;
    if (!chosenCatalogue(parser, &choice))
        return ExitInvalidInput;
    if (!catalogue.open(choice.location, choice.password)) {
        // The text is made into a sentence, with a capital and a full stop. The test for an empty
        // text is needed because error[0] requires a first character.
        QString error = catalogue.errorString();
        if (!error.isEmpty())
            error[0] = error[0].toUpper();
        printError(error + QLatin1Char('.'));
        return ExitFileError;
    }
    return -1;
}

// Looks at the prefix alone: "run:abc" passes here, yet runIdFromText gives 0 for it.
bool isRunReference(const QString &argument) { return argument.startsWith(QLatin1String("run:")); }

qint64 runIdFromText(const QString &text)
{
    // At most 18 digits always fit a qint64, so the conversion cannot overflow. The first digit is
    // not 0, which leaves 0 free to mean no ID: "run:42" and "42" give 42, "run:042" gives 0.
    static const QRegularExpression form(QStringLiteral("^(?:run:)?([1-9][0-9]{0,17})$"));
    const QRegularExpressionMatch match = form.match(text);
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

} // namespace Cli
