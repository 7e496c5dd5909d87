/*
 * Fills in the parts of a run's description that the window side knows; it overwrites identity,
 * model, destination word and note and touches nothing else.
 */
#include "gui/app/WindowRunDescription.h"

#include "core/models/MeterModel.h"
#include "core/output/Destinations.h"
#include "gui/app/AppContext.h"

void completeRunDescription(const AppContext &ctx, RunDescription &description,
                            DataDestination destination, const QString &note)
{
    description.identity = ctx.identity;
    description.model = meterModel(ctx.modelIndex).name;
    description.destination = QString::fromLatin1(destinationOf(destination).word);
    description.note = note;
}
