#include "gui/app/WindowRunDescription.h"

#include "core/models/MeterModel.h"
#include "gui/app/AppContext.h"

#include <algorithm>

namespace {
QString destinationWord(DataDestination destination)
{
    switch (destination) {
        case DataDestination::TextFile:
            return QStringLiteral("file");
        case DataDestination::NewSheet:
            return QStringLiteral("new-sheet");
        case DataDestination::SheetCursor:
            break;
    }
    return QStringLiteral("cursor");
}
} // namespace

QString sweepModeWord(SweepMode mode)
{
    switch (mode) {
        case SweepMode::Frequency:
            return QStringLiteral("frequency");
        case SweepMode::VoltageV:
            return QStringLiteral("voltage");
        case SweepMode::VoltageCV:
            return QStringLiteral("cv");
        case SweepMode::CurrentCC:
            break;
    }
    return QStringLiteral("current");
}

std::optional<SweepMode> sweepModeOfWord(const QString &word)
{
    for (SweepMode mode : AllSweepModes)
        if (sweepModeWord(mode) == word)
            return mode;
    return std::nullopt;
}

RunDescription windowRunDescription(const AppContext &ctx, RunKind kind, const QString &mode,
                                    DataDestination destination, const QString &note)
{
    RunDescription description;
    description.kind = kind;
    description.mode = mode;
    description.model = meterModel(ctx.modelIndex).name;
    const int values = std::min(valueCount(ctx.selection, ctx.modelIndex), int(ValueRows::Rows));
    for (int k = 0; k < values; ++k) {
        description.parameters << ctx.valueRows.caption(k);
        description.units << ctx.valueRows.rowUnit(k);
    }
    description.destination = destinationWord(destination);
    description.note = note;
    description.start = QDateTime::currentDateTime();
    return description;
}
