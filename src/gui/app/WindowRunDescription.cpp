#include "gui/app/WindowRunDescription.h"

#include "core/models/MeterModel.h"
#include "gui/app/AppContext.h"

void completeRunDescription(const AppContext &ctx, RunDescription &description, const QString &note)
{
    description.identity = ctx.identity;
    description.model = meterModel(ctx.modelIndex).name;
    description.note = note;
}
