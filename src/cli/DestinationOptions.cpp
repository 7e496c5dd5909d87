/*
 * Turns the table of destinations into command-line options and turns an option's value back into
 * a destination. Every lookup starts from offeredDestinations, so the options added to the parser
 * and the values accepted later come from the same rows for a given use. Rows that share an option
 * name are merged into one option with several values.
 */
#include "cli/DestinationOptions.h"

namespace Cli {

namespace {
bool offered(const Destination &destination, DestinationUse use)
{
    // A row is offered when it can make the kind of sink the use needs; a null factory leaves it
    // out.
    return use == DestinationUse::Runs ? destination.makeRunSink != nullptr
                                       : destination.makeAcquisitionSink != nullptr;
}

const char *helpOf(const Destination &destination, DestinationUse use)
{
    return use == DestinationUse::Runs ? destination.optionHelp : destination.acquisitionOptionHelp;
}
} // namespace

std::vector<const Destination *> offeredDestinations(DestinationUse use)
{
    // The pointers refer to the rows of destinations() itself, not to copies.
    std::vector<const Destination *> rows;
    for (const Destination &destination : destinations())
        if (offered(destination, use))
            rows.push_back(&destination);
    return rows;
}

QStringList destinationOptionNames(DestinationUse use)
{
    QStringList names;
    for (const Destination *destination : offeredDestinations(use))
        if (!names.contains(optionOf(*destination)))
            names << optionOf(*destination);
    return names;
}

QStringList destinationOptionValues(const QString &option, DestinationUse use)
{
    QStringList values;
    // A row with an empty optionValue adds nothing here; an option whose rows are all like that
    // ends up with an empty list.
    for (const Destination *destination : offeredDestinations(use))
        if (optionOf(*destination) == option && *destination->optionValue)
            values << QString::fromLatin1(destination->optionValue);
    return values;
}

std::optional<DataDestination> destinationOfValue(const QString &option, const QString &value,
                                                  DestinationUse use)
{
    // The comparison is exact, including case, and the first matching row wins.
    for (const Destination *destination : offeredDestinations(use))
        if (optionOf(*destination) == option && QLatin1String(destination->optionValue) == value)
            return destination->id;
    return std::nullopt;
}

void addDestinationOptions(QCommandLineParser &parser, DestinationUse use, bool spreadsheet)
{
    for (const QString &name : destinationOptionNames(use)) {
        const char *help = nullptr;
        bool needsSpreadsheet = false;
        for (const Destination *destination : offeredDestinations(use)) {
            if (optionOf(*destination) != name)
                continue;
            needsSpreadsheet = destination->needsSpreadsheet;
            if (!help)
                help = helpOf(*destination, use);
        }
        if (needsSpreadsheet != spreadsheet)
            continue;
        const QStringList values = destinationOptionValues(name, use);
        // An option without fixed values takes a file name and shows FILE; one with the values new
        // and cursor shows new|cursor.
        parser.addOption(QCommandLineOption(name, QString::fromLatin1(help ? help : ""),
                                            values.isEmpty() ? QStringLiteral("FILE")
                                                             : values.join(QLatin1Char('|'))));
    }
}

} // namespace Cli
