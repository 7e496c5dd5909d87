#pragma once

#include "core/output/Destinations.h"
#include "gui/app/AppContext.h"
#include "gui/app/SpreadsheetStarts.h"
#include "sheet/SheetRunOutput.h"

#include <memory>

// A run's worksheet as every window makes it: on the program's shared spreadsheet thread,
// the main window taking the focus back when the run started the program, a sheet that goes
// away and a recovery copy that cannot be kept said at once (AppContext::sheetLost,
// recoveryCopyLost), and the window program's stall time. None for a
// text file, or without a spreadsheet thread (the run then ends as unreachable).
inline std::shared_ptr<SheetRunOutput> runWorksheet(AppContext &ctx, SheetRunPlan plan)
{
    if (!needsSpreadsheet(plan.destination) || !ctx.sheetThread)
        return nullptr;
    plan.programStarted = refocusMainWhenStarted(ctx);
    QPointer<AppContext> context(&ctx);
    plan.sheetLost = [context](const QString &message) {
        QMetaObject::invokeMethod(
            context, [context, message] { emit context->sheetLost(message); },
            Qt::QueuedConnection);
    };
    plan.recoveryLost = [context](const QString &message) {
        QMetaObject::invokeMethod(
            context, [context, message] { emit context->recoveryCopyLost(message); },
            Qt::QueuedConnection);
    };
    auto output = std::make_shared<SheetRunOutput>(*ctx.sheetThread, std::move(plan));
    output->setStallTimeout(ctx.sheetStall);
    return output;
}
