#pragma once

#include "core/output/Destinations.h"

#include <QCommandLineParser>
#include <QStringList>

#include <optional>
#include <vector>

// The command-line options that choose a destination, made from the table of destinations:
// one option for each option name of the table (--out, --sheet, --jsonl ...), its values the
// values of the rows sharing it, its help the first row's. A new row gives a new option.
namespace Cli {

enum class DestinationUse {
    Runs,         // sweep and interval runs
    Acquisitions, // single acquisitions: the rows that have a sink for them
};

// The rows offered for `use`, in the table's order.
std::vector<const Destination *> offeredDestinations(DestinationUse use);

// Adds the options of the rows offered for `use` that need the spreadsheet program (or, with
// false, that do not), in the table's order.
void addDestinationOptions(QCommandLineParser &parser, DestinationUse use, bool spreadsheet);

// The option names of the offered rows, each once, in the table's order.
QStringList destinationOptionNames(DestinationUse use);

// The offered rows of `option`'s values ("new", "cursor"), and the row a value chooses.
QStringList destinationOptionValues(const QString &option, DestinationUse use);
std::optional<DataDestination> destinationOfValue(const QString &option, const QString &value,
                                                  DestinationUse use);

inline QString optionOf(const Destination &destination)
{
    return QString::fromLatin1(destination.option);
}

} // namespace Cli
